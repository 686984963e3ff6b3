/*
 * Paints from the state of the moment: a paint samples the three states, then draws dots and
 * labels from the same row offsets, so the states, offsets and labels must keep one order. Nothing
 * here notices a change, so a repaint has to be asked for from outside.
 */
#include "ViewExtensionsDraw.h"

#include "ConnectionState.h"
#include "MQTT.h"
#include "OSC.h"
#include "Talvex.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Offsets of the three rows above the lower edge: device, OSC, MQTT.
constexpr std::array<double, 3> kRowBase{32.0, 16.0, 0.0};
constexpr double kLabelX = 21.0;
constexpr double kLabelWidth = 60.0;
constexpr double kLabelHeight = 30.0;

}  // namespace

ViewExtensionsDraw::ViewExtensionsDraw(QWidget* parent) : QWidget(parent) {
  fieldFont = QApplication::font();
  fieldFont.setPixelSize(12);
  fieldFont.setWeight(QFont::ExtraLight);
}

// With y at 34 and a height of 62 the centres lie 8, 24 and 40 pixels below the top; an index
// outside 0 to 2 makes at() throw.
QPointF ViewExtensionsDraw::DotCentre(int index) const {
  return {x, FromBottom(kRowBase.at(index) + y - 3 - 9)};
}

void ViewExtensionsDraw::paintEvent(QPaintEvent*) {
  const Talvex* device = StatusDevice;
  const std::array<bool, 3> up{
      device != nullptr && device->connectionState() == ConnectionState::connected, OSC::IsRunning,
      MQTT::IsConnected};

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    QPainterPath dot;
    dot.setFillRule(Qt::WindingFill);
    dot.addEllipse(DotCentre(i), radius, radius);
    painter.fillPath(dot, up[i] ? kUpColor : kDownColor);
  }

  painter.setFont(fieldFont);
  painter.setPen(brightGrey);
  const std::array<QString, 3> labels{QStringLiteral("Orvane"), QStringLiteral("OSC"),
                                      QStringLiteral("MQTT")};
  for (int i = 0; i < 3; ++i) {
    // The boxes are 30 high but 16 apart, so they overlap; top alignment keeps the texts apart.
    const QRectF box(kLabelX, FromBottom(kRowBase[i] + kLabelHeight), kLabelWidth, kLabelHeight);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, labels[i]);
  }
}
