// How long the main thread is held when the surface takes its reports slowly: the simulated
// surface takes each report only after a delay (1 ms, 10 ms), as one that stalls the bus would,
// and the Orvane switches its encoder layer (the new layer's 64 rings and 64 displays) and
// takes a burst of feedback (all 64 faders moved). For each it prints how long the call held
// the calling thread and how long until the surface had the last report, medians of three runs,
// beside the 16 ms of one frame at 60 frames per second. Then a sustained feed, one fader moved
// 2,000 times a second for 5 s on the surface that takes a report each 1 ms (faster than it
// takes them): how many reports the surface still had to take when the feed stopped, and how
// long until its last one, beside a target of 50 ms. Then the surface unplugged while the feed
// goes on (faders, a ring and a display line, 3,000 values a second for 10 s) with the watchdog
// ticking once a second: how many reports the queue holds and how much memory the process added,
// beside the target that both stay flat. Last, the time a sender spends per value while 16 or
// 1,024 controls wait behind a surface that takes nothing.
//
// Usage: bench_stalled_surface
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored, so one runner can
// start every bench_* program the same way.

#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"
#include "LedRingElement.h"
#include "Orvane.h"
#include "SurfaceSimulator.h"
#include "TalvexF.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRuns = 3;
constexpr double kFrameMs = 16.0;
constexpr double kFeedTargetMs = 50.0;
// The unplugged feed: a value each third of a millisecond, one in ten a display line of three
// reports, so 3,600 reports a second; the watchdog ticks once a second, one interval after the
// last tick ended, so a tick's worth is a little more than that.
constexpr int kUnpluggedValuesPerMs = 3;
constexpr std::chrono::seconds kUnpluggedFeed{10};
constexpr double kReportsPerValue = (8 + 1 + 3) / 10.0;
constexpr double kTickWorth = kUnpluggedValuesPerMs * 1000 * kReportsPerValue * 1.5;
// Memory added after the first two seconds that still counts as flat.
constexpr double kFlatMiB = 1.0;

struct Figures {
  double heldMs = 0;
  double doneMs = 0;
  std::size_t reports = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // "VmRSS:    86528 kB"
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  }
  return -1;
}

struct UnpluggedFigures {
  std::size_t maxHeld = 0;
  std::size_t endHeld = 0;
  double residentAt2sMiB = 0;
  double residentEndMiB = 0;
  double residentStartMiB = 0;
};

class StalledSurfaceRig {
 public:
  StalledSurfaceRig() {
    sim_.SetResponder(nullptr);
    sim_.InstallAsDefaultTransport();
    sim_.Attach();
  }

  // A fresh Orvane on a surface that takes each report after delay from the start, attached
  // and in Pontrel mode, its displays and rings set up.
  bool Open(std::chrono::microseconds delay) {
    device_.reset();
    sim_.SetWriteDelay(delay);
    device_ = std::make_unique<Orvane>();
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (!device_->IsAttached()) {
      if (SteadyClock::now() > deadline) return false;
      QThread::msleep(1);
    }
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    device_->ResetDevice();
    return device_->IsInPontrelMode();
  }

  // Runs act; held is the time act took on this thread, done the time until the surface had
  // every report act queued.
  Figures Measure(const std::function<void()>& act) {
    WaitQuiet();
    sim_.ClearFrames();
    const auto start = SteadyClock::now();
    act();
    const auto returned = SteadyClock::now();
    WaitQuiet();
    Figures f;
    f.heldMs = Milliseconds(returned - start).count();
    f.doneMs = Milliseconds(lastChange_ - start).count();
    f.reports = sim_.FrameCount();
    return f;
  }

  // Feeds fader 1 of the first unit a new position every period for duration; returns how many
  // reports the surface took after the feed stopped and how long until the last of them.
  Figures Feed(std::chrono::microseconds period, std::chrono::seconds duration) {
    WaitQuiet();
    sim_.ClearFrames();
    const auto& unit = device_->Extensions().front();
    const auto start = SteadyClock::now();
    auto next = start;
    for (int i = 0; next - start < duration; ++i) {
      unit->SetFaderPosition(1, i % 4096);
      next += period;
      std::this_thread::sleep_until(next);
    }
    const auto stopped = SteadyClock::now();
    const std::size_t atStop = sim_.FrameCount();
    WaitQuiet();
    Figures f;
    f.heldMs = Milliseconds(stopped - start).count();
    f.doneMs = std::max(0.0, Milliseconds(lastChange_ - stopped).count());
    f.reports = sim_.FrameCount() - atStop;
    return f;
  }

