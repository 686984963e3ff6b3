#include "PostToMain.h"

#include "MainThreadReceiver.h"
#include "TsanHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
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

// A FIFO in chunks of tasks. A backlog is never moved: taking or adding a task costs the same
// however long the queue, so neither the main thread nor a poster holds the lock for long. The
// chunk a drain empties is kept for the next one, so the usual few posts allocate nothing, and
// what a flood needed is given back as it drains (a deque would allocate and free a block every
// few tasks).
class TaskList {
 public:
  TaskList() = default;
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  ~TaskList() {
    while (!Empty())
      TakeFront();
    delete head_;
    delete spare_;
  }

  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }

  void PushBack(Task&& task) {
    if (tail_ == nullptr) {
      head_ = tail_ = NewChunk();
    } else if (tailIndex_ == kChunkTasks) {
      tail_->next = NewChunk();
      tail_ = tail_->next;
      tailIndex_ = 0;
    }
    ::new (tail_->Slot(tailIndex_++)) Task(std::move(task));
    ++size_;
  }

  Task TakeFront() {
    Task* slot = head_->At(headIndex_++);
    Task task = std::move(*slot);
    std::destroy_at(slot);
    if (--size_ == 0) {
      // head_ is tail_: it starts over.
      headIndex_ = tailIndex_ = 0;
    } else if (headIndex_ == kChunkTasks) {
      Chunk* emptied = head_;
      head_ = head_->next;
      headIndex_ = 0;
      if (spare_ == nullptr) {
        emptied->next = nullptr;
        spare_ = emptied;
      } else {
        delete emptied;
      }
    }
    return task;
  }

 private:
  static constexpr std::size_t kChunkTasks = 64;

  struct Chunk {
    Chunk* next = nullptr;
    alignas(Task) std::byte storage[kChunkTasks * sizeof(Task)];
    void* Slot(std::size_t i) { return storage + i * sizeof(Task); }
    Task* At(std::size_t i) { return std::launder(static_cast<Task*>(Slot(i))); }
  };

  Chunk* NewChunk() {
    if (spare_ == nullptr) return new Chunk;
    return std::exchange(spare_, nullptr);
  }

  Chunk* head_ = nullptr;  // headIndex_ is its first task
  Chunk* tail_ = nullptr;  // tailIndex_ is its first free slot
  Chunk* spare_ = nullptr;
  std::size_t headIndex_ = 0;
  std::size_t tailIndex_ = 0;
  std::size_t size_ = 0;
};

// Our own FIFO in front of Qt's event queue. Qt carries only a wake-up event, without data, per
// batch: what the main thread runs was handed over under this mutex, an order a race detector
// can see (Qt's own locks are invisible to it), and a burst of posts costs one Qt event, not one
// allocation of a wrapped function each.
struct MainQueue {
  std::mutex mutex;
  TaskList functions;
  // Functions ever queued: the first one queued now is number queued - functions.Size().
  std::uint64_t queued = 0;
  // A wake-up event is on its way and not yet delivered.
  bool wakeUpPending = false;

  std::uint64_t FrontNumber() const { return queued - functions.Size(); }
};

MainQueue& Queue() {
  static MainQueue queue;
  return queue;
}

class Continuation;

// Runs a batch, in order: what was queued when a wake-up arrived, or the rest of the batch a
// continuation names.
void Drain(const Continuation* continuation);

// The rest of a batch, for a nested event loop that one of the batch's functions runs: that
// loop delivers it before the events the function queued. It is open only while that function
// runs; once its drain has returned it is spent and drains nothing, since the next wake-up takes
// what the drain left. Otherwise, under a flood, every drain cut short by the turn's budget would
// leave one more drain behind it, and a turn of the event loop would run several back to back
// before the timers get theirs. Made and read on the main thread.
class Continuation final : public QEvent {
 public:
  static const QEvent::Type kType;
  Continuation(std::uint64_t serial, std::uint64_t end)
      : QEvent(kType), serial_(serial), end_(end) {}
  std::uint64_t Serial() const { return serial_; }
  // The batch is the functions numbered below it.
  std::uint64_t End() const { return end_; }

 private:
  const std::uint64_t serial_;
  const std::uint64_t end_;
};

const QEvent::Type Continuation::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the wake-up events on the main thread and drains the queue. A wake-up drains what is
// queued when it arrives, a continuation the rest of its batch; other events (moving the object
// to the main thread sends it one on the creating thread) drain nothing. A wake-up is never read
// beyond its type: it was written on the posting thread, behind Qt's invisible locks.
class Drainer final : public QObject {
 public:
  static const QEvent::Type kWakeUp;

