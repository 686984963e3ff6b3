#pragma once
// Entry points that must run on the main thread (timers, bank and preset reads) say so: a call
// from another thread (the OSC or MQTT thread) ends a debug build at once instead of starting a
// timer that never fires.

#include <QCoreApplication>
#include <QThread>

// True on the thread of the application object, or when there is none yet.
inline bool IsMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

inline void AssertMainThread([[maybe_unused]] const char* where) {
  Q_ASSERT_X(IsMainThread(), where, "called off the main thread");
}
