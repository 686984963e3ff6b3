// The application's whole job, measured end to end beside two bare programs of its kind in the
// same run:
// - surface to network: a MIDI input report read from the surface's node by the real HID
//   thread (LinuxHidTransport's poll() loop on a socketpair, as on /dev/hidrawN), to the OSC
//   datagram the engine sends, read from a UDP socket;
// - network to surface: an OSC datagram sent to the engine's receive port, to the HID output
//   report written to the node.
// Each is compared with a bare program of the same shape (a thread blocked in poll() reads the
// input and posts it to the Qt main thread, which sends the datagram or hands the LED report to
// a writer thread, since a hidraw write() blocks for a bus transfer; liblo serialises or decodes
// the OSC message), with the same program writing the LED report on its main thread (for
// reference: what the hand-off to the writer costs) and with a bare single-threaded forwarder
// (the limit); all read and write with the same system calls. One message in flight at a time;
// the programs take turns in short rounds, in an order that rotates, so the machine's other work
// weighs on all alike.
// Then the same under real-time priority, the instructions per event under callgrind (which
// counts the same whatever else the machine does; each program in a process of its own, a bare
// one without the application beside it), the CPU time per event under a load of 1,000
// reports per second in and 1,000 values per second out, and the send queue's drain of a
// backlog.
//
// Usage: bench_actions [--count=N] [--seconds=S] [--no-callgrind]; Google Benchmark's flags are
// accepted and ignored.

#include "BareBridge.h"
#include "DeviceMetaTypes.h"
#include "InlineTransport.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "LatencyFigures.h"
#include "MidiMessageType.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "SocketHidDiscovery.h"
#include "StandInSurface.h"
#include "UdpPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PONTREL_HAS_CALLGRIND 1
#endif

#include <dirent.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Targets: each figure of ours against the bare program of the same shape.
constexpr double kLatencyTarget = 1.15;
// Instructions per event, each way and on each dispatcher, against the same-shape program with
// a writer thread.
constexpr double kInstructionsRatioTarget = 1.5;
constexpr double kCpuTarget = 1.1;
// A backlog drains in linear time when a message of 10,000 costs what one of 100 does.
constexpr double kBacklogTarget = 1.2;

constexpr int kWarmUp = 300;
constexpr int kRounds = 20;
constexpr int kPlayNote = BareBridge::kPlayNote;
constexpr int kPlayLed = BareBridge::kPlayLed;
// The surface's MIDI report of a Play press, on cable 0.
constexpr std::uint8_t kPressReport[] = {4, 0, 0x90, kPlayNote, 2};
constexpr int kWaitMs = 2000;

enum Program { kOurs, kShapeWriter, kShapeInline, kSingle, kProgramCount };
template <typename T>
using PerProgram = std::array<T, kProgramCount>;
constexpr PerProgram<const char*> kProgramNames = {"ours", "shape-writer", "shape-inline",
                                                   "single"};
constexpr PerProgram<const char*> kProgramLabels = {"ours", "bare, same shape, writer thread",
                                                    "bare, same shape, writing inline",
                                                    "bare, single thread (the limit)"};
// The two comparisons printed: ours against each same-shape program.
constexpr const char* kVsWriter = "ours / same shape with a writer thread (target)";
constexpr const char* kVsInline = "ours / same shape writing inline (for reference)";

struct Options {
  int count = 4000;
  double seconds = 6;
  bool callgrind = true;
  // Set in the child that runs under callgrind: the program to count.
  std::optional<Program> counted;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    const auto number = [&](std::string_view text, auto& out) {
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
      return error == std::errc() && end == text.data() + text.size();
    };
    bool ok = true;
    if (arg.starts_with("--count=")) {
      ok = number(arg.substr(8), options.count);
    } else if (arg.starts_with("--seconds=")) {
      ok = number(arg.substr(10), options.seconds);
    } else if (arg == "--no-callgrind") {
      options.callgrind = false;
    } else if (arg.starts_with("--counted=")) {
      const auto name = arg.substr(10);
      const auto it = std::find(kProgramNames.begin(), kProgramNames.end(), name);
      ok = it != kProgramNames.end();
      if (ok) options.counted = static_cast<Program>(it - kProgramNames.begin());
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "usage: bench_actions [--count=N] [--seconds=S] [--no-callgrind]\n");
      return false;
    }
  }
  return options.count > 0 && options.seconds > 0;
}

