#include "ApplicationHider.h"

#include "BringToFront.h"

#include <QApplication>

void ApplicationHider::Hide(bool minimiseInstead) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = window->windowType();
    if (!window->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
    // The window manager does not manage the tray icon's own window; hiding it would take away
    // the one way back.
    if (window->windowFlags().testFlag(Qt::BypassWindowManagerHint)) continue;
    if (minimiseInstead) {
      if (window->isMinimized()) continue;
      window->showMinimized();
    } else {
      window->hide();
    }
    hidden_.push_back({window, minimiseInstead});
  }
}

void ApplicationHider::Unhide(QWidget* front) {
  for (const HiddenWindow& entry : hidden_) {
    if (entry.window.isNull()) continue;
    if (entry.minimised) {
      entry.window->showNormal();
    } else {
      entry.window->show();
    }
  }
  hidden_.clear();
  // The front window also comes back when the user, not Hide, minimised it.
  if (front != nullptr && front->isVisible()) BringToFront(front);
}
