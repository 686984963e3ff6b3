// The OSC receive port under a flood: one sender as fast as loopback allows, for 10 s, into the
// application's own path (the receive thread decodes and records each message and posts it to
// the main thread, where the engine moves a fader or writes a display line on the simulated
// surface). Three floods: fader values, track names, and fader values while the main thread is
// held for a second, as a long import holds it. Each second it prints what was sent, taken by
// the receive thread and handled on the main thread, the main thread's backlog (messages taken
// by the receive thread that the main thread has not yet handled) then and at its largest, the
// resident memory and the main thread's longest gap between two ticks of a 5 ms timer; then how
// long the backlog took to drain once the sender stopped. Target: backlog and memory flat (the
// backlog bounded, however long the main thread is held; memory not growing after the second
// second), as a slow main thread must not let a fast sender take memory without end.
//
// Usage: bench_osc_flood [--seconds=S]; Google Benchmark's flags are accepted and ignored.

#include "DeviceMetaTypes.h"
#include "EngineEvents.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "PostToMain.h"
#include "Presets.h"
#include "ProgramInHome.h"
#include "SecondsOption.h"
#include "SurfaceSimulator.h"
#include "UdpPeer.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kStrips = 8;
// Memory added after the second second that still counts as flat.
constexpr double kFlatMiB = 8.0;
// A backlog that stays under this many messages (about a tenth of a second of the receive
// thread's work) counts as flat: it does not grow with the time the main thread is held.
constexpr long long kBacklogTarget = 10'000;
constexpr auto kTick = std::chrono::milliseconds(5);
// The main thread busy elsewhere for a second (a large import holds it as long) after the third.
constexpr std::size_t kHoldAfter = 3;
constexpr auto kHold = std::chrono::seconds(1);

struct Second {
  long long sent = 0;
  long long taken = 0;
  long long handled = 0;
  long long backlog = 0;
  long long largestBacklog = 0;
  double residentMiB = 0;
  double longestGapMs = 0;
};

// The application's receiving side: the Orvane on the simulated surface in Pontrel mode, a
// preset whose eight faders of the first unit follow "/fader/1" to "/fader/8", the engine's
// feedback and the OSC endpoint listening.
class Receiver {
 public:
  bool Start() {
    sim_.SetResponder(nullptr);
    sim_.SetRecordFrames(false);
    sim_.InstallAsDefaultTransport();
    sim_.Attach();
    device_ = std::make_unique<Orvane>();
    if (!WaitFor([&] { return device_->IsAttached(); })) return false;
    // The status frame of a surface in Pontrel mode on layer 1.
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    device_->SetMidiAppInputDisabled(false);

    auto preset = std::make_shared<PresetElementPontrel>();
    int fader = 0;
    int line = 0;
    for (const auto& key : preset->KeysExtensions.front()) {
      if (key->EncoderAssignmentModeProp != EncoderAssignmentMode::None) continue;
      if (key->ElementType == KeyElementType::Fader && fader < kStrips) {
        key->SetOperatingMode(KeyElementOperatingMode::OSC);
        key->SetOSCPath(QStringLiteral("/fader/%1").arg(++fader));
      } else if (key->ElementType == KeyElementType::Display && key->ID < kStrips) {
        // The top lines, strips 1 to 8.
        key->SetOperatingMode(KeyElementOperatingMode::OSC);
        key->SetOSCPath(QStringLiteral("/track/%1/name").arg(key->ID + 1));
        ++line;
      }
    }
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
    engine_ = std::make_unique<PontrelEngine>(device_.get());
    engine_->SetOSC(&osc_);
    engine_->AddFeedbackObservers();

    port_ = UdpPeer::FreePort();
    osc_.StartListener(port_);
    return fader == kStrips && line == kStrips && device_->IsInPontrelMode() &&
           WaitFor([&] { return osc_.OSCListener && osc_.OSCListener->BoundPort() == port_; });
  }

  void Stop() {
    osc_.OSCListener->Stop();
    SetIsPontrelActive(false);
    Presets::SetCurrentPreset(nullptr);
    engine_.reset();
    device_.reset();
  }

  std::uint16_t Port() const { return port_; }

 private:
  SurfaceSimulator sim_;
  std::unique_ptr<Orvane> device_;
  std::unique_ptr<PontrelEngine> engine_;
  OSC osc_;
  std::uint16_t port_ = 0;
};

// A value for each strip, again and again, encoded once: the sender spends its time sending.
std::vector<QByteArray> FaderValues() {
  std::vector<QByteArray> out;
  for (int value = 0; value < 128; ++value) {
    for (int strip = 1; strip <= kStrips; ++strip) {
      out.push_back(*OSCCodec::EncodeMessage(QStringLiteral("/fader/%1").arg(strip),
                                             {OSCArgument::Float(value / 127.0f)}));
    }
  }
  return out;
}

std::vector<QByteArray> TrackNames() {
  std::vector<QByteArray> out;
  for (int name = 0; name < 128; ++name) {
    for (int strip = 1; strip <= kStrips; ++strip) {
      out.push_back(
          *OSCCodec::EncodeMessage(QStringLiteral("/track/%1/name").arg(strip),
                                   {OSCArgument::String(QStringLiteral("Track %1").arg(name))}));
    }
  }
  return out;
}