std::int64_t CpuNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return "unknown";
  return file.readLine().trimmed().toStdString();
}

// Runs measure on a thread of its own while this (main) thread runs the Qt event loop.
bool WithEventLoop(const std::function<bool()>& measure) {
  bool ok = false;
  std::thread worker([&] {
    ok = measure();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  QCoreApplication::exec();
  worker.join();
  return ok;
}

bool WaitOnMain(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The application as it runs: the Orvane behind its HID thread on a stand-in node, in Pontrel
// mode, and the engine with a preset whose Play key sends "/play 1" and whose LED follows what
// arrives for "/play".
class Application {
 public:
  bool Start() {
    SocketHidDiscovery::InstallTransport(
        surface_.HostFd(), {QStringLiteral("QSIM00000001"), QStringLiteral("Orvane")});
    device_ = std::make_unique<Orvane>();
    SetHidTransportFactory({});
    if (!WaitOnMain([&] { return device_->IsAttached(); })) return false;
    // The status frame of a surface in Pontrel mode on layer 1.
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    device_->SetMidiAppInputDisabled(false);

    auto preset = std::make_shared<PresetElementPontrel>();
    for (const auto& key : preset->KeysTransport) {
      if (key->ElementType != KeyElementType::Knob || key->ID != kPlayNote) continue;
      key->SetOperatingMode(KeyElementOperatingMode::OSC);
      key->SetOSCPath(QStringLiteral("/play"));
      key->ValueOnValue = QStringLiteral("1");
      break;
    }
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);

    engine_ = std::make_unique<PontrelEngine>(device_.get());
    engine_->SetOSC(&osc_);
    engine_->AddDeviceObservers();
    engine_->AddFeedbackObservers();
    if (!osc_.StartSender(sink_.Port(), QStringLiteral("127.0.0.1"))) return false;
    listenPort_ = UdpPeer::FreePort();
    osc_.StartListener(listenPort_);
    if (!WaitOnMain(
            [&] { return osc_.OSCListener && osc_.OSCListener->BoundPort() == listenPort_; })) {
      return false;
    }
    OSC::SetRunning(true);
    return device_->IsInPontrelMode() && !device_->MidiAppOutputDisabled();
  }
  void Stop() {
    OSC::ClearRunning();
    SetIsPontrelActive(false);
    Presets::SetCurrentPreset(nullptr);
    engine_.reset();
    device_.reset();
  }

  StandInSurface& Surface() { return surface_; }
  UdpPeer& Sink() { return sink_; }
  std::uint16_t ListenPort() const { return listenPort_; }

 private:
  StandInSurface surface_;
  UdpPeer sink_;
  std::unique_ptr<Orvane> device_;
  std::unique_ptr<PontrelEngine> engine_;
  OSC osc_;
  std::uint16_t listenPort_ = 0;
};

// What the measurements need of each program: its surface, where its datagrams arrive and
// where it takes them.
struct Contender {
  StandInSurface* surface;
  UdpPeer* sink;
  std::uint16_t listenPort;
};

// The programs, each with its own surface and sockets.
class Contenders {
 public:
  // Without the application, a bare program is counted alone: nothing of the application's
  // (its connections to the event dispatcher among them) weighs on it.
  bool Start(bool withApplication = true) {
    if (withApplication && !app_.Start()) return false;
    all_ = {
        withApplication ? Contender{&app_.Surface(), &app_.Sink(), app_.ListenPort()} : Contender{},
        Contender{&shapeWriter_.Surface(), &shapeWriterSink_, shapeWriter_.ListenPort()},
        Contender{&shapeInline_.Surface(), &shapeInlineSink_, shapeInline_.ListenPort()},
        Contender{&single_.Surface(), &singleSink_, single_.ListenPort()}};
    return true;
  }
  void Stop() { app_.Stop(); }
  const Contender& operator[](int program) const { return all_[static_cast<std::size_t>(program)]; }

 private:
  Application app_;
  UdpPeer shapeWriterSink_;
  UdpPeer shapeInlineSink_;
  UdpPeer singleSink_;
  BareBridge shapeWriter_{BareBridge::Shape::kViaMainWithWriter, shapeWriterSink_.Port()};
  BareBridge shapeInline_{BareBridge::Shape::kViaMainInline, shapeInlineSink_.Port()};
  BareBridge single_{BareBridge::Shape::kSingleThread, singleSink_.Port()};
  PerProgram<Contender> all_{};
};

const QByteArray& PlayDatagram() {
  static const QByteArray datagram =
      *OSCCodec::EncodeMessage(QStringLiteral("/play"), {OSCArgument::Int32(1)});
  return datagram;
}

bool IsPlayLed(const std::uint8_t* report, int size) {
  // Report id, then the note-on of the LED.
  return size >= 5 && report[1] == 4 && (report[3] & 0xF0) == 0x90 && report[4] == kPlayLed;
}

// One surface report, until its datagram arrives.
bool PressToDatagram(const Contender& c) {
  return c.surface->Inject(kPressReport, sizeof kPressReport) && c.sink->Receive(kWaitMs);
}

// One datagram, until its LED report arrives on the surface.
bool DatagramToLed(const Contender& c, const UdpPeer& sender) {
  if (!sender.SendTo(c.listenPort, PlayDatagram())) return false;
  std::uint8_t report[StandInSurface::kMaxOutputSize];
  for (;;) {
    const int size = c.surface->ReadOutput(report, kWaitMs);
    if (size < 0) return false;
    if (IsPlayLed(report, size)) return true;
  }
}

// Each round runs every program, the first one of the round moving on each time.
bool TakeTurns(int rounds, const std::function<bool(int program, int round)>& run) {
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < kProgramCount; ++i) {
      if (!run((round + i) % kProgramCount, round)) return false;
    }
  }
  return true;
}

