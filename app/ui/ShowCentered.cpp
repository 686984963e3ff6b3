/*
 * Moves a window so that the centre of its frame falls on the centre of the main window's frame,
 * then shows it, brings it to the front and activates it.
 */
#include "ShowCentered.h"

#include "AppDelegate.h"
#include "MainWindowControllerr.h"
#include "PrintLine.h"

#include <QWidget>

void ShowCentered(QWidget* window) {
  const AppDelegate* delegate = AppDelegate::Instance();
  ShowCentered(window, delegate != nullptr ? delegate->mainWindowController.data() : nullptr);
}

void ShowCentered(QWidget* window, const QWidget* mainWindow) {
  if (mainWindow != nullptr && mainWindow->isVisible()) {
    const QRect m = mainWindow->frameGeometry();
    QSize w = window->frameGeometry().size();
    // A window never shown has no frame yet; it will get one like the main window's.
    if (w == window->size()) w += m.size() - mainWindow->size();
    // A main frame at x 100 and 800 wide with a window 300 wide gives 100 + 400 - 150 = 350.
    const double x = m.x() + m.width() * 0.5 - w.width() * 0.5;
    const double y = m.y() + m.height() * 0.5 - w.height() * 0.5;
    PrintLine("%s", qUtf8Printable(QString::number(x)));
    PrintLine("%s", qUtf8Printable(QString::number(y)));
    window->move(static_cast<int>(x), static_cast<int>(y));
  }
  window->show();
  window->raise();
  window->activateWindow();
}
