#include "WaitingIndicator.h"

WaitingIndicator::WaitingIndicator(QWidget* parent) : QProgressBar(parent) {
  setRange(0, kSteps);
  setValue(0);
  setTextVisible(false);
}

void WaitingIndicator::Step() { setValue(value() >= kSteps ? 0 : value() + 1); }
