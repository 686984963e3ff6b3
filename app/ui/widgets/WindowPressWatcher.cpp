#include "WindowPressWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

WindowPressWatcher::WindowPressWatcher(QWidget* widget, std::function<void()> pressed)
    : QObject(widget), widget_(widget), pressed_(std::move(pressed)) {
  QCoreApplication::instance()->installEventFilter(this);
}

WindowPressWatcher::~WindowPressWatcher() {
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeEventFilter(this);
}

bool WindowPressWatcher::eventFilter(QObject* watched, QEvent* event) {
  // The press comes from the window system to the widget under the pointer; a widget that
  // leaves it to its parent passes on a copy that is no longer spontaneous, so each press is
  // told once, and presses that code makes up are not the user's.
  if (event->type() == QEvent::MouseButtonPress && event->spontaneous() &&
      watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == widget_->window()) {
    pressed_();
  }
  return false;
}
