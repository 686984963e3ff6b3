/*
 * Lets Fusion paint a control first and then strokes an outline over its frame, so that the
 * outline ends up on top. Simple frames and indicators come through drawPrimitive, editable combo
 * boxes through drawComplexControl; both end in Outline, which takes the colour from the option's
 * state and palette.
 */
#include "ApplicationStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

enum class Shape { Box, Circle };

void Outline(QPainter* painter, const QStyleOption& option, Shape shape) {
  // The painter belongs to the caller, so its pen, brush and render hints are put back by restore.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool focus = option.state.testFlag(QStyle::State_HasFocus);
  painter->setPen(option.palette.color(focus ? QPalette::Highlight : QPalette::Mid));
  // With no fill, what Fusion painted inside the frame, such as a tick, stays visible.
  painter->setBrush(Qt::NoBrush);
  // On the pixel centres, so that the one-pixel line is sharp.
  const QRectF rect = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  if (shape == Shape::Circle) {
    painter->drawEllipse(rect);
  } else {
    painter->drawRoundedRect(rect, 2, 2);
  }
  painter->restore();
}

}  // namespace

ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  switch (element) {
    case PE_FrameLineEdit:
    case PE_IndicatorCheckBox:
      Outline(painter, *option, Shape::Box);
      break;
    case PE_IndicatorRadioButton:
      Outline(painter, *option, Shape::Circle);
      break;
    default:
      break;
  }
}

void ApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  // An editable combo box is a text field with a list button; Fusion frames it as a button.
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  // The cast gives null when the option is not a combo box's, so it is tested before the fields
  // are read.
  if (control == CC_ComboBox && combo != nullptr && combo->editable && combo->frame)
    Outline(painter, *option, Shape::Box);
}
