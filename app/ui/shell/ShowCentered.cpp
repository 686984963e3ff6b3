/*
 * Works out where a window's frame must start to share the main window's centre, moves it there,
 * lets FitToScreen pull it back onto the screen, then shows it through BringToFront.
 */
#include "ShowCentered.h"

#include "AppDelegate.h"
#include "BringToFront.h"
#include "PrintLine.h"
#include "ScreenFit.h"

#include <QWidget>

QPoint CentredOrigin(const QRect& mainFrame, const QSize& mainSize, QSize windowFrame,
                     const QSize& windowSize) {
  // Equal sizes mean no frame is known yet, so the main window's is added: with a main frame of
  // 810x640 around 800x600, a 400x300 window counts as 410x340.
  if (windowFrame == windowSize) windowFrame += mainFrame.size() - mainSize;
  return {qRound(mainFrame.x() + mainFrame.width() * 0.5 - windowFrame.width() * 0.5),
          qRound(mainFrame.y() + mainFrame.height() * 0.5 - windowFrame.height() * 0.5)};
}

std::optional<QPoint> CentreOn(QWidget* window, const QWidget* mainWindow) {
  if (mainWindow == nullptr || !mainWindow->isVisible()) return std::nullopt;
  const QPoint origin = CentredOrigin(mainWindow->frameGeometry(), mainWindow->size(),
                                      window->frameGeometry().size(), window->size());
  // A top-level window's position is its frame's.
  window->move(origin);
  // Over a main window near the screen's edge, centred would be partly off the screen.
  FitToScreen(window);
  // Read back, since FitToScreen may have moved the window away from origin.
  return window->pos();
}

void ShowCentered(QWidget* window) { ShowCentered(window, AppDelegate::MainWindow()); }

void ShowCentered(QWidget* window, const QWidget* mainWindow) {
  if (const auto origin = CentreOn(window, mainWindow)) {
    PrintLine("%d", origin->x());
    PrintLine("%d", origin->y());
  }
  BringToFront(window);
}
