#include "MainThreadWake.h"

#include "MainThreadReceiver.h"
#include "TsanHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <utility>

struct MainThreadWake::State {
  std::function<void()> function;
  // Main thread only.
  bool alive = true;
};

namespace {

class WakeEvent final : public QEvent {
 public:
  static const QEvent::Type kType;
  explicit WakeEvent(std::shared_ptr<MainThreadWake::State> state)
      : QEvent(kType), state_(std::move(state)) {}
  const std::shared_ptr<MainThreadWake::State>& State() const { return state_; }

 private:
  std::shared_ptr<MainThreadWake::State> state_;
};

const QEvent::Type WakeEvent::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Lives as long as the process, so no wake is ever removed unread; events of other kinds are not
// its own. (Moving it to the main thread sends it an event on the creating thread.)
class Receiver final : public QObject {
 public:
  bool event(QEvent* e) override {
    // Made on the waking thread, behind Qt's lock, which a race detector cannot see.
    TsanAcquire(e);
    if (e->type() == WakeEvent::kType) {
      const auto& state = static_cast<const WakeEvent*>(e)->State();
      if (state->alive) state->function();
      return true;
    }
    return QObject::event(e);
  }
};

// The innermost Batch of this thread, if any.
thread_local MainThreadWake::Batch* currentBatch = nullptr;

void Post(std::shared_ptr<MainThreadWake::State> state) {
  auto* receiver = MainThreadReceiver<Receiver>("MainThreadWake", "wake");
  if (receiver == nullptr) return;
  auto* event = new WakeEvent(std::move(state));
  TsanRelease(event);
  QCoreApplication::postEvent(receiver, event);
}

}  // namespace

MainThreadWake::Batch::Batch() : outer_(currentBatch) { currentBatch = this; }

MainThreadWake::Batch::~Batch() {
  currentBatch = outer_;
  for (auto& state : wakes_)
    Post(std::move(state));
}

MainThreadWake::MainThreadWake(std::function<void()> function)
    : state_(std::make_shared<State>(State{std::move(function)})) {}

MainThreadWake::~MainThreadWake() { state_->alive = false; }

void MainThreadWake::Wake() const {
  if (Batch* batch = currentBatch) {
    if (std::find(batch->wakes_.begin(), batch->wakes_.end(), state_) == batch->wakes_.end())
      batch->wakes_.push_back(state_);
    return;
  }
  Post(state_);
}
