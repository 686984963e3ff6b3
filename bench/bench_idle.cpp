// The application at rest, measured from outside as a user's system sees it: the real
// `pontrel` (no surface can exist here) and `pontrel-demo`, the same application with the
// simulated surface plugged in and its console on an empty standard input, each started in a
// fresh home on the offscreen platform, left 4 s to settle, then watched for 10 s: CPU of all its
// threads (from the scheduler's own accounting) and wake-ups of its main thread (its voluntary
// context switches: each is a sleep that ended).
//
// Usage: bench_idle [--seconds=10]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "SecondsOption.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kTargetCpuPercent = 0.2;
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

pid_t Start(const std::string& program, const std::string& home) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const std::string runtime = home + "/runtime";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string out = home + "/output.txt";
  if (FILE* f = std::freopen("/dev/null", "r", stdin)) (void)f;
  if (FILE* f = std::freopen(out.c_str(), "w", stdout)) (void)f;
  if (FILE* f = std::freopen(out.c_str(), "a", stderr)) (void)f;
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

bool Measure(const char* title, const std::string& program, double seconds) {
  char folder[] = "/tmp/pontrel-idle-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  const std::string home = folder;
  mkdir((home + "/runtime").c_str(), 0700);
  const pid_t pid = Start(program, home);
  std::this_thread::sleep_for(kSettle);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != 0) {
    std::printf("  %s: the program ended during start-up (see %s/output.txt)\n", title,
                home.c_str());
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
      "  %-38s CPU %6.3f %% of a core (target <= %.1f %%)   main-thread wake-ups %6.1f /s "
      "(target <= %.0f)  %s\n",
      title, cpuPercent, kTargetCpuPercent, wakeUps, kTargetWakeUps,
      cpuPercent <= kTargetCpuPercent && wakeUps <= kTargetWakeUps ? "met" : "MISSED");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  if (!ParseSecondsOption(argc, argv, "bench_idle [--seconds=10]", seconds)) return 2;
  std::printf("  idle for %.0f s after %lld s of start-up, main window open, offscreen:\n", seconds,
              static_cast<long long>(kSettle.count()));
  std::fflush(stdout);
  bool ok = Measure("pontrel, no surface", PONTREL_PROGRAM, seconds);
  ok = Measure("pontrel-demo, simulated surface", PONTREL_DEMO_PROGRAM, seconds) && ok;
  return ok ? 0 : 1;
}