  bool event(QEvent* e) override {
    // Qt deletes the event after this returns; it was made on the posting thread.
    TsanAcquire(e);
    // Only the main thread receives these: the drainer lives there before the first is posted.
    if (e->type() == kWakeUp) {
      Drain(nullptr);
    } else if (e->type() == Continuation::kType) {
      Drain(static_cast<const Continuation*>(e));
    }
    return QObject::event(e);
  }
};

const QEvent::Type Drainer::kWakeUp = static_cast<QEvent::Type>(QEvent::registerEventType());

Drainer* MainDrainer() { return MainThreadReceiver<Drainer>("PostToMain", "function"); }

// One turn of the drain runs only what was queued when it began, and stops early once this
// long has passed: under a sustained flood of posts the event loop still turns between two
// batches. Qt's glib dispatcher lets a timer that just fired fire again only a turn later, so a
// turn must stay well under half the 20 ms that timers, input and painting may wait.
constexpr std::chrono::milliseconds kTurnBudget{2};

void PostWakeUp() {
  auto* wakeUp = new QEvent(Drainer::kWakeUp);
  TsanRelease(wakeUp);
  QCoreApplication::postEvent(MainDrainer(), wakeUp);
}

// Main thread only: the serials of the open continuations, innermost last (drains nest).
struct OpenContinuations {
  std::vector<std::uint64_t> serials;
  std::uint64_t lastSerial = 0;
};

OpenContinuations& Open() {
  static OpenContinuations open;
  return open;
}

// Opens a continuation for the rest of a drain's batch and closes it when the drain returns.
class ContinuationScope {
 public:
  ContinuationScope() = default;
  ContinuationScope(const ContinuationScope&) = delete;
  ContinuationScope& operator=(const ContinuationScope&) = delete;
  ~ContinuationScope() {
    if (serial_ != 0) Open().serials.pop_back();
  }

  void OpenFor(std::uint64_t end) {
    if (serial_ != 0) return;
    OpenContinuations& open = Open();
    serial_ = ++open.lastSerial;
    open.serials.push_back(serial_);
    QCoreApplication::postEvent(MainDrainer(), new Continuation(serial_, end));
  }

 private:
  std::uint64_t serial_ = 0;
};

bool IsOpen(const Continuation& continuation) {
  const auto& serials = Open().serials;
  return std::find(serials.begin(), serials.end(), continuation.Serial()) != serials.end();
}

void Drain(const Continuation* continuation) {
  if (continuation != nullptr && !IsOpen(*continuation)) return;
  MainQueue& queue = Queue();
  const auto deadline = std::chrono::steady_clock::now() + kTurnBudget;
  std::uint64_t end = 0;
  bool first = true;
  ContinuationScope rest;
  for (bool moreOfTheBatch = true; moreOfTheBatch;) {
    Task task;
    {
      std::lock_guard lock(queue.mutex);
      if (std::exchange(first, false)) {
        if (continuation != nullptr) {
          end = continuation->End();
        } else {
          // The wake-up counts as delivered before the first function runs.
          queue.wakeUpPending = false;
          end = queue.queued;
        }
      }
      // A nested loop may have run part of the batch already.
      if (queue.functions.Empty() || queue.FrontNumber() >= end) break;
      task = queue.functions.TakeFront();
      moreOfTheBatch = !queue.functions.Empty() && queue.FrontNumber() < end;
    }
    // A function that runs a nested event loop (a modal dialog) expects the ones queued behind it
    // to run inside that loop. A wake-up left at every run instead would let a function posted
    // during the drain pass the events queued before it.
    if (moreOfTheBatch) rest.OpenFor(end);
    task.Run();
    if (moreOfTheBatch && std::chrono::steady_clock::now() >= deadline) break;
  }
  // What remains may have no wake-up on its way (the turn's budget ran out before the batch did):
  // made sure of, as that costs one lock.
  bool schedule = false;
  {
    std::lock_guard lock(queue.mutex);
    schedule = !queue.functions.Empty() && !std::exchange(queue.wakeUpPending, true);
  }
  if (schedule) PostWakeUp();
}

void Post(Task&& task) {
  if (MainDrainer() == nullptr) return;
  MainQueue& queue = Queue();
  bool schedule = false;
  {
    std::lock_guard lock(queue.mutex);
    queue.functions.PushBack(std::move(task));
    ++queue.queued;
    schedule = !std::exchange(queue.wakeUpPending, true);
  }
  if (schedule) PostWakeUp();
}

}  // namespace

void PostToMain(std::function<void()> fn) { Post(Task{std::move(fn), nullptr, {}}); }

void PostToMain(std::shared_ptr<const NotificationCenter::Observer> observer,
                Notification notification) {
  Post(Task{{}, std::move(observer), std::move(notification)});
}
