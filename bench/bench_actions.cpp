// The application's whole job, measured end to end beside two bare programs of its kind in the
// same run:
// - surface to network: a MIDI input report the simulated surface hands to the HID thread, to
//   the OSC datagram the engine sends, read from a UDP socket;
// - network to surface: an OSC datagram sent to the engine's receive port, to the HID output
//   report written to the simulated surface.
// Each is compared with a bare program of the same shape (a thread blocked in poll() reads the
// input and posts it to the Qt main thread, which writes the output; liblo serialises or
// decodes the OSC message) and with a bare single-threaded forwarder (read and write on one
// thread: the limit). One message in flight at a time; the three take turns in short rounds.
// Then a load of 1,000 reports per second in and 1,000 feedback values per second out at once:
// what was lost, and the CPU time per event.
//
// Usage: bench_actions [--count=N] [--seconds=S]; Google Benchmark's flags are accepted and
// ignored.

#include "DeviceMetaTypes.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "LatencyFigures.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "SimResponder.h"
#include "SurfaceSimulator.h"
#include "UdpPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <fcntl.h>
#include <lo/lo.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

constexpr int kWarmUp = 500;
// The median may take this much longer than a bare program of the same shape.
constexpr double kTarget = 1.3;
constexpr int kReportSize = 64;
constexpr int kPlayNote = 76;
constexpr int kPlayLed = 100;  // the Play key's LED
// The surface's MIDI report of a Play press, on cable 0.
constexpr std::uint8_t kPressReport[] = {4, 0, 0x90, kPlayNote, 2};

