#pragma once
// Bringing a window the user asks for in front of the others, ready for the keyboard: shown,
// restored when it was minimised (still maximised or full screen if it was), raised and
// activated. Showing, raising and activating alone leave a minimised window minimised: Qt holds
// the activation back until the window is exposed, which an iconic window never is. A window
// opening opens within its screen.

class QWidget;

void BringToFront(QWidget* window);
