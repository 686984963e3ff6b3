/*
 * Watches the X11 event stream for changes of one window property and tells the Qt window
 * concerned with a posted event. Start looks up the property's atom and installs a single filter;
 * nativeEventFilter then compares property notices with that atom and finds the window by its
 * native id.
 */
#include "FrameExtentsNotices.h"

#include "ScreenFit.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

FrameExtentsNotices::FrameExtentsNotices(quint32 atom, QObject* parent)
    : QObject(parent), atom_(atom) {}

void FrameExtentsNotices::Start() {
  // A QPointer turns null when the application deletes the filter, its child, so Start can work
  // again for a later application.
  static QPointer<FrameExtentsNotices> running;
  if (running != nullptr) return;
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return;
  // The offscreen platform answers for X11 too, without a connection.
  if (QGuiApplication::platformName() != QLatin1StringView("xcb")) return;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  static constexpr char kName[] = "_NET_FRAME_EXTENTS";
  // The 0 has the server create the atom if it does not exist yet, so a window manager started
  // later shares it.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(kName), kName), nullptr);
  if (reply == nullptr) return;
  const quint32 atom = reply->atom;
  std::free(reply);
  running = new FrameExtentsNotices(atom, application);
  application->installNativeEventFilter(running);
}

bool FrameExtentsNotices::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks an event another client sent.
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  if (notify->atom != atom_) return false;
  for (QWindow* window : QGuiApplication::allWindows()) {
    // The handle is tested first because winId would create a missing native window.
    if (window->handle() != nullptr && window->winId() == notify->window) {
      // Qt takes the new frame in after this filter has seen the event.
      QCoreApplication::postEvent(window, new QEvent(FrameReportEvent()));
      break;
    }
  }
  // False leaves the event to Qt, which still has to learn the new frame from it.
  return false;
}