struct LatencyRun {
  PerProgram<LatencyFigures> toNetwork;
  PerProgram<LatencyFigures> toSurface;
};

bool MeasureLatency(const Contenders& programs, int count, LatencyRun& out) {
  UdpPeer sender;
  const auto timed = [](const std::function<bool()>& once, int n, LatencyFigures* figures) {
    for (int i = 0; i < n; ++i) {
      const std::int64_t start = LatencyFigures::NowNs();
      if (!once()) return false;
      if (figures != nullptr) figures->Add(LatencyFigures::NowNs() - start);
    }
    return true;
  };
  return WithEventLoop([&] {
    return TakeTurns(kRounds + 1, [&](int program, int round) {
      const Contender& c = programs[program];
      // Round 0 warms every program up.
      const int n = round == 0 ? kWarmUp : count / kRounds;
      const auto index = static_cast<std::size_t>(program);
      return timed([&] { return PressToDatagram(c); }, n,
                   round == 0 ? nullptr : &out.toNetwork[index]) &&
             timed([&] { return DatagramToLed(c, sender); }, n,
                   round == 0 ? nullptr : &out.toSurface[index]);
    });
  });
}

const char* Verdict(double ratio, double target) { return ratio <= target ? "met" : "MISSED"; }

void PrintLatency(const char* what, const PerProgram<LatencyFigures>& f) {
  std::printf("%s\n", what);
  for (int p = 0; p < kProgramCount; ++p) {
    const auto& figures = f[static_cast<std::size_t>(p)];
    std::printf("  %-32s median %8.1f us   p99 %8.1f us\n", kProgramLabels[p],
                figures.Percentile(0.5), figures.Percentile(0.99));
  }
  for (const Program shape : {kShapeWriter, kShapeInline}) {
    const double ratio = f[kOurs].Percentile(0.5) / f[shape].Percentile(0.5);
    std::printf("  %-49s median %.2fx (p99 %.2fx)   target <= %.2fx: %s\n",
                shape == kShapeWriter ? kVsWriter : kVsInline, ratio,
                f[kOurs].Percentile(0.99) / f[shape].Percentile(0.99), kLatencyTarget,
                Verdict(ratio, kLatencyTarget));
  }
}

