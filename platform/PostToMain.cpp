#include "PostToMain.h"

#include "PrintLine.h"
#include "TsanHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <deque>
#include <mutex>

namespace {

// Our own FIFO in front of Qt's event queue. Qt carries only a wake-up event, without data, per
// batch: what the main thread runs was handed over under this mutex, an order a race detector
// can see (Qt's own locks are invisible to it), and a burst of posts costs one Qt event, not one
// allocation of a wrapped function each.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> functions;
  // A wake-up event is on its way and not yet delivered.
  bool wakeUpPending = false;
};

MainQueue& Queue() {
  static MainQueue queue;
  return queue;
}

// Runs what is queued, in order. The wake-up counts as delivered before the first function
// runs: a function that runs a nested event loop (a modal dialog) still sees later posts, which
// wake that loop and are drained there.
void Drain() {
  MainQueue& queue = Queue();
  {
    std::lock_guard lock(queue.mutex);
    queue.wakeUpPending = false;
  }
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.functions.empty()) return;
      fn = std::move(queue.functions.front());
      queue.functions.pop_front();
    }
    fn();
  }
}

// Receives the wake-up events on the main thread and drains the queue. Any event on the main
// thread drains, so the event is never read here: it was written on the posting thread, behind
// Qt's invisible locks. (Moving the object to the main thread sends it an event on the creating
// thread, which must not drain.)
class Drainer final : public QObject {
 public:
  static const QEvent::Type kWakeUp;

  bool event(QEvent* e) override {
    // Qt deletes the event after this returns; it was made on the posting thread.
    TsanAcquire(e);
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) Drain();
    return QObject::event(e);
  }
};

const QEvent::Type Drainer::kWakeUp = static_cast<QEvent::Type>(QEvent::registerEventType());

// Created by whichever thread posts first, then handed to the main thread, which is allowed only
// from the creating thread.
Drainer* MainDrainer(QCoreApplication* app) {
  static Drainer* const drainer = [app] {
    auto* d = new Drainer;
    d->moveToThread(app->thread());
    return d;
  }();
  return drainer;
}

}  // namespace

void PostToMain(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    // Without an event loop nothing would ever run the function; dropping it silently would
    // hide a wiring fault.
    PrintLine("PostToMain: no application object, function dropped");
    return;
  }
  MainQueue& queue = Queue();
  bool schedule = false;
  {
    std::lock_guard lock(queue.mutex);
    queue.functions.push_back(std::move(fn));
    schedule = !std::exchange(queue.wakeUpPending, true);
  }
  if (schedule) {
    auto* wakeUp = new QEvent(Drainer::kWakeUp);
    TsanRelease(wakeUp);
    QCoreApplication::postEvent(MainDrainer(app), wakeUp);
  }
}
