#include "InlineTransport.h"

#include <chrono>

struct InlineTransport::State {
  std::mutex mutex;
  std::condition_variable changed;
  HidTransportEvents* events = nullptr;  // set while Run() is parked
  bool stop = false;
  std::atomic<std::uint64_t> writes{0};
  std::atomic<std::uint64_t> bytes{0};
};

namespace {

class ParkedTransport final : public HidTransport {
 public:
  explicit ParkedTransport(std::shared_ptr<InlineTransport::State> state)
      : state_(std::move(state)) {}

  void Run(int, int, HidTransportEvents& events) override {
    std::unique_lock lock(state_->mutex);
    state_->events = &events;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return state_->stop; });
    state_->events = nullptr;
  }

  void Stop() override {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    state_->changed.notify_all();
  }

  bool WritesMayBlock() const override { return false; }

  bool Write(const std::uint8_t*, std::size_t size) override {
    // Relaxed: the counts are read after the senders have returned.
    state_->writes.fetch_add(1, std::memory_order_relaxed);
    state_->bytes.fetch_add(size, std::memory_order_relaxed);
    return true;
  }

 private:
  std::shared_ptr<InlineTransport::State> state_;
};

}  // namespace

InlineTransport::InlineTransport() : state_(std::make_shared<State>()) {}

InlineTransport::~InlineTransport() { SetHidTransportFactory({}); }

void InlineTransport::Install() {
  SetHidTransportFactory([state = state_] { return std::make_unique<ParkedTransport>(state); });
}

bool InlineTransport::WaitUntilRunning() {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, std::chrono::seconds(5),
                                  [&] { return state_->events != nullptr; });
}

void InlineTransport::Deliver(const std::uint8_t* data, std::size_t size) {
  // No lock: the parked HID thread touches nothing until Stop(), and taking the mutex here
  // would add a cost the real read loop does not have.
  state_->events->TransportReport(data, size);
}

std::uint64_t InlineTransport::Writes() const { return state_->writes.load(); }

std::uint64_t InlineTransport::BytesWritten() const { return state_->bytes.load(); }
