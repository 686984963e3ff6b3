#pragma once
// The sign that the application waits for the surface: a bar that fills one step each time the
// application looks for the surface again (once a second while none is connected) and then
// starts again. It has no timer of its own: an indeterminate bar would repaint about 60 times a
// second for as long as no surface is connected, which is most of an idle desktop's day.

#include <QProgressBar>

class WaitingIndicator : public QProgressBar {
 public:
  static constexpr int kSteps = 8;

  explicit WaitingIndicator(QWidget* parent = nullptr);

  // One step on, or back to empty after the last.
  void Step();
};
