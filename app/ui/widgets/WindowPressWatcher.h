#pragma once
// Tells of each mouse button the user presses in one window, on the window itself or on any
// widget in it, before that widget gets the press: a click on a button is told before the
// button's clicked signal. A press goes to the widget under the pointer, so the whole application
// is watched. Menus and lists that pop up from the window are windows of their own.

#include <QObject>

#include <functional>

class QWidget;

class WindowPressWatcher final : public QObject {
 public:
  // Watches the window that holds widget at the time of each press; lives as long as widget.
  WindowPressWatcher(QWidget* widget, std::function<void()> pressed);
  ~WindowPressWatcher() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  std::function<void()> pressed_;
};
