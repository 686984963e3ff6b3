#include "PostToMain.h"

#include "PrintLine.h"
#include "TsanHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <chrono>
#include <mutex>
#include <vector>

namespace {

struct Task {
  std::function<void()> function;
  // Or an observer and what it is called with.
  std::shared_ptr<const NotificationCenter::Observer> observer;
  Notification notification;

  void Run() const {
    if (observer) {
      (*observer)(notification);
    } else {
      function();
    }
  }
};

// A FIFO that keeps its storage: a deque would allocate and free a block every few tasks.
class TaskList {
 public:
  bool empty() const { return head_ == tasks_.size(); }
  std::size_t size() const { return tasks_.size() - head_; }
  void push_back(Task&& task) { tasks_.push_back(std::move(task)); }
  Task take_front() {
    Task task = std::move(tasks_[head_++]);
    if (empty()) {
      // What a flood needed is given back; the usual few stay.
      if (tasks_.capacity() > kKeptCapacity) {
        tasks_ = {};
      } else {
        tasks_.clear();
      }
      head_ = 0;
    } else if (head_ >= kCompactAfter && head_ * 2 >= tasks_.size()) {
      tasks_.erase(tasks_.begin(), tasks_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    return task;
  }

 private:
  // Past this many taken at the front, the rest moves down: linear time however long a flood.
  static constexpr std::size_t kCompactAfter = 64;
  static constexpr std::size_t kKeptCapacity = 256;
  std::vector<Task> tasks_;
  std::size_t head_ = 0;
};

// Our own FIFO in front of Qt's event queue. Qt carries only a wake-up event, without data, per
// batch: what the main thread runs was handed over under this mutex, an order a race detector
// can see (Qt's own locks are invisible to it), and a burst of posts costs one Qt event, not one
// allocation of a wrapped function each.
struct MainQueue {
  std::mutex mutex;
  TaskList functions;
  // A wake-up event is on its way and not yet delivered.
  bool wakeUpPending = false;
};

MainQueue& Queue() {
  static MainQueue queue;
  return queue;
}

void Drain();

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

// One turn of the drain runs only what was queued when it began, and stops early once this
// long has passed: under a sustained flood of posts the event loop still turns between two
// batches. Qt's glib dispatcher lets a timer that just fired fire again only a turn later, so a
// turn must stay well under half the 20 ms that timers, input and painting may wait.
constexpr std::chrono::milliseconds kTurnBudget{2};

// Runs what is queued, in order, a batch a turn. The wake-up counts as delivered before the
// first function runs: a function that runs a nested event loop (a modal dialog) still sees
// later posts, which wake that loop and are drained there.
void Drain() {
  MainQueue& queue = Queue();
  std::size_t batch = 0;
  {
    std::lock_guard lock(queue.mutex);
    queue.wakeUpPending = false;
    batch = queue.functions.size();
  }
  const auto deadline = std::chrono::steady_clock::now() + kTurnBudget;
  for (; batch > 0; --batch) {
    Task task;
    {
      std::lock_guard lock(queue.mutex);
      // A nested loop may have run part of the batch already.
      if (queue.functions.empty()) break;
      task = queue.functions.take_front();
    }
    task.Run();
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  // A post made during the batch has sent its own wake-up; what the budget cut off has none.
  bool schedule = false;
  {
    std::lock_guard lock(queue.mutex);
    schedule = !queue.functions.empty() && !std::exchange(queue.wakeUpPending, true);
  }
  if (schedule) {
    QCoreApplication* app = QCoreApplication::instance();
    QCoreApplication::postEvent(MainDrainer(app), new QEvent(Drainer::kWakeUp));
  }
}

void Post(Task&& task) {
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
    queue.functions.push_back(std::move(task));
    schedule = !std::exchange(queue.wakeUpPending, true);
  }
  if (schedule) {
    auto* wakeUp = new QEvent(Drainer::kWakeUp);
    TsanRelease(wakeUp);
    QCoreApplication::postEvent(MainDrainer(app), wakeUp);
  }
}

}  // namespace

void PostToMain(std::function<void()> fn) { Post(Task{std::move(fn), nullptr, {}}); }

void PostToMain(std::shared_ptr<const NotificationCenter::Observer> observer,
                Notification notification) {
  Post(Task{{}, std::move(observer), std::move(notification)});
}
