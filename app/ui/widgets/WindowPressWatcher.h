#pragma once
// Tells of each mouse button and each key the user presses in one window, before any widget in
// it acts on the press: a click on a button is told before the button's clicked signal, a key
// before its shortcut or the focused widget. Only what the window system delivers to that window
// is watched, and nothing while the window is blocked by a modal one or a popup has the input:
// menus and lists that pop up from the window are windows of their own.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

class WindowPressWatcher final : public QObject {
 public:
  // Watches the window that holds widget, from the time widget is first shown; lives as long as
  // widget.
  WindowPressWatcher(QWidget* widget, std::function<void()> pressed);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchWindow();
  // A key that is an act of its own: no key that only changes what another key means, such as
  // the Alt that goes down in the window Alt+Tab leaves; each press once.
  bool IsUsersKey(QEvent* event);

  QWidget* widget_;
  std::function<void()> pressed_;
  QPointer<QWindow> window_;
  // A key is offered as a shortcut before it is delivered; the delivery is the same press.
  int offeredKey_ = 0;
};
