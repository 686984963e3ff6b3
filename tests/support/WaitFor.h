#pragma once
// Bounded waiting for tests: runs the Qt event loop until a condition holds or time runs out.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <functional>

inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  QDeadlineTimer deadline(timeout);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::usleep(200);
  }
  return true;
}

// Runs every event already queued for this thread, including functions posted to the main
// thread, without waiting for anything new.
inline void DrainEvents() {
  for (int i = 0; i < 4; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
