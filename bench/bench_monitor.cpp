// The main thread while 1,000 new OSC addresses a second arrive with the monitor window open:
// real datagrams on loopback to the OSC endpoint, the window shown (offscreen) and painting.
// For each number of addresses offered before the measurement (100, 10,000 and 67,000; the
// list keeps at most 10,000), prints the main thread's CPU share and the 99th percentile of the
// delay of a probe posted to the main thread every 5 ms, beside the targets.
//
// Usage: bench_monitor [--seconds=3]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "MonitorList.h"
#include "OSC.h"
#include "OscBytes.h"
#include "PostToMain.h"
#include "SecondsOption.h"
#include "UdpPeer.h"
#include "WinMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kMessagesPerSecond = 1000;
constexpr double kTargetCpuPercent = 10.0;
constexpr double kTargetP99Ms = 20.0;

// CPU time of the calling thread.
std::chrono::nanoseconds ThreadCpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The event loop as the application runs it: asleep until something happens.
void RunEvents(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Figures {
  double cpuPercent = 0;
  double p99Ms = 0;
  double longestMs = 0;
  std::size_t rows = 0;
};

Figures Measure(std::uint16_t port, WinMonitor& window, int offered, double seconds, int round) {
  MonitorList& list = lsMonitorElements();
  list.Clear();
  // The addresses offered before: recorded as the endpoint records them, then shown.
  for (int i = 0; i < offered; ++i)
    list.Record(QStringLiteral("/offered/%1/%2").arg(round).arg(i), QStringLiteral("0.5"));
  window.ScheduleReload();
  RunEvents(std::chrono::milliseconds(300));

  std::atomic<bool> stop{false};
  std::mutex delaysMutex;
  std::vector<double> delaysMs;
  std::thread probe([&] {
    auto next = SteadyClock::now();
    while (!stop.load()) {
      next += std::chrono::milliseconds(5);
      std::this_thread::sleep_until(next);
      const auto posted = SteadyClock::now();
      PostToMain([&, posted] {
        const double ms =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - posted).count();
        std::lock_guard lock(delaysMutex);
        delaysMs.push_back(ms);
      });
    }
  });
  std::thread sender([&] {
    UdpPeer peer;
    const int count = static_cast<int>(seconds * kMessagesPerSecond);
    auto next = SteadyClock::now();
    for (int i = 0; i < count && !stop.load(); ++i) {
      next += std::chrono::microseconds(1'000'000 / kMessagesPerSecond);
      std::this_thread::sleep_until(next);
      peer.SendTo(
          port, OscBytes::Message("/new/" + QByteArray::number(round) + "/" + QByteArray::number(i),
                                  "f", OscBytes::Float32(0.001f * static_cast<float>(i))));
    }
  });

  const auto cpuBefore = ThreadCpu();
  const auto wallBefore = SteadyClock::now();
  RunEvents(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
  const auto cpu = ThreadCpu() - cpuBefore;
  const auto wall = SteadyClock::now() - wallBefore;
  stop = true;
  sender.join();
  probe.join();
  RunEvents(std::chrono::milliseconds(100));

  Figures f;
  f.cpuPercent = 100.0 * std::chrono::duration<double>(cpu).count() /
                 std::chrono::duration<double>(wall).count();
  std::lock_guard lock(delaysMutex);
  std::sort(delaysMs.begin(), delaysMs.end());
  if (!delaysMs.empty()) {
    f.p99Ms = delaysMs[std::min(delaysMs.size() - 1, delaysMs.size() * 99 / 100)];
    f.longestMs = delaysMs.back();
  }
  f.rows = list.Count();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  if (!ParseSecondsOption(argc, argv, "bench_monitor [--seconds=3]", seconds)) return 2;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);

  OSC osc;
  const std::uint16_t port = UdpPeer::FreePort();
  osc.StartListener(port);
  QElapsedTimer waited;
  waited.start();
  while (!(osc.OSCListener && osc.OSCListener->BoundPort() == port) && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!(osc.OSCListener && osc.OSCListener->BoundPort() == port)) {
    std::printf("  the OSC endpoint did not listen on port %u\n", port);
    return 1;
  }

  WinMonitor window;
  window.resize(620, 420);
  window.show();

  std::printf("  %d new OSC addresses/s for %.1f s, monitor window open; main thread:\n",
              kMessagesPerSecond, seconds);
  int round = 0;
  bool met = true;
  for (const int offered : {100, 10'000, 67'000}) {
    const Figures f = Measure(port, window, offered, seconds, round++);
    met = met && f.cpuPercent < kTargetCpuPercent && f.p99Ms < kTargetP99Ms;
    std::printf(
        "    %6d offered: CPU %5.1f %% of a core (target < %.0f %%)   delay p99 %6.1f ms (target "
        "< %.0f ms), longest %6.1f ms   rows at the end %zu\n",
        offered, f.cpuPercent, kTargetCpuPercent, f.p99Ms, kTargetP99Ms, f.longestMs, f.rows);
    std::fflush(stdout);
  }
  std::printf("    targets %s\n", met ? "met" : "MISSED");
  return 0;
}
