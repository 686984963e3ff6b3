#pragma once
// Placing a window centred over the application's main window, the one rule for every window
// the application centres: the help and update windows, the page's dialogs and options window.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// The origin of a window frame centred over the main window's frame. A window never shown has
// no frame yet (its frame is its size): it is reckoned with a frame like the main window's, so
// that it does not stand off-centre by the title bar once the window manager adds one.
QPoint CentredOrigin(const QRect& mainFrame, const QSize& mainSize, QSize windowFrame,
                     const QSize& windowSize);
// Moves window centred over mainWindow, as far as it stays within the screen, and answers where
// to; nothing without a visible main window.
std::optional<QPoint> CentreOn(QWidget* window, const QWidget* mainWindow);

// Shows a window centred over the application's main window, printing its new x and y; without
// a visible main window it shows it where it is.
void ShowCentered(QWidget* window);
// The same over the given main window (none: shown unmoved).
void ShowCentered(QWidget* window, const QWidget* mainWindow);
