// Time from starting `pontrel` to its first window on the screen (the window manager's view:
// the X server's MapNotify of a top-level window), on a private Xvfb, beside a Qt program that
// shows one empty window, measured the same way, and the resident memory of each 2 s after its
// window maps (the presets are read by then). The first run in a fresh home copies the
// default presets (the first start of a new user); the later runs find them. Then the same on a
// private session bus with an unlocked GNOME Keyring, where the secret store answers, with the
// time of 20 reads of it (one a preset) made in this process.
//
// Usage: bench_startup [--runs=5]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "KeychainCredentialStore.h"
#include "PrivateDisplay.h"
#include "ProgramInHome.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kTargetLaterMs = 250.0;
constexpr double kTargetResidentMb = 72.0;
constexpr auto kSettleForMemory = std::chrono::seconds(2);
constexpr int kSecretReads = 20;

double Ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A run of a program: milliseconds from fork to its first window (negative when none came in
// 20 s), and its resident memory a while after.
struct Run {
  double ms = -1;
  double residentMb = -1;
};

Run FirstWindow(PrivateDisplay& display, const char* program, const std::string& home) {
  display.DropEvents();
  const auto start = SteadyClock::now();
  const pid_t pid = StartInHome(program, home, display.Name());
  Run run;
  if (display.WaitForMappedWindow(start + std::chrono::seconds(20))) {
    run.ms = Ms(SteadyClock::now() - start);
    // What the program keeps once it has settled: the presets are read after the first paint.
    std::this_thread::sleep_for(kSettleForMemory);
    run.residentMb = ResidentMegabytes(pid);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return run;
}

void Measure(PrivateDisplay& display, int runs) {
  const std::string home = FreshHome("pontrel-startup");
  const Run fresh = FirstWindow(display, PONTREL_PROGRAM, home);
  std::vector<Run> later;
  std::vector<Run> bare;
  // Interleaved, so that a change in the machine's load falls on both alike.
  for (int i = 0; i < runs; ++i) {
    later.push_back(FirstWindow(display, PONTREL_PROGRAM, home));
    bare.push_back(FirstWindow(display, BARE_QT_WINDOW, home));
  }
  std::system(("rm -rf '" + home + "'").c_str());
  const auto failed = [](const Run& r) { return r.ms < 0 || r.residentMb < 0; };
  if (failed(fresh) || std::ranges::any_of(later, failed) || std::ranges::any_of(bare, failed)) {
    std::printf("    a program showed no window within 20 s\n");
    return;
  }
  const auto median = [](const std::vector<Run>& v, double Run::*figure) {
    std::vector<double> values;
    for (const Run& r : v)
      values.push_back(r.*figure);
    return Median(values);
  };
  const double laterMs = median(later, &Run::ms);
  const double bareMs = median(bare, &Run::ms);
  const double laterMb = median(later, &Run::residentMb);
  const double bareMb = median(bare, &Run::residentMb);
  std::printf("    first run in a fresh home     %7.0f ms\n", fresh.ms);
  std::printf("    later runs (median of %d)      %7.0f ms   target <= %.0f ms  %s\n", runs,
              laterMs, kTargetLaterMs, laterMs <= kTargetLaterMs ? "met" : "MISSED");
  std::printf("    a bare Qt window (median)     %7.0f ms   pontrel / bare %.2f\n", bareMs,
              laterMs / bareMs);
  std::printf(
      "    resident %.0f s after the window maps (median): pontrel %.1f MB   target <= %.0f MB"
      "  %s;  bare Qt window %.1f MB\n",
      std::chrono::duration<double>(kSettleForMemory).count(), laterMb, kTargetResidentMb,
      laterMb <= kTargetResidentMb ? "met" : "MISSED", bareMb);
  std::fflush(stdout);
}

// With the secret service of the private bus: what reading a stored password of every preset
// costs, with nothing stored and with all stored.
void MeasureSecretReads() {
  int argc = 1;
  char name[] = "bench_startup";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  KeychainCredentialStore store(QStringLiteral("pontrel-bench"));
  const auto readAll = [&] {
    const auto start = SteadyClock::now();
    for (int i = 0; i < kSecretReads; ++i) {
      QString secret;
      store.Read(QStringLiteral("bench-preset-%1").arg(i), secret);
    }
    return Ms(SteadyClock::now() - start);
  };
  const double absent = readAll();
  // Writes answer from the event loop, in the order made: the last answer ends them all.
  QEventLoop written;
  for (int i = 0; i < kSecretReads; ++i) {
    store.Write(QStringLiteral("bench-preset-%1").arg(i), QStringLiteral("secret"), nullptr,
                [&, last = i == kSecretReads - 1](CredentialStore::Result) {
                  if (last) written.quit();
                });
  }
  written.exec();
  const double present = readAll();
  std::printf(
      "    %d secret-store reads           %7.0f ms with nothing stored, %.0f ms with all "
      "stored\n",
      kSecretReads, absent, present);
  std::fflush(stdout);
}

bool ParseRuns(int argc, char** argv, int& runs, bool& withKeyring) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    if (arg == "--with-keyring") {
      withKeyring = true;
      continue;
    }
    if (!arg.starts_with("--runs=") ||
        std::from_chars(arg.data() + 7, arg.data() + arg.size(), runs).ec != std::errc() ||
        runs < 1) {
      std::fprintf(stderr, "usage: bench_startup [--runs=5]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool withKeyring = false;
  if (!ParseRuns(argc, argv, runs, withKeyring)) return 2;
  const std::unique_ptr<PrivateDisplay> display =
      PrivateDisplay::Open(withKeyring ? std::getenv("PONTREL_BENCH_DISPLAY") : nullptr);
  if (!display) {
    std::printf("  Xvfb did not start; no start-up figures\n");
    return 1;
  }
  if (withKeyring) {
    std::printf("  on a private session bus with an unlocked GNOME Keyring:\n");
    MeasureSecretReads();
    Measure(*display, runs);
    return 0;
  }
  std::printf("  start to the first window on a private Xvfb, without a session bus:\n");
  Measure(*display, runs);
  std::fflush(stdout);
  // The same again where the secret store answers.
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
  const std::string runsArg = "--runs=" + std::to_string(runs);
  std::string command = "PONTREL_BENCH_DISPLAY=";
  command.append(display->Name()).append(" ").append(WITH_SECRET_SERVICE).append(" ");
  command.append(self).append(" --with-keyring ").append(runsArg);
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
