// How long the main thread's timers wait while other threads flood it with posts: two threads
// post small functions to the main thread as fast as it takes them (a backlog of 50,000 kept
// waiting all the time), while a 10 ms timer on the main thread notes the gap between its
// ticks. Prints the longest and the 99th-percentile gap beside the target, the turns of the
// event loop and how many posted functions ran meanwhile. Two rounds: at normal priority, which
// on a loaded machine adds the scheduler's own delays, and at real-time priority where the
// system allows it, which leaves only the program's.
//
// Usage: bench_post_flood [--seconds=2]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "PostToMain.h"
#include "SecondsOption.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kPosters = 2;
constexpr int kMaxBacklog = 50'000;
constexpr auto kTimerInterval = std::chrono::milliseconds(10);
constexpr double kTargetGapMs = 20.0;

// A little work per function, as a received message's hand-off does.
std::uint64_t Work(std::uint64_t x) {
  for (int i = 0; i < 64; ++i)
    x = x * 6364136223846793005u + 1442695040888963407u;
  return x;
}

double Ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One round of the flood; the posting threads take the calling thread's scheduling policy.
void Round(const char* title, double seconds) {
  std::atomic<bool> stop{false};
  std::atomic<int> backlog{0};
  std::atomic<std::uint64_t> ran{0};
  std::uint64_t sink = 0;

  std::vector<double> gapsMs;
  SteadyClock::time_point lastTick{};
  std::size_t ticks = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(kTimerInterval);
  ticker.callOnTimeout([&] {
    const auto now = SteadyClock::now();
    if (stop.load()) return;
    gapsMs.push_back(Ms(now - lastTick));
    lastTick = now;
    ++ticks;
  });
  // Each turn of the event loop starts with awake().
  std::uint64_t turns = 0;
  const auto connection = QObject::connect(QCoreApplication::eventDispatcher(),
                                           &QAbstractEventDispatcher::awake, [&] { ++turns; });

  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        if (backlog.load(std::memory_order_relaxed) >= kMaxBacklog) {
          // The backlog drops by a few hundred at most meanwhile. Yielding in a loop would keep the
          // poster's core busy all the time, and at real-time priority the kernel's throttling
          // (95% of each second) then halts the process's real-time threads for up to 50 ms:
          // the benchmark's delay, not the program's.
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          continue;
        }
        backlog.fetch_add(1, std::memory_order_relaxed);
        PostToMain([&] {
          sink = Work(sink);
          ran.fetch_add(1, std::memory_order_relaxed);
          backlog.fetch_sub(1, std::memory_order_relaxed);
        });
      }
    });
  }
  // Ends the flood from outside the event loop: a starved loop would never run a timer that
  // ended it.
  SteadyClock::time_point stoppedAt{};
  lastTick = SteadyClock::now();
  ticker.start();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stoppedAt = SteadyClock::now();
    stop = true;
  });
  while (!stop.load() || backlog.load() > 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  stopper.join();
  for (auto& t : posters)
    t.join();
  QObject::disconnect(connection);
  // A timer starved to the end waited from its last tick until the flood ended.
  if (stoppedAt > lastTick) gapsMs.push_back(Ms(stoppedAt - lastTick));

  if (gapsMs.empty()) gapsMs.push_back(0);
  std::sort(gapsMs.begin(), gapsMs.end());
  const double longest = gapsMs.back();
  const double p99 = gapsMs[std::min(gapsMs.size() - 1, gapsMs.size() * 99 / 100)];
  std::printf("  %s: %d posting threads, backlog kept at %d, %.1f s\n", title, kPosters,
              kMaxBacklog, seconds);
  std::printf("    posted functions run                    %10.0f /s\n",
              static_cast<double>(ran.load()) / seconds);
  std::printf("    turns of the event loop                 %10.0f /s\n",
              static_cast<double>(turns) / seconds);
  std::printf("    ticks of the 10 ms timer                %10zu (%.0f without the flood)\n", ticks,
              seconds * 100);
  std::printf("    p99 gap between ticks                   %10.1f ms\n", p99);
  std::printf("    longest gap between ticks               %10.1f ms   target <= %.0f ms  %s\n",
              longest, kTargetGapMs, longest <= kTargetGapMs ? "met" : "MISSED");
  std::fflush(stdout);
  if (sink == 42) std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2.0;
  if (!ParseSecondsOption(argc, argv, "bench_post_flood [--seconds=2]", seconds)) return 2;
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QCoreApplication app(qtArgc, qtArgv);

  Round("normal priority", seconds);
  sched_param param{};
  param.sched_priority = 10;
  if (sched_setscheduler(0, SCHED_FIFO, &param) == 0) {
    Round("real-time priority (SCHED_FIFO)", seconds);
  } else {
    std::printf("  real-time priority not permitted here; that round is left out\n");
  }
  return 0;
}
