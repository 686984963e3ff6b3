/*
 * Fits a window that has no native window yet to its screen, then restores, shows, raises and
 * activates it.
 */
#include "BringToFront.h"

#include "ScreenFit.h"

#include <QWidget>

void BringToFront(QWidget* window) {
  if (window == nullptr) return;
  // Opening, it has no native window yet.
  if (window->windowHandle() == nullptr) FitToScreen(window);
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}
