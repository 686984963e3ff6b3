#pragma once
// The sign that the application waits for the surface: a bar that fills one step a second while
// it is on the screen, then starts again. A step asks for a repaint of this small widget alone,
// done from the event loop; a QProgressBar repaints at once and waits for the display server,
// which was most of what the program did at rest while no surface was plugged in. It paints
// every pixel of itself, so the overlay beneath is not repainted with it.

#include <QTimer>
#include <QWidget>

#include <chrono>

class QStyleOptionProgressBar;

class WaitingIndicator : public QWidget {
 public:
  static constexpr int kSteps = 8;
  // As often as the application looks for the surface again.
  static constexpr std::chrono::milliseconds kStepInterval{1000};

  explicit WaitingIndicator(QWidget* parent = nullptr);

  // Steps filled, 0 to kSteps.
  int value() const { return value_; }
  // One step on, or back to empty after the last; the step timer's tick handler.
  void Step();
  // The timer that steps the sign while it is on the screen; tests fire it themselves.
  QTimer* StepTimer() { return &stepTimer_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void InitStyleOption(QStyleOptionProgressBar& option) const;

  int value_ = 0;
  QTimer stepTimer_;
};
