// Time from starting `pontrel` to its first window on the screen (the window manager's view:
// the X server's MapNotify of a top-level window), on a private Xvfb, beside a Qt program that
// shows one empty window, measured the same way. The first run in a fresh home copies the
// default presets (the first start of a new user); the later runs find them. Then the same on a
// private session bus with an unlocked GNOME Keyring, where the secret store answers, with the
// time of 20 reads of it (one a preset) made in this process.
//
// Usage: bench_startup [--runs=5]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kTargetLaterMs = 250.0;
constexpr int kSecretReads = 20;

double Ms(SteadyClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A private X server for the whole run.
class PrivateDisplay {
 public:
  // The server of the calling process when it has one (the second pass runs on it).
  bool Start(const char* existing) {
    if (existing != nullptr) {
      name_ = existing;
      return Connect();
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 10'000) <= 0 || read(fds[0], buffer, sizeof buffer - 1) <= 0) {
      close(fds[0]);
      return false;
    }
    close(fds[0]);
    // snprintf rather than string concatenation, which GCC 12 at -O3 takes for an overlap.
    char name[40];
    std::snprintf(name, sizeof name, ":%.*s", static_cast<int>(std::strcspn(buffer, "\n")), buffer);
    name_ = name;
    return Connect();
  }
  bool Connect() {
    connection_ = xcb_connect(name_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    return true;
  }
  ~PrivateDisplay() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }

  // Waits for a top-level window of the client to be mapped; false after the deadline.
  bool WaitForMappedWindow(SteadyClock::time_point deadline) {
    const int fd = xcb_get_file_descriptor(connection_);
    while (SteadyClock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) return true;
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 5);
    }
    return false;
  }
  void DropEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      std::free(event);
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  xcb_connection_t* connection_ = nullptr;
};

// Milliseconds from fork to the first window of program run in home; negative when none came.
double TimeToFirstWindow(PrivateDisplay& display, const char* program, const std::string& home) {
  display.DropEvents();
  std::fflush(stdout);
  const auto start = SteadyClock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    const std::string out = home + "/output.txt";
    if (FILE* f = std::freopen(out.c_str(), "a", stdout)) (void)f;
    if (FILE* f = std::freopen(out.c_str(), "a", stderr)) (void)f;
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool shown = display.WaitForMappedWindow(start + std::chrono::seconds(20));
  const double ms = Ms(SteadyClock::now() - start);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return shown ? ms : -1;
}

std::string FreshHome() {
  char folder[] = "/tmp/pontrel-startup-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  mkdir((std::string(folder) + "/runtime").c_str(), 0700);
  return folder;
}

void Measure(PrivateDisplay& display, int runs) {
  const std::string home = FreshHome();
  const double fresh = TimeToFirstWindow(display, PONTREL_PROGRAM, home);
  std::vector<double> later;
  std::vector<double> bare;
  // Interleaved, so that a change in the machine's load falls on both alike.
  for (int i = 0; i < runs; ++i) {
    later.push_back(TimeToFirstWindow(display, PONTREL_PROGRAM, home));
    bare.push_back(TimeToFirstWindow(display, BARE_QT_WINDOW, home));
  }
  std::system(("rm -rf '" + home + "'").c_str());
  const bool failed = fresh < 0 || std::ranges::any_of(later, [](double v) { return v < 0; }) ||
                      std::ranges::any_of(bare, [](double v) { return v < 0; });
  if (failed) {
    std::printf("    a program showed no window within 20 s\n");
    return;
  }
  const double laterMs = Median(later);
  const double bareMs = Median(bare);
  std::printf("    first run in a fresh home     %7.0f ms\n", fresh);
  std::printf("    later runs (median of %d)      %7.0f ms   target <= %.0f ms  %s\n", runs,
              laterMs, kTargetLaterMs, laterMs <= kTargetLaterMs ? "met" : "MISSED");
  std::printf("    a bare Qt window (median)     %7.0f ms   pontrel / bare %.2f\n", bareMs,
              laterMs / bareMs);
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
  // Xvfb now and then gives up on the display number it picked when another server starts at the
  // same moment: it is tried again.
  std::unique_ptr<PrivateDisplay> display;
  for (int attempt = 0; attempt < 3 && !display; ++attempt) {
    display = std::make_unique<PrivateDisplay>();
    if (!display->Start(withKeyring ? std::getenv("PONTREL_BENCH_DISPLAY") : nullptr))
      display.reset();
  }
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
