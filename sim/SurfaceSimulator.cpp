/*
 * Simulates the USB side of a surface for a host that talks through HidTransport. Attach, Detach
 * and InjectReport queue events; Run takes them off in order and hands them to the host's
 * callbacks, so plugging and reports share one sequence. In the other direction, Write checks that
 * the host has the surface open, records the frame and passes it to the responder, whose injected
 * replies join the same queue. The simulator and its transports share one Link, whose mutex guards
 * the state they have in common.
 */
#include "SurfaceSimulator.h"

#include <thread>
#include <variant>

namespace {

constexpr int kInputReportSize = SurfaceSimulator::kInputReportSize;

struct AttachEvent {};
struct DetachEvent {};
struct ReportEvent {
  QByteArray bytes;
};
using Event = std::variant<AttachEvent, DetachEvent, ReportEvent>;

}  // namespace

// Held by shared pointer, so a transport that outlives the simulator still finds valid state.
struct SurfaceSimulator::Link {
  mutable std::mutex mutex;
  std::condition_variable eventsChanged;
  mutable std::condition_variable framesChanged;
  std::deque<Event> events;
  Identity identity;
  // This flag follows Attach and Detach at once; openByHost follows when Run handles the event.
  bool pluggedIn = false;
  bool openByHost = false;
  bool recordFrames = true;
  bool exactLengthReports = false;
  bool failWrites = false;
  std::chrono::microseconds writeDelay{0};
  bool holdWrites = false;
  std::condition_variable writesReleased;
  std::vector<QByteArray> frames;
  std::shared_ptr<SimResponder> responder;
  SurfaceSimulator* owner = nullptr;  // cleared when the simulator is destroyed
};

namespace {

class SimTransport final : public HidTransport {
 public:
  explicit SimTransport(std::shared_ptr<SurfaceSimulator::Link> link) : link_(std::move(link)) {}

  // The attach event put at the front comes before reports queued earlier. One that Attach queued
  // itself is then skipped, since the surface is already open.
  void Run(int vendorId, int productId, HidTransportEvents& events) override {
    std::unique_lock lock(link_->mutex);
    // A surface already plugged in is found at start, as a real bus scan would.
    if (link_->pluggedIn) link_->events.push_front(AttachEvent{});
    while (true) {
      link_->eventsChanged.wait(lock, [&] { return stop_ || !link_->events.empty(); });
      // Stopping wins over waiting events, which stay in the queue.
      if (stop_) break;
      Event event = std::move(link_->events.front());
      link_->events.pop_front();
      if (std::holds_alternative<AttachEvent>(event)) {
        // Empty identity strings do not matter: the surface is found by its USB ids.
        const bool matches =
            link_->identity.vendorId == vendorId && link_->identity.productId == productId;
        // The attach is dropped without a callback if the surface was unplugged before its turn,
        // is already open or has other ids.
        if (!link_->pluggedIn || link_->openByHost || !matches) continue;
        link_->openByHost = true;
        const HidIdentity identity{link_->identity.serialNumber, link_->identity.productName};
        // The callback runs unlocked, since a host that writes from it would lock the same mutex
        // again in Write.
        lock.unlock();
        events.TransportAttached(identity);
        lock.lock();
      } else if (std::holds_alternative<DetachEvent>(event)) {
        if (!link_->openByHost) continue;
        link_->openByHost = false;
        lock.unlock();
        events.TransportRemoved();
        lock.lock();
      } else if (link_->openByHost) {
        QByteArray bytes = std::move(std::get<ReportEvent>(event).bytes);
        // Short reports are padded with zeros to the full input size unless exact lengths are
        // asked for; longer ones are not cut.
        if (!link_->exactLengthReports && bytes.size() < kInputReportSize) {
          bytes.append(QByteArray(kInputReportSize - bytes.size(), '\0'));
        }
        lock.unlock();
        events.TransportReport(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()));
        lock.lock();
      }
    }
    link_->openByHost = false;
  }

  // Wakes both the loop in Run and a held Write, which would otherwise go on waiting.
  void Stop() override {
    std::lock_guard lock(link_->mutex);
    stop_ = true;
    link_->eventsChanged.notify_all();
    link_->writesReleased.notify_all();
  }

  bool WritesMayBlock() const override {
    std::lock_guard lock(link_->mutex);
    return link_->writeDelay.count() > 0 || link_->holdWrites;
  }

