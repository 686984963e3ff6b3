#pragma once
// Shows a window centred over the application's main window; without a visible main window it
// shows it where it is.

class QWidget;

void ShowCentered(QWidget* window);
// The same over the given main window (none: shown unmoved).
void ShowCentered(QWidget* window, const QWidget* mainWindow);