// Floods port with datagrams for seconds and prints the figures; true when both were flat. With
// hold, the main thread is busy elsewhere for kHold once the third second is over.
bool Flood(const char* what, std::uint16_t port, const std::vector<QByteArray>& datagrams,
           double seconds, bool hold) {
  // Counted on the receive thread as each message is handed on, and on the main thread by a post
  // made right then, which runs after the engine's own post of that message.
  std::atomic<long long> taken{0};
  long long handled = 0;
  auto& center = NotificationCenter::Default();
  const auto token =
      center.AddObserver(EngineEvents::EventKeyOSCMessageReceived, [&](const Notification&) {
        taken.fetch_add(1, std::memory_order_relaxed);
        PostToMain([&handled] { ++handled; });
      });
  const auto backlogNow = [&] { return taken.load(std::memory_order_relaxed) - handled; };

  std::atomic<bool> sending{true};
  std::atomic<long long> sent{0};
  std::thread sender([&] {
    UdpPeer socket;
    for (std::size_t i = 0; sending.load(std::memory_order_relaxed); ++i) {
      if (socket.SendTo(port, datagrams[i % datagrams.size()]))
        sent.fetch_add(1, std::memory_order_relaxed);
    }
  });

  std::vector<Second> figures;
  const auto start = SteadyClock::now();
  auto lastTick = start;
  double longestGapMs = 0;
  long long largestBacklog = 0;
  QTimer tick;
  tick.callOnTimeout([&] {
    const auto now = SteadyClock::now();
    longestGapMs =
        std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
    largestBacklog = std::max(largestBacklog, backlogNow());
    if (now - start < std::chrono::seconds(static_cast<long long>(figures.size()) + 1)) return;
    figures.push_back({sent.load(), taken.load(), handled, backlogNow(), largestBacklog,
                       ResidentMegabytes(getpid()), longestGapMs});
    longestGapMs = 0;
    largestBacklog = 0;
    if (hold && figures.size() == kHoldAfter) std::this_thread::sleep_for(kHold);
    if (static_cast<double>(figures.size()) >= seconds) QCoreApplication::quit();
  });
  tick.start(kTick);
  QCoreApplication::exec();
  tick.stop();
  sending = false;
  sender.join();

  // What is left drains with the sender stopped; nothing is counted after.
  center.RemoveObserver(token);
  const auto stopped = SteadyClock::now();
  const long long left = backlogNow();
  while (backlogNow() > 0 && SteadyClock::now() - stopped < std::chrono::seconds(60))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const double drainMs =
      std::chrono::duration<double, std::milli>(SteadyClock::now() - stopped).count();

  std::printf("  %s\n", what);
  std::printf("  %4s %10s %10s %10s %10s %10s %9s %8s\n", "s", "sent/s", "taken/s", "handled/s",
              "backlog", "largest", "RSS MiB", "gap ms");
  Second previous;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Second& f = figures[i];
    std::printf("  %4zu %10lld %10lld %10lld %10lld %10lld %9.1f %8.1f\n", i + 1,
                f.sent - previous.sent, f.taken - previous.taken, f.handled - previous.handled,
                f.backlog, f.largestBacklog, f.residentMiB, f.longestGapMs);
    previous = f;
  }
  long long mostBehind = 0;
  double largestMiB = 0;
  for (const Second& f : figures) {
    mostBehind = std::max(mostBehind, f.largestBacklog);
    largestMiB = std::max(largestMiB, f.residentMiB);
  }
  const double addedMiB = figures.size() > 2 ? largestMiB - figures[1].residentMiB : 0;
  const bool flatBacklog = mostBehind <= kBacklogTarget;
  const bool flatMemory = addedMiB <= kFlatMiB;
  std::printf("  largest backlog: %lld messages (target: flat, at most %lld): %s\n", mostBehind,
              kBacklogTarget, flatBacklog ? "met" : "NOT met");
  std::printf(
      "  most memory added after the second second: %.1f MiB (target: flat, at most %.0f MiB): "
      "%s\n",
      addedMiB, kFlatMiB, flatMemory ? "met" : "NOT met");
  std::printf("  at the stop %lld messages waited; the main thread handled them in %.0f ms\n", left,
              drainMs);
  return flatBacklog && flatMemory;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  if (!ParseSecondsOption(argc, argv, "bench_osc_flood [--seconds=S]", seconds)) return 2;
  QCoreApplication app(argc, argv);
  RegisterDeviceMetaTypes();
  SetIsPontrelHost(true);

  Receiver receiver;
  if (!receiver.Start()) {
    std::printf("bench_osc_flood: the receiving side did not start\n");
    return 1;
  }
  std::printf(
      "bench_osc_flood: one sender as fast as loopback allows for %.0f s each, into the receive "
      "thread and the engine on the main thread\n",
      seconds);
  bool flat = Flood("fader values (/fader/1 to /fader/8, a float each)", receiver.Port(),
                    FaderValues(), seconds, false);
  flat = Flood("track names (/track/1/name to /track/8/name, a string each, onto the displays)",
               receiver.Port(), TrackNames(), seconds, false) &&
         flat;
  flat = Flood("fader values, the main thread held for 1 s after the third second", receiver.Port(),
               FaderValues(), seconds, true) &&
         flat;
  std::printf("  all flat: %s\n", flat ? "yes" : "NO");
  receiver.Stop();
  return 0;
}