// SCHED_FIFO for every thread of the process (threads made later inherit it), or back to the
// normal policy. False when the system does not allow it.
bool SetRealTime(bool on) {
  sched_param param{};
  param.sched_priority = on ? sched_get_priority_min(SCHED_FIFO) + 1 : 0;
  const int policy = on ? SCHED_FIFO : SCHED_OTHER;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  bool ok = true;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (::sched_setscheduler(tid, policy, &param) != 0) ok = false;
  }
  ::closedir(tasks);
  return ok;
}

// --- CPU time under load.

// The helper threads that make and take the load: their CPU time is not the program's.
class HelperCpu {
 public:
  void AddThisThread() {
    std::lock_guard lock(mutex_);
    ns_ += CpuNs(CLOCK_THREAD_CPUTIME_ID);
  }
  std::int64_t Ns() const {
    std::lock_guard lock(mutex_);
    return ns_;
  }

 private:
  mutable std::mutex mutex_;
  std::int64_t ns_ = 0;
};

struct LoadResult {
  std::int64_t cpuNs = 0;
  int events = 0;
  int lost = 0;
  // LED values that came while an earlier one still waited and took its place: the surface
  // shows the newest without being written each.
  int merged = 0;
};

// rate reports per second in and as many values per second out, for seconds.
LoadResult RunLoad(const Contender& c, int rate, double seconds) {
  const int total = static_cast<int>(seconds * rate);
  const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
  std::atomic<int> datagrams{0};
  std::atomic<int> leds{0};
  std::atomic<std::int64_t> lastLedNs{0};
  std::atomic<bool> done{false};
  HelperCpu helpers;
  const std::int64_t processStart = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
  const std::int64_t selfStart = CpuNs(CLOCK_THREAD_CPUTIME_ID);
  std::thread sinkReader([&] {
    while (!done.load()) {
      if (c.sink->Receive(50)) datagrams.fetch_add(1);
    }
    helpers.AddThisThread();
  });
  std::thread surfaceReader([&] {
    std::uint8_t report[StandInSurface::kMaxOutputSize];
    while (!done.load()) {
      const int size = c.surface->ReadOutput(report, 50);
      if (IsPlayLed(report, size)) {
        leds.fetch_add(1);
        lastLedNs.store(LatencyFigures::NowNs());
      }
    }
    helpers.AddThisThread();
  });
  std::thread sender([&] {
    UdpPeer socket;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
      std::this_thread::sleep_until(start + i * period);
      socket.SendTo(c.listenPort, PlayDatagram());
    }
    helpers.AddThisThread();
  });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < total; ++i) {
    std::this_thread::sleep_until(start + i * period);
    c.surface->Inject(kPressReport, sizeof kPressReport);
  }
  sender.join();
  // The LED is done once its reports stop coming, when some values were merged.
  const auto ledsSettled = [&] {
    return leds.load() >= total || LatencyFigures::NowNs() - lastLedNs.load() > 100'000'000;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while ((datagrams.load() < total || !ledsSettled()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  done = true;
  sinkReader.join();
  surfaceReader.join();
  const std::int64_t self = CpuNs(CLOCK_THREAD_CPUTIME_ID) - selfStart;
  LoadResult result;
  result.cpuNs = CpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStart - helpers.Ns() - self;
  result.events = 2 * total;
  // The last LED value always reaches the surface; one that never did is lost.
  result.lost = total - datagrams.load() + (leds.load() == 0 ? total : 0);
  result.merged = leds.load() == 0 ? 0 : total - leds.load();
  return result;
}

bool MeasureLoad(const Contenders& programs, double seconds) {
  constexpr int kRate = 1000;
  constexpr double kRoundSeconds = 0.5;
  const int rounds = std::max(1, static_cast<int>(seconds / kRoundSeconds + 0.5));
  PerProgram<LoadResult> sums{};
  const bool ok = WithEventLoop([&] {
    return TakeTurns(rounds, [&](int program, int) {
      const LoadResult r = RunLoad(programs[program], kRate, kRoundSeconds);
      auto& sum = sums[static_cast<std::size_t>(program)];
      sum.cpuNs += r.cpuNs;
      sum.events += r.events;
      sum.lost += r.lost;
      sum.merged += r.merged;
      return true;
    });
  });
  std::printf("Load: %d reports/s in and %d values/s out, %d rounds of %.1f s per program\n", kRate,
              kRate, rounds, kRoundSeconds);
  PerProgram<double> perEvent{};
  for (int p = 0; p < kProgramCount; ++p) {
    const auto& s = sums[static_cast<std::size_t>(p)];
    perEvent[static_cast<std::size_t>(p)] =
        static_cast<double>(s.cpuNs) / 1000.0 / std::max(1, s.events);
    std::printf("  %-32s CPU per event %6.1f us   %d of %d events lost, %d LED values merged\n",
                kProgramLabels[p], perEvent[static_cast<std::size_t>(p)], s.lost, s.events,
                s.merged);
  }
  // What the programs cost while nothing happens, which the figures above include.
  double atRest = 0;
  WithEventLoop([&] {
    const std::int64_t start = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
    const std::int64_t self = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    atRest = static_cast<double>(CpuNs(CLOCK_PROCESS_CPUTIME_ID) - start -
                                 (CpuNs(CLOCK_THREAD_CPUTIME_ID) - self)) /
             1e6 / 0.5;
    return true;
  });
  std::printf("  the process at rest: %.1f ms of CPU per second (%.1f us per event at this rate)\n",
              atRest, atRest * 1000.0 / (2 * kRate));
  std::printf("  CPU per event (the load's own threads not counted):\n");
  for (const Program shape : {kShapeWriter, kShapeInline}) {
    const double ratio = perEvent[kOurs] / perEvent[shape];
    std::printf("  %-49s %.2fx   target <= %.2fx: %s\n",
                shape == kShapeWriter ? kVsWriter : kVsInline, ratio, kCpuTarget,
                Verdict(ratio, kCpuTarget));
  }
  std::fflush(stdout);
  return ok && sums[kOurs].lost == 0;
}

// --- Instructions per event, counted by callgrind in a child process of this program.

// The child: runs one program alone and has callgrind count count events each way. Only the
// program's own threads count: this thread, which injects and receives, stops collecting while
// it measures.
int CountedChild(Program program, int count) {
  Contenders programs;
  if (!programs.Start(program == kOurs)) return 1;
  const Contender& c = programs[program];
  UdpPeer sender;
  const auto counted = [](const char* part, const std::function<bool()>& once, int n) {
#ifdef PONTREL_HAS_CALLGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
#endif
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
      ok = once();
#ifdef PONTREL_HAS_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(part);
#else
    (void)part;
#endif
    return ok;
  };
  const bool ok = WithEventLoop([&] {
    for (int i = 0; i < kWarmUp; ++i) {
      if (!PressToDatagram(c) || !DatagramToLed(c, sender)) return false;
    }
    return counted(
               "surface", [&] { return PressToDatagram(c); }, count) &&
           counted(
               "network", [&] { return DatagramToLed(c, sender); }, count);
  });
  programs.Stop();
  return ok ? 0 : 1;
}

// The "totals:" line of a callgrind dump.
std::optional<double> CallgrindTotal(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith("totals:")) {
      bool ok = false;
      const double total = line.mid(7).trimmed().toDouble(&ok);
      if (ok) return total;
    }
  }
  return std::nullopt;
}