struct Options {
  int count = 5000;
  double seconds = 10;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    const auto number = [&](std::string_view text, auto& out) {
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
      return error == std::errc() && end == text.data() + text.size();
    };
    const bool ok = arg.starts_with("--count=")     ? number(arg.substr(8), options.count)
                    : arg.starts_with("--seconds=") ? number(arg.substr(10), options.seconds)
                                                    : false;
    if (!ok) {
      std::fprintf(stderr, "usage: bench_actions [--count=N] [--seconds=S]\n");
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

// Stamps the Play LED's note-on reports that the host writes to the simulated surface; other
// frames (a ring the engine moves along) are not counted.
class LedWrites : public SimResponder {
 public:
  void OnFrame(SurfaceSimulator&, const QByteArray& frame) override {
    if (frame.size() < 4 || frame[0] != 4 || static_cast<std::uint8_t>(frame[2]) != 0x90 ||
        frame[3] != kPlayLed) {
      return;
    }
    at.store(LatencyFigures::NowNs(), std::memory_order_release);
    count.fetch_add(1, std::memory_order_release);
  }
  std::atomic<std::int64_t> at{0};
  std::atomic<int> count{0};
};

// The application as it runs: the simulated Orvane behind its HID thread in Pontrel mode, the
// engine with a preset whose Play key sends "/play 1" and whose LED follows "/play".
class Application {
 public:
  bool Start() {
    sim_.InstallAsDefaultTransport();
    sim_.SetRecordFrames(false);
    sim_.SetResponder(leds_);
    device_ = std::make_unique<Orvane>();
    sim_.Attach();
    if (!WaitOnMain([&] { return device_->IsAttached(); })) return false;
    // The status frame of a surface in Pontrel mode on layer 1.
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    device_->SetMidiAppInputDisabled(false);

    // The Play key sends "/play 1" when pressed, and its LED follows what arrives for "/play".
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
    sendTo_ = std::make_unique<UdpPeer>();
    if (!osc_.StartSender(sendTo_->Port(), QStringLiteral("127.0.0.1"))) return false;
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

  void Press() { sim_.InjectReport(QByteArray(reinterpret_cast<const char*>(kPressReport), 5)); }
  UdpPeer& Datagrams() { return *sendTo_; }
  std::uint16_t ListenPort() const { return listenPort_; }
  LedWrites& Leds() { return *leds_; }

 private:
  SurfaceSimulator sim_;
  std::shared_ptr<LedWrites> leds_ = std::make_shared<LedWrites>();
  std::unique_ptr<Orvane> device_;
  std::unique_ptr<PontrelEngine> engine_;
  OSC osc_;
  std::unique_ptr<UdpPeer> sendTo_;
  std::uint16_t listenPort_ = 0;
};

QByteArray LoSerialised(lo_message message) {
  std::size_t size = 0;
  void* bytes = lo_message_serialise(message, "/play", nullptr, &size);
  QByteArray out(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  return out;
}

// A bare report-to-datagram forwarder: a thread blocked in poll() reads each report from a
// socketpair and either sends the datagram itself (single-threaded) or posts to the Qt main
// thread, which serialises and sends it.
class BareForwarder {
 public:
  BareForwarder(bool viaMain, std::uint16_t port) : viaMain_(viaMain), port_(port) {
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair_);
    [[maybe_unused]] const int piped = ::pipe2(stop_, O_CLOEXEC);
    reader_ = std::thread([this] { Run(); });
  }
  ~BareForwarder() {
    [[maybe_unused]] const ssize_t written = ::write(stop_[1], "x", 1);
    reader_.join();
    for (int fd : {pair_[0], pair_[1], stop_[0], stop_[1]})
      ::close(fd);
  }
  bool Inject() {
    const char report[kReportSize] = {4, 0, static_cast<char>(0x90), kPlayNote, 2};
    return ::write(pair_[0], report, sizeof report) == sizeof report;
  }

 private:
  void Run() {
    char report[kReportSize];
    for (;;) {
      pollfd fds[2] = {{pair_[1], POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) return;
      if (::read(pair_[1], report, sizeof report) != sizeof report) continue;
      if (report[3] != kPlayNote) continue;
      if (!viaMain_) {
        Send();
      } else {
        QMetaObject::invokeMethod(
            qApp, [this] { Send(); }, Qt::QueuedConnection);
      }
    }
  }
  void Send() {
    lo_message message = lo_message_new();
    lo_message_add_int32(message, 1);
    const QByteArray bytes = LoSerialised(message);
    lo_message_free(message);
    socket_.SendTo(port_, bytes);
  }

  const bool viaMain_;
  const std::uint16_t port_;
  UdpPeer socket_;
  int pair_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  std::thread reader_;
};

// A bare datagram-to-report forwarder: a thread blocked in poll() reads each datagram, decodes
// it with liblo and either writes the 64-byte report itself or posts it to the Qt main thread,
// which writes it.
class BareFeedback {
 public:
  explicit BareFeedback(bool viaMain) : viaMain_(viaMain) {
    ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, surface_);
    reader_ = std::thread([this] { Run(); });
  }
  ~BareFeedback() {
    stop_ = true;
    reader_.join();
    for (int fd : surface_)
      ::close(fd);
  }
  std::uint16_t Port() const { return socket_.Port(); }

  std::atomic<std::int64_t> at{0};
  std::atomic<int> count{0};

 private:
  void Run() {
    while (!stop_.load()) {
      // Blocked in poll() until a datagram comes; the time-out only lets it notice the stop.
      const auto datagram = socket_.Receive(100);
      if (!datagram) continue;
      int result = 0;
      lo_message message = lo_message_deserialise(
          const_cast<char*>(datagram->data()), static_cast<std::size_t>(datagram->size()), &result);
      if (message == nullptr) continue;
      const int velocity =
          lo_message_get_argc(message) > 0 ? lo_message_get_argv(message)[0]->i : 0;
      lo_message_free(message);
      if (!viaMain_) {
        Write(velocity);
      } else {
        QMetaObject::invokeMethod(
            qApp, [this, velocity] { Write(velocity); }, Qt::QueuedConnection);
      }
    }
  }
  void Write(int velocity) {
    const char report[kReportSize + 1] = {0,
                                          4,
                                          static_cast<char>(0x80),
                                          static_cast<char>(0x90),
                                          kPlayLed,
                                          static_cast<char>(velocity)};
    if (::write(surface_[0], report, sizeof report) != sizeof report) return;
    // The stand-in surface takes the report at once, as the simulator does inside the write.
    char taken[kReportSize + 1];
    if (::read(surface_[1], taken, sizeof taken) != sizeof taken) return;
    at.store(LatencyFigures::NowNs(), std::memory_order_release);
    count.fetch_add(1, std::memory_order_release);
  }

  const bool viaMain_;
  UdpPeer socket_;
  int surface_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// One round trip at a time: inject, then wait on the receiving socket.
bool MeasureToDatagram(int warmUp, int count, const std::function<bool()>& inject,
                       UdpPeer& receiver, LatencyFigures& figures) {
  for (int i = 0; i < warmUp + count; ++i) {
    const std::int64_t start = LatencyFigures::NowNs();
    if (!inject() || !receiver.Receive(2000)) return false;
    if (i >= warmUp) figures.Add(LatencyFigures::NowNs() - start);
  }
  return true;
}

// The three programs take turns in short rounds, so that what else the machine does in the
// meantime weighs on all of them alike.
constexpr int kRounds = 20;
bool TakeTurns(int count, const std::function<bool(int warmUp, int count, int program)>& measure) {
  for (int program = 0; program < 3; ++program) {
    if (!measure(kWarmUp, 0, program)) return false;
  }
  for (int round = 0; round < kRounds; ++round) {
    const int n = count / kRounds + (round < count % kRounds ? 1 : 0);
    for (int program = 0; program < 3; ++program) {
      if (!measure(0, n, program)) return false;
    }
  }
  return true;
}

void PrintBesides(const char* what, const char* oursLabel, const LatencyFigures& ours,
                  const LatencyFigures& shape, const LatencyFigures& single, double target) {
  std::printf("%s\n", what);
  LatencyFigures::PrintComparison(oursLabel, ours, "bare, same shape (poll thread, Qt main)",
                                  shape);
  std::printf("  %-34s median %8.1f us   p99 %8.1f us\n", "bare, single thread (the limit)",
              single.Percentile(0.5), single.Percentile(0.99));
  const double ratio = ours.Percentile(0.5) / shape.Percentile(0.5);
  std::printf("  ratio ours / single-threaded        median %8.2f      p99 %8.2f\n",
              ours.Percentile(0.5) / single.Percentile(0.5),
              ours.Percentile(0.99) / single.Percentile(0.99));
  std::printf("  target: median within %.1fx the same-shape baseline: %s (%.2fx)\n", target,
              ratio <= target ? "met" : "MISSED", ratio);
  std::fflush(stdout);
}

bool SurfaceToNetwork(Application& app, int count) {
  LatencyFigures ours, shape, single;
  UdpPeer receiver;
  BareForwarder shapeProgram(true, receiver.Port());
  BareForwarder singleProgram(false, receiver.Port());
  const bool ok = WithEventLoop([&] {
    return TakeTurns(count, [&](int warmUp, int n, int program) {
      if (program == 0) {
        return MeasureToDatagram(
            warmUp, n,
            [&] {
              app.Press();
              return true;
            },
            app.Datagrams(), ours);
      }
      BareForwarder& bare = program == 1 ? shapeProgram : singleProgram;
      return MeasureToDatagram(
          warmUp, n, [&] { return bare.Inject(); }, receiver, program == 1 ? shape : single);
    });
  });
  if (!ok) {
    std::printf("surface to network: a datagram did not arrive\n");
    return false;
  }
  PrintBesides("Surface to network: MIDI report from the simulated surface to the OSC datagram",
               "ours (HID thread, main thread)", ours, shape, single, kTarget);
  return true;
}

bool NetworkToSurface(Application& app, int count) {
  const QByteArray datagram =
      *OSCCodec::EncodeMessage(QStringLiteral("/play"), {OSCArgument::Int32(1)});
  UdpPeer sender;
  LatencyFigures ours, shape, single;
  BareFeedback shapeProgram(true);
  BareFeedback singleProgram(false);
  const bool ok = WithEventLoop([&] {
    return TakeTurns(count, [&](int warmUp, int n, int program) {
      if (program == 0) {
        return ours.MeasureRoundTrips(
            warmUp, n, [&] { return sender.SendTo(app.ListenPort(), datagram); }, app.Leds().count,
            app.Leds().at);
      }
      BareFeedback& bare = program == 1 ? shapeProgram : singleProgram;
      return (program == 1 ? shape : single)
          .MeasureRoundTrips(
              warmUp, n, [&] { return sender.SendTo(bare.Port(), datagram); }, bare.count, bare.at);
    });
  });
  if (!ok) {
    std::printf("network to surface: a report did not arrive\n");
    return false;
  }
  PrintBesides("Network to surface: OSC datagram to the HID output report on the simulated surface",
               "ours (OSC thread, main thread)", ours, shape, single, kTarget);
  return true;
}

// 1,000 reports per second in and 1,000 values per second out, both at once.
bool Load(Application& app, double seconds) {
  constexpr int kRate = 1000;
  const int total = static_cast<int>(seconds * kRate);
  const QByteArray datagram =
      *OSCCodec::EncodeMessage(QStringLiteral("/play"), {OSCArgument::Int32(1)});
  const int ledsBefore = app.Leds().count.load();
  std::atomic<int> datagrams{0};
  std::atomic<bool> done{false};
  std::int64_t helpersCpu = 0;
  std::mutex helpersMutex;
  const auto addHelperCpu = [&] {
    std::lock_guard lock(helpersMutex);
    helpersCpu += CpuNs(CLOCK_THREAD_CPUTIME_ID);
  };
  const std::int64_t cpuStart = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
  const bool ok = WithEventLoop([&] {
    std::thread reader([&] {
      while (!done.load()) {
        if (app.Datagrams().Receive(100)) datagrams.fetch_add(1);
      }
      addHelperCpu();
    });
    std::thread sender([&] {
      UdpPeer socket;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start + i * std::chrono::microseconds(1000));
        socket.SendTo(app.ListenPort(), datagram);
      }
      addHelperCpu();
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
      std::this_thread::sleep_until(start + i * std::chrono::microseconds(1000));
      app.Press();
    }
    sender.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((datagrams.load() < total || app.Leds().count.load() - ledsBefore < total) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    addHelperCpu();
    done = true;
    reader.join();
    return true;
  });
  const std::int64_t cpu = CpuNs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
  const int lostOut = total - datagrams.load();
  const int lostIn = total - (app.Leds().count.load() - ledsBefore);
  std::printf("Load: %d reports/s in and %d values/s out for %.0f s\n", kRate, kRate, seconds);
  std::printf("  reports to datagrams: %d of %d arrived, %d lost\n", datagrams.load(), total,
              lostOut);
  std::printf("  values to LED reports: %d of %d arrived, %d lost\n",
              app.Leds().count.load() - ledsBefore, total, lostIn);
  std::printf("  CPU per event         %8.1f us  (process CPU time / %d events)\n",
              static_cast<double>(cpu) / 1000.0 / (2.0 * total), 2 * total);
  std::printf(
      "  engine CPU per event  %8.1f us  (less the load's own threads; the simulator's "
      "HID thread stays in)\n",
      static_cast<double>(cpu - helpersCpu) / 1000.0 / (2.0 * total));
  std::fflush(stdout);
  return ok && lostOut == 0 && lostIn == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  QCoreApplication qapp(argc, argv);
  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();

  Application app;
  if (!app.Start()) {
    std::fprintf(stderr, "bench_actions: the simulated surface did not come up in Pontrel mode\n");
    return 1;
  }
  const bool ok = SurfaceToNetwork(app, options.count) && NetworkToSurface(app, options.count) &&
                  Load(app, options.seconds);
  app.Stop();
  return ok ? 0 : 1;
}