  bool Write(const std::uint8_t* data, std::size_t size) override {
    const QByteArray frame(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::shared_ptr<SimResponder> responder;
    SurfaceSimulator* sim = nullptr;
    std::chrono::microseconds delay;
    {
      std::unique_lock lock(link_->mutex);
      link_->writesReleased.wait(lock, [&] { return !link_->holdWrites || stop_; });
      delay = link_->writeDelay;
    }
    // The bus is busy, not the simulator: injections and other calls go on meanwhile.
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    {
      std::lock_guard lock(link_->mutex);
      // Checked after the wait and the delay, so a surface detached meanwhile makes the write
      // fail.
      if (!link_->openByHost || link_->failWrites) return false;
      if (link_->recordFrames) {
        link_->frames.push_back(frame);
        link_->framesChanged.notify_all();
      }
      // The copied pointer keeps the responder alive if SetResponder replaces it before the call
      // below. That call comes after the lock is released, because OnFrame may inject a report,
      // which takes this mutex.
      responder = link_->responder;
      sim = link_->owner;
    }
    if (responder && sim != nullptr) responder->OnFrame(*sim, frame);
    return true;
  }

 private:
  std::shared_ptr<SurfaceSimulator::Link> link_;
  bool stop_ = false;  // guarded by link_->mutex
};

}  // namespace

SurfaceSimulator::SurfaceSimulator(Identity identity) : link_(std::make_shared<Link>()) {
  link_->identity = std::move(identity);
  link_->owner = this;
}

SurfaceSimulator::~SurfaceSimulator() {
  if (installed_) SetHidTransportFactory({});
  std::lock_guard lock(link_->mutex);
  // With no owner, later writes no longer reach a responder, though transports still hold the
  // Link.
  link_->owner = nullptr;
  link_->responder.reset();
  // A host still writing is not left waiting for a surface that is gone.
  link_->holdWrites = false;
  link_->writesReleased.notify_all();
}

std::unique_ptr<HidTransport> SurfaceSimulator::CreateTransport() {
  return std::make_unique<SimTransport>(link_);
}

void SurfaceSimulator::InstallAsDefaultTransport() {
  installed_ = true;
  // Captures the Link rather than this, so the factory does not depend on the simulator's
  // lifetime.
  SetHidTransportFactory([link = link_] { return std::make_unique<SimTransport>(link); });
}

void SurfaceSimulator::SetIdentity(const Identity& identity) {
  std::lock_guard lock(link_->mutex);
  link_->identity = identity;
}

SurfaceSimulator::Identity SurfaceSimulator::GetIdentity() const {
  std::lock_guard lock(link_->mutex);
  return link_->identity;
}

void SurfaceSimulator::Attach() {
  std::lock_guard lock(link_->mutex);
  link_->pluggedIn = true;
  link_->events.push_back(AttachEvent{});
  link_->eventsChanged.notify_all();
}

// Until Run handles the event, the surface still counts as open and writes can still succeed.
void SurfaceSimulator::Detach() {
  std::lock_guard lock(link_->mutex);
  link_->pluggedIn = false;
  link_->events.push_back(DetachEvent{});
  link_->eventsChanged.notify_all();
}

bool SurfaceSimulator::IsPluggedIn() const {
  std::lock_guard lock(link_->mutex);
  return link_->pluggedIn;
}

bool SurfaceSimulator::IsOpenByHost() const {
  std::lock_guard lock(link_->mutex);
  return link_->openByHost;
}

// May be called before the host opens the surface, but Run drops a report whose turn comes while
// it is not open.
void SurfaceSimulator::InjectReport(const QByteArray& report) {
  std::lock_guard lock(link_->mutex);
  link_->events.push_back(ReportEvent{report});
  link_->eventsChanged.notify_all();
}

void SurfaceSimulator::SetExactLengthReports(bool exact) {
  std::lock_guard lock(link_->mutex);
  link_->exactLengthReports = exact;
}

void SurfaceSimulator::SetFailWrites(bool fail) {
  std::lock_guard lock(link_->mutex);
  link_->failWrites = fail;
}

void SurfaceSimulator::SetWriteDelay(std::chrono::microseconds delay) {
  std::lock_guard lock(link_->mutex);
  link_->writeDelay = delay;
}

void SurfaceSimulator::HoldWrites(bool hold) {
  std::lock_guard lock(link_->mutex);
  link_->holdWrites = hold;
  link_->writesReleased.notify_all();
}

std::vector<QByteArray> SurfaceSimulator::Frames() const {
  std::lock_guard lock(link_->mutex);
  return link_->frames;
}

std::size_t SurfaceSimulator::FrameCount() const {
  std::lock_guard lock(link_->mutex);
  return link_->frames.size();
}

void SurfaceSimulator::ClearFrames() {
  std::lock_guard lock(link_->mutex);
  link_->frames.clear();
}

void SurfaceSimulator::SetRecordFrames(bool record) {
  std::lock_guard lock(link_->mutex);
  link_->recordFrames = record;
}

// Gives false on timeout. Frames count while recording is on, and ClearFrames starts the count
// again from 0.
bool SurfaceSimulator::WaitForFrameCount(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(link_->mutex);
  return link_->framesChanged.wait_for(lock, timeout, [&] { return link_->frames.size() >= n; });
}

void SurfaceSimulator::SetResponder(std::shared_ptr<SimResponder> responder) {
  std::lock_guard lock(link_->mutex);
  link_->responder = std::move(responder);
}