// One run of each program under callgrind, with the Qt event dispatcher environment gives.
struct CountedRun {
  PerProgram<std::optional<double>> toNetwork;
  PerProgram<std::optional<double>> toSurface;
};

CountedRun CountInstructions(const QString& valgrind, int count, bool qtOwnDispatcher) {
  CountedRun run;
  QTemporaryDir dir;
  for (int p = 0; p < kProgramCount; ++p) {
    const QString out = dir.filePath(QStringLiteral("callgrind.%1").arg(p));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (qtOwnDispatcher) {
      environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    } else {
      environment.remove(QStringLiteral("QT_NO_GLIB"));
    }
    child.setProcessEnvironment(environment);
    child.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                           QStringLiteral("--callgrind-out-file=") + out,
                           QStringLiteral("/proc/%1/exe").arg(::getpid()),
                           QStringLiteral("--counted=") + QString::fromLatin1(kProgramNames[p]),
                           QStringLiteral("--count=%1").arg(count)});
    if (!child.waitForFinished(600'000) || child.exitCode() != 0) continue;
    const auto total = [&](const char* part) -> std::optional<double> {
      const auto t = CallgrindTotal(out + QString::fromLatin1(part));
      if (!t) return std::nullopt;
      return *t / count;
    };
    run.toNetwork[static_cast<std::size_t>(p)] = total(".1");
    run.toSurface[static_cast<std::size_t>(p)] = total(".2");
  }
  return run;
}

