// Latency of a MIDI input report from the transport to the main thread's observers of
// "mvk.EventKeyMidiMessageReceived", through the real HID thread and Qt event loop, with the
// surface simulator injecting reports at a steady rate. Prints the median and 99th percentile
// of the latencies and the CPU time per report: the process's, and the engine's own share (the
// process's less the injecting thread's, which stands in for the surface).
//
// Usage: bench_midi_latency [--seconds=3] [--rate=1000]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored, so one runner can
// start every bench_* program the same way.

#include "DeviceDataPayload.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"
#include "MidiMessage.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "PostToMain.h"
#include "SurfaceSimulator.h"
#include "UserInfoKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Reports sent before the measured ones, so that first-use costs (allocations, page faults,
// the event loop's first wake-up) stay out of the figures.
constexpr int kWarmUpReports = 100;
// The sequence number travels in the two 7-bit data bytes.
constexpr int kMaxReports = 1 << 14;

struct Options {
  double seconds = 3.0;
  int rate = 1000;
};

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    bool parsed = false;
    if (arg.starts_with("--seconds=")) {
      parsed = ParseNumber(arg.substr(10), options.seconds);
    } else if (arg.starts_with("--rate=")) {
      parsed = ParseNumber(arg.substr(7), options.rate);
    }
    if (!parsed) {
      std::fprintf(stderr, "usage: bench_midi_latency [--seconds=S] [--rate=N]\n");
      return false;
    }
  }
  return options.seconds > 0 && options.rate > 0;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

std::int64_t CpuNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t ProcessCpuNs() { return CpuNs(CLOCK_PROCESS_CPUTIME_ID); }
std::int64_t ThreadCpuNs() { return CpuNs(CLOCK_THREAD_CPUTIME_ID); }

QByteArray MidiReport(int sequence) {
  const char bytes[5] = {4, 0, static_cast<char>(0xB0), static_cast<char>((sequence >> 7) & 0x7F),
                         static_cast<char>(sequence & 0x7F)};
  return QByteArray(bytes, 5);
}

double Percentile(const std::vector<std::int64_t>& sorted, double p) {
  const auto rank = static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
  return static_cast<double>(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]) / 1000.0;
}

using Stamps = std::vector<std::atomic<std::int64_t>>;

struct Figures {
  std::vector<std::int64_t> sorted;  // latencies of the measured reports, in ns
  // The same split where the HID thread hands the report to the device's observers.
  std::vector<std::int64_t> toHidThread;
  std::vector<std::int64_t> hidThreadToMain;
  std::int64_t cpuNs = 0;
  std::int64_t injectorCpuNs = 0;  // the stand-in surface's thread, not the engine
  int measured = 0;
  int unexpected = 0;
};

// Injects `total` reports at the given rate through `inject(sequence)` and collects, in the
// main-thread observer, the latency of each from just before its injection. `hidAt`, when
// given, holds the times the HID thread stamped.
Figures Measure(const Options& options, int total, const std::function<void(int sequence)>& inject,
                const Stamps* hidAt = nullptr) {
  Stamps injectedAt(static_cast<std::size_t>(total));
  std::vector<std::int64_t> latencies(static_cast<std::size_t>(total), -1);
  std::vector<std::int64_t> arrivals(static_cast<std::size_t>(total), -1);
  int received = 0;
  Figures figures;
  figures.measured = total - kWarmUpReports;
  const auto token = NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived, [&](const Notification& n) {
        const std::int64_t now = NowNs();
        const auto midi = MidiMessagePayload::MessageOf(n);
        const int sequence = midi ? (midi->Data1() << 7) | midi->Data2() : -1;
        if (sequence < 0 || sequence >= total) {
          ++figures.unexpected;
          return;
        }
        const auto index = static_cast<std::size_t>(sequence);
        latencies[index] = now - injectedAt[index].load(std::memory_order_acquire);
        arrivals[index] = now;
        if (++received == total) QCoreApplication::quit();
      });

  // A report that never arrives must not keep the program waiting for ever.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.callOnTimeout(&QCoreApplication::quit);
  deadline.start(static_cast<int>(options.seconds * 1000) + kWarmUpReports + 5000);

  std::int64_t cpuStart = 0;
  std::int64_t injectorCpuStart = 0;
  std::int64_t injectorCpuEnd = 0;
  std::thread injector([&] {
    const auto period = std::chrono::nanoseconds(1'000'000'000 / options.rate);
    const auto start = SteadyClock::now();
    for (int i = 0; i < total; ++i) {
      if (i == kWarmUpReports) {
        cpuStart = ProcessCpuNs();
        injectorCpuStart = ThreadCpuNs();
      }
      std::this_thread::sleep_until(start + i * period);
      injectedAt[static_cast<std::size_t>(i)].store(NowNs(), std::memory_order_release);
      inject(i);
    }
    injectorCpuEnd = ThreadCpuNs();
  });
  QCoreApplication::exec();
  const std::int64_t cpuEnd = ProcessCpuNs();
  injector.join();
  deadline.stop();
  NotificationCenter::Default().RemoveObserver(token);

  for (int i = kWarmUpReports; i < total; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (latencies[index] < 0) continue;
    figures.sorted.push_back(latencies[index]);
    if (hidAt != nullptr) {
      const std::int64_t atHid = (*hidAt)[index].load(std::memory_order_acquire);
      figures.toHidThread.push_back(atHid - injectedAt[index].load());
      figures.hidThreadToMain.push_back(arrivals[index] - atHid);
    }
  }
  for (auto* v : {&figures.sorted, &figures.toHidThread, &figures.hidThreadToMain})
    std::sort(v->begin(), v->end());
  figures.cpuNs = cpuEnd - cpuStart;
  figures.injectorCpuNs = injectorCpuEnd - injectorCpuStart;
  return figures;
}

