#include "WindowPressWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Shift, Ctrl, Alt, AltGr, Meta, Super, Hyper and the locks.
bool IsModifierOnly(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Mode_switch:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowPressWatcher::WindowPressWatcher(QWidget* widget, std::function<void()> pressed)
    : QObject(widget), widget_(widget), pressed_(std::move(pressed)) {
  // The window system's window comes into being as the widget's window is first shown.
  widget_->installEventFilter(this);
  WatchWindow();
}

void WindowPressWatcher::WatchWindow() {
  QWindow* window = widget_->window()->windowHandle();
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  offeredKey_ = 0;
  if (window_) window_->installEventFilter(this);
}

bool WindowPressWatcher::IsUsersKey(QEvent* event) {
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (event->type() == QEvent::ShortcutOverride) {
    offeredKey_ = key;
  } else if (std::exchange(offeredKey_, 0) == key) {
    return false;
  }
  return !IsModifierOnly(key);
}

bool WindowPressWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_) {
    if (event->type() == QEvent::Show) WatchWindow();
    return false;
  }
  // Presses that code makes up are not the user's; while a popup is open the press or key is
  // its own, and a blocked window gets neither.
  if (watched != window_ || !event->spontaneous() || QApplication::activePopupWidget() != nullptr)
    return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      pressed_();
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      if (IsUsersKey(event)) pressed_();
      break;
    default:
      break;
  }
  return false;
}