  // The surface unplugged, the watchdog running on this thread's event loop, while a feed of
  // faders, a ring and a display line goes on; the surface is plugged in again after.
  UnpluggedFigures FeedUnplugged() {
    UnpluggedFigures f;
    sim_.Detach();
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (device_->IsAttached() && SteadyClock::now() < deadline)
      QThread::msleep(1);
    QCoreApplication::processEvents();
    const auto& unit = device_->Extensions().front();
    auto ring = std::make_shared<LedRingElement>(
        LedRingElement::Element{.InternalID = 20, .Anchestor = unit.get(), .HasLedRing = true});
    unit->SetCurrentlyActiveEncoders({ring});
    device_->ActivateDevice();
    f.residentStartMiB = ResidentMiB();
    const auto start = SteadyClock::now();
    auto next = start;
    for (int i = 0; next - start < kUnpluggedFeed;) {
      for (int k = 0; k < kUnpluggedValuesPerMs; ++k, ++i) {
        const int round = i / 10;
        if (const int slot = i % 10; slot < 8) {
          unit->SetFaderPosition(slot + 1, round % 4096);
        } else if (slot == 8) {
          ring->SetCurrentValue((round % 127 + 1) / 127.0);
        } else {
          unit->SendDisplayText(QStringLiteral("Track %1").arg(round), 1, 0);
        }
      }
      QCoreApplication::processEvents();  // the watchdog's ticks
      f.maxHeld = std::max(f.maxHeld, device_->SendBufferSize());
      if (f.residentAt2sMiB == 0 && next - start >= std::chrono::seconds(2))
        f.residentAt2sMiB = ResidentMiB();
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
    f.endHeld = device_->SendBufferSize();
    f.residentEndMiB = ResidentMiB();
    device_->DeactivateDevice();
    sim_.Attach();
    return f;
  }

  // A surface that takes nothing, with a value of each of `controls` controls waiting: the time
  // a sender spends per further value, each taking a waiting one's place, in ns (-1 when the
  // queue did not end at one value per control).
  double NsPerValueWhileWaiting(int controls, int values) {
    sim_.HoldWrites(true);
    device_->SendRaw(QByteArray(1, '\x01'));  // the writer takes it and waits on the surface
    const auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (device_->SendBufferSize() != 0 && SteadyClock::now() < deadline)
      QThread::msleep(1);
    // Pitch bends of 16 channels on as many cables as it takes: one control each.
    const auto send = [&](int control, int value) {
      device_->SendMidi(MidiMessageType::pitchBend, value, 0, control % 16, control / 16);
    };
    for (int c = 0; c < controls; ++c)
      send(c, 0);
    const auto start = SteadyClock::now();
    for (int i = 0; i < values; ++i)
      send(i % controls, (i / controls + 1) % 16384);
    const double ns = std::chrono::duration<double, std::nano>(SteadyClock::now() - start).count();
    const bool held = device_->SendBufferSize() == static_cast<std::size_t>(controls);
    sim_.HoldWrites(false);
    WaitQuiet();
    return held ? ns / values : -1;
  }

  Orvane& Device() { return *device_; }

 private:
  // Until no report has arrived for 100 ms longer than a report takes.
  void WaitQuiet() {
    std::size_t count = sim_.FrameCount();
    lastChange_ = SteadyClock::now();
    while (SteadyClock::now() - lastChange_ < std::chrono::milliseconds(150)) {
      QThread::msleep(2);
      const std::size_t now = sim_.FrameCount();
      if (now != count) {
        count = now;
        lastChange_ = SteadyClock::now();
      }
    }
  }

  SurfaceSimulator sim_;
  std::unique_ptr<Orvane> device_;
  SteadyClock::time_point lastChange_;
};

void Print(const char* what, std::chrono::milliseconds delay, const std::vector<Figures>& runs) {
  std::vector<double> held, done;
  for (const Figures& f : runs) {
    held.push_back(f.heldMs);
    done.push_back(f.doneMs);
  }
  const double heldMedian = Median(held);
  std::printf(
      "  %-14s delay %2lld ms: %4zu reports, main thread held %8.2f ms (%s one frame), "
      "surface done after %8.2f ms\n",
      what, static_cast<long long>(delay.count()), runs.front().reports, heldMedian,
      heldMedian > kFrameMs ? "more than" : "within", Median(done));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterDeviceMetaTypes();
  SetIsPontrelHost(true);
  StalledSurfaceRig rig;
  std::printf(
      "bench_stalled_surface: a surface that takes each report after a delay; medians "
      "of %d runs, one frame = %.0f ms\n",
      kRuns, kFrameMs);
  const EncoderAssignmentMode layers[] = {EncoderAssignmentMode::Pan, EncoderAssignmentMode::EQ};
  int next = 0;
  int position = 0;
  for (const auto delay : {std::chrono::milliseconds(1), std::chrono::milliseconds(10)}) {
    if (!rig.Open(delay)) {
      std::printf("bench_stalled_surface: the simulated surface did not attach\n");
      return 1;
    }
    std::vector<Figures> switches, bursts;
    for (int run = 0; run < kRuns; ++run) {
      switches.push_back(
          rig.Measure([&] { rig.Device().SetEncoderAssignmentMode(layers[next++ % 2]); }));
      position = position == 1000 ? 3000 : 1000;
      bursts.push_back(rig.Measure([&] {
        for (const auto& unit : rig.Device().Extensions()) {
          for (int fader = 1; fader <= 8; ++fader)
            unit->SetFaderPosition(fader, position);
        }
      }));
    }
    Print("layer switch", delay, switches);
    Print("feedback burst", delay, bursts);
  }

  if (!rig.Open(std::chrono::milliseconds(1))) {
    std::printf("bench_stalled_surface: the simulated surface did not attach\n");
    return 1;
  }
  std::vector<double> behind, last;
  for (int run = 0; run < kRuns; ++run) {
    const Figures f = rig.Feed(std::chrono::microseconds(500), std::chrono::seconds(5));
    behind.push_back(static_cast<double>(f.reports));
    last.push_back(f.doneMs);
    std::printf(
        "  sustained feed run %d: %.0f ms of feed, %zu reports taken after it stopped, "
        "last one %.2f ms after it\n",
        run + 1, f.heldMs, f.reports, f.doneMs);
  }
  const double lastMedian = Median(last);
  std::printf(
      "  sustained feed, 2,000 values/s for 5 s, delay 1 ms: %.0f reports behind when the feed "
      "stopped, last report %.2f ms after it (target < %.0f ms: %s)\n",
      Median(behind), lastMedian, kFeedTargetMs, lastMedian < kFeedTargetMs ? "met" : "MISSED");

  if (!rig.Open(std::chrono::milliseconds(1))) {
    std::printf("bench_stalled_surface: the simulated surface did not attach\n");
    return 1;
  }
  const UnpluggedFigures u = rig.FeedUnplugged();
  const double added = u.residentEndMiB - u.residentAt2sMiB;
  const bool flat = static_cast<double>(u.maxHeld) <= kTickWorth && added <= kFlatMiB;
  std::printf(
      "  unplugged, %d values/s for %lld s, watchdog ticking: at most %zu reports held, %zu at the "
      "end (a tick's worth: %.0f); resident %.1f MiB at the start, %.1f after 2 s, %.1f at the "
      "end: %+.1f MiB after 2 s (target flat, <= %.0f reports and <= %.1f MiB: %s)\n",
      kUnpluggedValuesPerMs * 1000, static_cast<long long>(kUnpluggedFeed.count()), u.maxHeld,
      u.endHeld, kTickWorth, u.residentStartMiB, u.residentAt2sMiB, u.residentEndMiB, added,
      kTickWorth, kFlatMiB, flat ? "met" : "MISSED");

  if (!rig.Open(std::chrono::milliseconds(1))) {
    std::printf("bench_stalled_surface: the simulated surface did not attach\n");
    return 1;
  }
  for (const int controls : {16, 1024}) {
    std::vector<double> ns;
    for (int run = 0; run < kRuns; ++run)
      ns.push_back(rig.NsPerValueWhileWaiting(controls, 200'000));
    std::printf(
        "  %4d controls waiting on a surface that takes nothing: %.0f ns per value (median of "
        "%d runs; -1: the queue did not hold one report per control)\n",
        controls, Median(ns), kRuns);
  }
  return 0;
}