void MeasureInstructions() {
#ifndef PONTREL_HAS_CALLGRIND
  std::printf("Instructions per event: not measured (built without valgrind's callgrind.h)\n");
#else
  constexpr int kCounted = 2000;
  const QString valgrind = QStringLiteral("/usr/bin/valgrind");
  if (!QFile::exists(valgrind)) {
    std::printf("Instructions per event: not measured (no %s)\n", qPrintable(valgrind));
    return;
  }
  const CountedRun glib = CountInstructions(valgrind, kCounted, false);
  const CountedRun own = CountInstructions(valgrind, kCounted, true);
  const auto print = [](const char* what, const PerProgram<std::optional<double>>& withGlib,
                        const PerProgram<std::optional<double>>& withOwn) {
    std::printf("%s\n", what);
    std::printf("  %-32s %28s %28s\n", "", "Qt on glib (the default)", "Qt's own (QT_NO_GLIB=1)");
    for (int p = 0; p < kProgramCount; ++p) {
      const auto i = static_cast<std::size_t>(p);
      const auto cell = [](const std::optional<double>& v) {
        return v ? QString::number(*v, 'f', 0) : QStringLiteral("failed");
      };
      std::printf("  %-32s %28s %28s\n", kProgramLabels[p], qPrintable(cell(withGlib[i])),
                  qPrintable(cell(withOwn[i])));
    }
  };
  print(
      "Instructions per event under callgrind, surface report -> OSC datagram (the program's "
      "own threads, not the benchmark's sending and receiving)",
      glib.toNetwork, own.toNetwork);
  print("Instructions per event under callgrind, OSC datagram -> surface report", glib.toSurface,
        own.toSurface);
  // Ours against the same-shape program with a writer thread, each way on each dispatcher.
  std::printf("Instructions per event, ours / same shape with a writer thread (target <= %.2fx)\n",
              kInstructionsRatioTarget);
  const auto judge = [](const CountedRun& run, const char* dispatcher) {
    for (const auto& [direction, figures] : {std::pair{"surface -> OSC", &run.toNetwork},
                                             std::pair{"OSC -> surface", &run.toSurface}}) {
      const auto& ours = (*figures)[kOurs];
      const auto& shape = (*figures)[kShapeWriter];
      if (!ours || !shape || *shape <= 0) {
        std::printf("  %-16s %-10s not measured\n", direction, dispatcher);
        continue;
      }
      const double ratio = *ours / *shape;
      std::printf("  %-16s %-10s %6.0f / %6.0f = %.2fx   %s\n", direction, dispatcher, *ours,
                  *shape, ratio, ratio <= kInstructionsRatioTarget ? "met" : "MISSED");
    }
  };
  judge(glib, "glib");
  judge(own, "Qt's own");
  std::fflush(stdout);
#endif
}

