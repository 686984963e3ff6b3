#pragma once
// Bounded waiting for tests: runs the Qt event loop until a condition holds or time runs out.

#include <QAbstractEventDispatcher>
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

// Runs the events queued for this thread, including functions posted to the main thread and
// what they post in turn, until a turn of the event loop finds nothing to deliver; it waits for
// nothing. The queue of posted functions runs a batch a turn, so a chain of posts takes as many
// turns as it has links. Bounded, for a source that never runs dry.
inline void DrainEvents() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int turn = 0; turn < 1000; ++turn) {
    if (dispatcher == nullptr || !dispatcher->processEvents(QEventLoop::AllEvents)) return;
  }
}
