// The application at rest, measured from outside as a user's system sees it: the real
// `pontrel` (no surface can exist here) and `pontrel-demo`, the same application with the
// simulated surface plugged in and its console on an empty standard input, each started in a
// fresh home on a private Xvfb, as users run it on a real X server (the offscreen platform hides
// what a repaint costs there), left 4 s after its window maps to settle, then watched: CPU of all
// its threads (from the scheduler's own accounting) and wake-ups of its main thread (its
// voluntary context switches: each is a sleep that ended).
//
// Usage: bench_idle [--seconds=120]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "PrivateDisplay.h"
#include "ProgramInHome.h"
#include "SecondsOption.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr double kTargetCpuPercent = 0.15;
constexpr double kTargetWakeUps = 5.0;
constexpr auto kSettle = std::chrono::seconds(4);

// Nanoseconds on a CPU of every thread of pid.
std::uint64_t CpuNs(pid_t pid) {
  std::uint64_t total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
    std::uint64_t runNs = 0;
    if (in >> runNs) total += runNs;
  }
  closedir(dir);
  return total;
}

std::uint64_t VoluntarySwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stoull(line.substr(24));
  }
  return 0;
}

bool Measure(PrivateDisplay& display, const char* title, const char* program, double seconds) {
  const std::string home = FreshHome("pontrel-idle");
  if (home.empty()) return false;
  display.DropEvents();
  const pid_t pid = StartInHome(program, home, display.Name());
  const bool shown =
      display.WaitForMappedWindow(std::chrono::steady_clock::now() + std::chrono::seconds(20));
  std::this_thread::sleep_for(kSettle);
  int status = 0;
  if (!shown || waitpid(pid, &status, WNOHANG) != 0) {
    std::printf("  %s: %s (see %s/output.txt)\n", title,
                shown ? "the program ended during start-up" : "no window within 20 s",
                home.c_str());
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return false;
  }
  const std::uint64_t cpu0 = CpuNs(pid);
  const std::uint64_t wake0 = VoluntarySwitches(pid);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const std::uint64_t cpu1 = CpuNs(pid);
  const std::uint64_t wake1 = VoluntarySwitches(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  std::system(("rm -rf '" + home + "'").c_str());

  const double cpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / wall;
  const double wakeUps = static_cast<double>(wake1 - wake0) / wall;
  std::printf(
      "  %-38s CPU %6.3f %% of a core (target <= %.2f %%)   main-thread wake-ups %6.1f /s "
      "(target <= %.0f)  %s\n",
      title, cpuPercent, kTargetCpuPercent, wakeUps, kTargetWakeUps,
      cpuPercent <= kTargetCpuPercent && wakeUps <= kTargetWakeUps ? "met" : "MISSED");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 120.0;
  if (!ParseSecondsOption(argc, argv, "bench_idle [--seconds=120]", seconds)) return 2;
  const std::unique_ptr<PrivateDisplay> display = PrivateDisplay::Open(nullptr);
  if (!display) {
    std::printf("  Xvfb did not start; no idle figures\n");
    return 1;
  }
  std::printf("  idle for %.0f s, %lld s after the main window maps, on a private Xvfb:\n", seconds,
              static_cast<long long>(kSettle.count()));
  std::fflush(stdout);
  bool ok = Measure(*display, "pontrel, no surface", PONTREL_PROGRAM, seconds);
  ok = Measure(*display, "pontrel-demo, simulated surface", PONTREL_DEMO_PROGRAM, seconds) && ok;
  return ok ? 0 : 1;
}