// --- The send queue's drain of a backlog.

// Median time per message of draining a backlog of n messages, written into a counting
// transport: how the choice of the next message scales.
double DrainPerMessageUs(Orvane& device, int backlog, int repetitions) {
  std::vector<double> perMessage;
  for (int r = 0; r < repetitions; ++r) {
    device.SetIsAttached(false);
    for (int i = 0; i < backlog; ++i)
      device.SendMidi(MidiMessageType::controller, i & 0x7F, 0, 0, 0);
    device.SetIsAttached(true);
    const std::int64_t start = LatencyFigures::NowNs();
    device.ProcessSendBuffer();
    perMessage.push_back(static_cast<double>(LatencyFigures::NowNs() - start) / 1000.0 / backlog);
  }
  std::sort(perMessage.begin(), perMessage.end());
  return perMessage[perMessage.size() / 2];
}

void MeasureBacklog() {
  InlineTransport transport;
  transport.Install();
  Orvane device;
  if (!transport.WaitUntilRunning()) return;
  device.SetIsAttached(true);
  device.SetMidiAppOutputDisabled(false);
  std::vector<double> small, large;
  // Interleaved, so a busy moment of the machine does not fall on one size only.
  for (int i = 0; i < 10; ++i) {
    small.push_back(DrainPerMessageUs(device, 100, 20));
    large.push_back(DrainPerMessageUs(device, 10000, 1));
  }
  std::sort(small.begin(), small.end());
  std::sort(large.begin(), large.end());
  const double a = small[small.size() / 2];
  const double b = large[large.size() / 2];
  std::printf("Send backlog drain per message: 100 messages %.2f us, 10,000 messages %.2f us\n", a,
              b);
  std::printf("  10,000 / 100: %.2fx   target flat (<= %.2fx): %s\n", b / a, kBacklogTarget,
              b / a <= kBacklogTarget ? "met" : "MISSED");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  QCoreApplication qapp(argc, argv);
  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();
  if (options.counted) return CountedChild(*options.counted, options.count);

  std::printf("Load average at the start: %s\n", LoadAverage().c_str());
  Contenders programs;
  if (!programs.Start()) {
    std::fprintf(stderr, "bench_actions: the surface did not come up in Pontrel mode\n");
    return 1;
  }
  bool ok = true;
  LatencyRun normal;
  if (MeasureLatency(programs, options.count, normal)) {
    PrintLatency("Surface report -> OSC datagram", normal.toNetwork);
    PrintLatency("OSC datagram -> surface report", normal.toSurface);
  } else {
    std::printf("latency: a datagram or report did not arrive\n");
    ok = false;
  }
  if (SetRealTime(true)) {
    LatencyRun realTime;
    const bool measured = MeasureLatency(programs, options.count, realTime);
    SetRealTime(false);
    if (measured) {
      PrintLatency("Surface report -> OSC datagram, every thread at real-time priority (FIFO)",
                   realTime.toNetwork);
      PrintLatency("OSC datagram -> surface report, every thread at real-time priority (FIFO)",
                   realTime.toSurface);
    } else {
      std::printf("latency at real-time priority: a datagram or report did not arrive\n");
      ok = false;
    }
  } else {
    SetRealTime(false);
    std::printf("Real-time priority: not allowed here; not measured\n");
  }
  std::fflush(stdout);
  ok = MeasureLoad(programs, options.seconds) && ok;
  programs.Stop();
  if (options.callgrind) MeasureInstructions();
  MeasureBacklog();
  std::printf("Load average at the end: %s\n", LoadAverage().c_str());
  return ok ? 0 : 1;
}
