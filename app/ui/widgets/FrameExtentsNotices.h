#pragma once
// Under X11 the window manager reports the frame it put around a window in a property of the
// window (_NET_FRAME_EXTENTS). Qt reads the property when asked but tells the window nothing, and
// the report may come after the window's last move, resize and expose. FrameExtentsNotices passes
// each report on to its window as a FrameReportEvent, posted, so that Qt has taken it in by the
// time the window reads its frame.

#include <QAbstractNativeEventFilter>
#include <QObject>

class FrameExtentsNotices final : public QObject, public QAbstractNativeEventFilter {
 public:
  // Starts passing them on for the running application, once; nothing on other platforms.
  static void Start();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  FrameExtentsNotices(quint32 atom, QObject* parent);

  quint32 atom_;
};
