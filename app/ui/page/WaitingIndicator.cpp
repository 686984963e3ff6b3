/*
 * Runs a timer between show and hide whose ticks advance a counter and schedule a paint. Painting
 * and sizing fill the same style option, so the style measures the bar it draws. The counter
 * survives hiding, so the bar resumes where it stopped.
 */
#include "WaitingIndicator.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

WaitingIndicator::WaitingIndicator(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  stepTimer_.setInterval(kStepInterval);
  stepTimer_.callOnTimeout(this, &WaitingIndicator::Step);
}

void WaitingIndicator::Step() {
  // Both 0 and 8 are shown, so a full round takes nine ticks.
  value_ = value_ >= kSteps ? 0 : value_ + 1;
  update();
}

void WaitingIndicator::InitStyleOption(QStyleOptionProgressBar& option) const {
  option.initFrom(this);
  option.state |= QStyle::State_Horizontal;
  option.minimum = 0;
  option.maximum = kSteps;
  option.progress = value_;
  option.textVisible = false;
}

// The size a progress bar of the same style asks for, so the sign looks as one.
QSize WaitingIndicator::sizeHint() const {
  QStyleOptionProgressBar option;
  InitStyleOption(option);
  const int chunk = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
  // With chunks up to 9 wide and digits 7 wide, this gives 63 + 28 = 91 before the style adds its
  // frame.
  const QSize contents(std::max(9, chunk) * 7 + fontMetrics().horizontalAdvance(u'0') * 4,
                       fontMetrics().height() + 8);
  return style()->sizeFromContents(QStyle::CT_ProgressBar, &option, contents, this);
}

void WaitingIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Qt clears nothing under an opaque widget, so without this fill old bar pixels could remain.
  painter.fillRect(rect(), palette().window());
  QStyleOptionProgressBar option;
  InitStyleOption(option);
  style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}

void WaitingIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  stepTimer_.start();
}

void WaitingIndicator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stepTimer_.stop();
}
