#pragma once
// Windows open within the screen: all of a window, its frame included, lies within the available
// area of its screen (the screen less its panels) when it opens. The window manager's frame is
// known only once it has framed the window, which some window managers report after the window
// is first exposed, so a window is fitted again at its first expose and whenever a larger frame
// is reported, until the user moves or resizes it.

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;
class QWindow;

// The geometry of a window's contents (without the frame) that keeps the window and its frame
// within the available area. A window larger than the area shrinks to it, never below its
// minimum size; one that still does not fit keeps its top left corner, and so its title bar,
// within the area.
QRect FittedGeometry(const QRect& available, const QMargins& frame, const QRect& geometry,
                     const QSize& minimum);

// Fits a top-level window into the available area of the screen it stands on, now and, when it
// has not been on the screen yet, once more at its first expose and whenever its frame is
// reported larger than the last fit reckoned with, until the user moves or resizes it. A window
// not framed yet is reckoned with the frame of the window it belongs to. Maximised and
// full-screen windows are left as they are.
void FitToScreen(QWidget* window);

// The event a window (its QWindow) is sent when the window manager reports its frame anew: under
// X11 that report changes no geometry, and Qt tells the window nothing of it.
QEvent::Type FrameReportEvent();

// Reads the frame the window manager put around a window (none before it framed the window): the
// platform's report, unless a test reports frames of its own; an empty reader puts that back.
using FrameReader = std::function<QMargins(const QWindow&)>;
void SetFrameReader(FrameReader reader);