// Prints the figures; false when a report was lost or garbled.
bool Print(const Figures& f) {
  const int lost = f.measured - static_cast<int>(f.sorted.size());
  if (f.sorted.empty()) {
    std::printf("  no report arrived\n");
    return false;
  }
  std::printf("  latency median  %9.1f us\n", Percentile(f.sorted, 0.50));
  std::printf("  latency p90     %9.1f us\n", Percentile(f.sorted, 0.90));
  std::printf("  latency p99     %9.1f us\n", Percentile(f.sorted, 0.99));
  std::printf("  latency max     %9.1f us\n", static_cast<double>(f.sorted.back()) / 1000.0);
  std::printf("  CPU per report  %9.1f us  (process CPU time / reports)\n",
              static_cast<double>(f.cpuNs) / 1000.0 / f.measured);
  std::printf("  engine CPU      %9.1f us  (less the injecting thread's %.1f us)\n",
              static_cast<double>(f.cpuNs - f.injectorCpuNs) / 1000.0 / f.measured,
              static_cast<double>(f.injectorCpuNs) / 1000.0 / f.measured);
  if (!f.toHidThread.empty()) {
    std::printf("  of which transport to HID-thread observer: median %.1f us, p99 %.1f us\n",
                Percentile(f.toHidThread, 0.50), Percentile(f.toHidThread, 0.99));
    std::printf("  of which HID thread to main-thread observer: median %.1f us, p99 %.1f us\n",
                Percentile(f.hidThreadToMain, 0.50), Percentile(f.hidThreadToMain, 0.99));
  }
  if (lost > 0 || f.unexpected > 0) {
    std::printf("  %d reports lost, %d unexpected\n", lost, f.unexpected);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  const int measured = static_cast<int>(options.seconds * options.rate);
  const int total = kWarmUpReports + measured;
  if (measured < 1 || total > kMaxReports) {
    std::fprintf(stderr, "bench_midi_latency: between 1 and %d reports, please\n",
                 kMaxReports - kWarmUpReports);
    return 2;
  }

  QCoreApplication app(argc, argv);
  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();

  // Stamps each report where the HID thread posts it to the device's observers. Registered
  // before the device exists, so it runs before the device's own observer.
  Stamps hidAt(static_cast<std::size_t>(total));
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyDeviceDataReceived, [&](const Notification& n) {
        const std::int64_t now = NowNs();
        const QByteArray r = DeviceDataPayload::ReportOf(n).value_or(QByteArray());
        if (r.size() < 5 || r[0] != 4) return;
        const int sequence =
            (static_cast<std::uint8_t>(r[3]) << 7) | static_cast<std::uint8_t>(r[4]);
        if (sequence < total)
          hidAt[static_cast<std::size_t>(sequence)].store(now, std::memory_order_release);
      });

  SurfaceSimulator sim;
  sim.InstallAsDefaultTransport();
  sim.SetRecordFrames(false);
  Orvane device;
  sim.Attach();
  QElapsedTimer waited;
  waited.start();
  while (!device.IsAttached() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!device.IsAttached()) {
    std::fprintf(stderr, "bench_midi_latency: the simulated surface did not attach\n");
    return 1;
  }
  device.SetMidiAppInputDisabled(false);

  std::printf(
      "MIDI input report, injected into the transport, to the main-thread observer of "
      "\"%s\":\n  %d reports at %d/s after %d warm-up reports\n",
      qPrintable(DeviceEvents::EventKeyMidiMessageReceived), measured, options.rate,
      kWarmUpReports);
  std::fflush(stdout);
  const Figures full = Measure(
      options, total, [&](int sequence) { sim.InjectReport(MidiReport(sequence)); }, &hidAt);
  const bool fullOk = Print(full);

  // The floor under the figure above on this machine: the same notification posted from the
  // injecting thread through PostToMain, without the transport, the HID thread and the decoder.
  std::printf(
      "For comparison, the main-thread hand-off alone (PostToMain from the injecting "
      "thread, then the same post):\n");
  std::fflush(stdout);
  const Figures floor = Measure(options, total, [](int sequence) {
    auto midi = std::make_shared<MidiMessage>();
    midi->SetData1((sequence >> 7) & 0x7F);
    midi->SetData2(sequence & 0x7F);
    PostToMain([midi = std::move(midi)] {
      NotificationCenter::Default().Post(DeviceEvents::EventKeyMidiMessageReceived,
                                         {{UserInfoKeys::Msg, QVariant::fromValue(midi)}});
    });
  });
  const bool floorOk = Print(floor);
  if (fullOk && floorOk) {
    std::printf("  ratio of medians (full / hand-off)  %.2f\n",
                Percentile(full.sorted, 0.50) / Percentile(floor.sorted, 0.50));
  }
  return fullOk && floorOk ? 0 : 1;
}
