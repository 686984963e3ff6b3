// The OSC receive port and the MQTT connection under a flood, into the application's own path:
// the receive thread (OSC) or the network thread (MQTT) takes each message, keeps the last one of
// each address or topic while the main thread is behind, and the main thread's engine moves a
// fader or writes a display line of the simulated surface.
//
// Floods, one sender as fast as loopback allows, for 10 s each: OSC fader values, OSC track
// names, OSC fader values with the main thread held for a second after the third, and MQTT
// fader values through a mosquitto broker of the benchmark's own, the main thread held alike.
// Each second it prints what was sent, taken off the network, handled on the main thread, what
// waited for the main thread then and at its largest (addresses or topics), the resident memory
// and the main thread's longest gap between two ticks of a 5 ms timer; then how long what waited
// took to drain once the sender stopped. Target: what waits stays within the addresses flooded,
// however long the main thread is held, and memory is flat (at most 8 MiB added after the second
// second).
//
// Last values, for OSC and then MQTT: the main thread held while a sender floods the eight
// faders for a second and then sends each fader's last position once; and again with the last
// positions sent 50 ms apart after the flood ended, the main thread still held. Prints how many
// of the eight faders show their last position once the main thread is back, what never reached
// the application (UDP datagrams the socket's buffer dropped), and the memory added. Target: 8
// of 8, memory flat.
//
// Usage: bench_osc_flood [--seconds=S]; Google Benchmark's flags are accepted and ignored.

#include "ChildProcess.h"
#include "CurrentPresetMQTTKeys.h"
#include "DeviceMetaTypes.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "ProgramInHome.h"
#include "SecondsOption.h"
#include "SurfaceSimulator.h"
#include "TalvexF.h"
#include "UdpPeer.h"
#include "WaitFor.h"
#include "WaitWithoutEvents.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Figures = LatestValueFigures;

constexpr int kStrips = 8;
// Memory added after the second second that still counts as flat.
constexpr double kFlatMiB = 8.0;
constexpr auto kTick = std::chrono::milliseconds(5);
// The main thread busy elsewhere for a second (a large import holds it as long) after the third.
constexpr std::size_t kHoldAfter = 3;
constexpr auto kHold = std::chrono::seconds(1);
// The last values: a flood of this long first, and the gap between last values sent apart.
constexpr auto kLastValuesFlood = std::chrono::seconds(1);
constexpr auto kLastValuesApart = std::chrono::milliseconds(50);

// One flood's traffic: send(i) sends the i-th batch of messages and says how many it sent;
// waiting() tells what the application's queue holds (main thread); taken(), from any thread,
// how many it took, for a sender that keeps pace with it (none: as fast as it can).
struct Traffic {
  std::function<int(std::size_t i)> send;
  std::function<Figures()> waiting;
  std::function<std::size_t()> taken;
};

// A paced sender keeps at most this many messages between itself and the application: the
// broker forwards them as fast as it can, and none waits so long in it that it drops any.
constexpr long long kMostInFlight = 5'000;

// Sends the i-th batch of traffic, first waiting (bounded) until the application has taken
// enough of what was sent before.
int SendPaced(const Traffic& traffic, std::size_t i, long long sent) {
  if (traffic.taken) {
    WaitWithoutEvents(
        [&] { return sent - static_cast<long long>(traffic.taken()) <= kMostInFlight; });
  }
  return traffic.send(i);
}

long long Handled(const Figures& f) {
  return static_cast<long long>(f.pushed - f.replaced - f.dropped - f.keys);
}

// The application's receiving side: the Orvane on the simulated surface in Pontrel mode, a
// preset whose first unit's eight faders follow "/fader/1" to "/fader/8" and displays
// "/track/1/name" to "/track/8/name" over OSC, and whose second unit's faders follow "fader/1"
// to "fader/8" over MQTT; the engine's feedback, the OSC endpoint listening and the MQTT
// endpoint connected.
class Receiver {
 public:
  bool Start(std::uint16_t brokerPort) {
    sim_.SetResponder(nullptr);
    sim_.SetRecordFrames(false);
    sim_.InstallAsDefaultTransport();
    sim_.Attach();
    device_ = std::make_unique<Orvane>();
    if (!WaitFor([&] { return device_->IsAttached(); })) return false;
    // The status frame of a surface in Pontrel mode on layer 1.
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    device_->SetMidiAppInputDisabled(false);

    auto preset = std::make_shared<PresetElementPontrel>();
    int assigned = 0;
    for (int unit = 0; unit < 2; ++unit) {
      for (const auto& key : preset->KeysExtensions.at(static_cast<std::size_t>(unit))) {
        if (key->EncoderAssignmentModeProp != EncoderAssignmentMode::None) continue;
        const int strip = key->ID % kStrips + 1;
        if (key->ElementType == KeyElementType::Fader && unit == 0) {
          key->SetOperatingMode(KeyElementOperatingMode::OSC);
          key->SetOSCPath(QStringLiteral("/fader/%1").arg(strip));
        } else if (key->ElementType == KeyElementType::Fader) {
          key->SetOperatingMode(KeyElementOperatingMode::MQTT);
          key->SetMQTTTopic(QStringLiteral("fader/%1").arg(strip));
        } else if (key->ElementType == KeyElementType::Display && key->ID < kStrips && unit == 0) {
          // The top lines, strips 1 to 8.
          key->SetOperatingMode(KeyElementOperatingMode::OSC);
          key->SetOSCPath(QStringLiteral("/track/%1/name").arg(strip));
        } else {
          continue;
        }
        ++assigned;
      }
    }
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
    engine_ = std::make_unique<PontrelEngine>(device_.get());
    engine_->SetOSC(&osc_);
    engine_->SetMQTT(&mqtt_);
    engine_->AddFeedbackObservers();

    port_ = UdpPeer::FreePort();
    osc_.StartListener(port_);
    MQTT::IP = QStringLiteral("127.0.0.1");
    MQTT::Port = brokerPort;
    mqtt_.SetKeySource(&CurrentPresetMQTTKeys::Instance());
    std::optional<bool> connected;
    mqtt_.StartMQTT([&](bool c) { connected = c; });
    const bool started =
        assigned == 3 * kStrips && device_->IsInPontrelMode() &&
        WaitFor([&] { return osc_.OSCListener && osc_.OSCListener->BoundPort() == port_; }) &&
        WaitFor([&] { return connected.has_value(); }, std::chrono::seconds(10)) && *connected;
    connection_ = mqtt_.brokerConnection.get();
    return started;
  }

  void Stop() {
    osc_.OSCListener->Stop();
    mqtt_.brokerConnection.reset();
    SetIsPontrelActive(false);
    Presets::SetCurrentPreset(nullptr);
    engine_.reset();
    device_.reset();
  }

  std::uint16_t Port() const { return port_; }
  Figures OSCWaiting() { return engine_->ReceivedOSC().Now(); }
  Figures MQTTWaiting() const {
    const auto figures = mqtt_.brokerConnection->Waiting();
    return figures.value_or(Figures{});
  }
  // From any thread, while the connection made at the start stays: the publications its network
  // thread took.
  std::size_t MQTTTaken() const {
    const auto figures = connection_->Waiting();
    return figures ? figures->pushed : 0;
  }
  // Where a fader of the first (OSC) or second (MQTT) unit stands in the device's model.
  int Fader(int unit, int strip) const {
    return device_->Extensions().at(static_cast<std::size_t>(unit))->FaderPosition(strip);
  }

 private:
  SurfaceSimulator sim_;
  std::unique_ptr<Orvane> device_;
  std::unique_ptr<PontrelEngine> engine_;
  OSC osc_;
  MQTT mqtt_;
  const MQTTConnection* connection_ = nullptr;
  std::uint16_t port_ = 0;
};

// A publisher of the benchmark's own in a process of its own (this program, --publisher=PORT):
// it publishes each line "TOPIC PAYLOAD" written to it, at the pace the broker takes them, so
// what is written is what reaches the broker, in order.
class Publisher {
 public:
  explicit Publisher(std::uint16_t brokerPort) {
    ChildProcess::Options input;
    input.captureOutput = false;
    process_ = std::make_unique<ChildProcess>(
        QCoreApplication::applicationFilePath(),
        QStringList{QStringLiteral("--publisher=%1").arg(brokerPort)}, input);
  }
  bool Started() const { return process_->IsStarted(); }
  void Write(const QByteArray& lines) { process_->Write(lines); }
  // Ends its input and waits (bounded, without events) until it has published what it read and
  // ended.
  bool Finish() {
    process_->CloseInput();
    return WaitWithoutEvents([&] { return !process_->IsRunning(); }) && process_->ExitCode() == 0;
  }

 private:
  std::unique_ptr<ChildProcess> process_;
};

// The publisher's process: each line of standard input, "TOPIC PAYLOAD", published with quality
// of service 0, the next line read only once the broker has taken the last.
int PublisherMain(std::uint16_t port) {
  mosquitto_lib_init();
  bool connected = false;
  mosquitto* mosq = mosquitto_new(nullptr, true, &connected);
  mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
  mosquitto_connect_callback_set(
      mosq, [](mosquitto*, void* data, int rc) { *static_cast<bool*>(data) = rc == 0; });
  if (mosquitto_connect(mosq, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS) return 1;
  // The library writes nothing before the broker has accepted.
  for (int round = 0; !connected && round < 50; ++round)
    mosquitto_loop(mosq, 100, 1);
  if (!connected) return 1;
  const auto flush = [&] {
    while (mosquitto_want_write(mosq)) {
      if (mosquitto_loop(mosq, 100, 1) != MOSQ_ERR_SUCCESS) return false;
    }
    return true;
  };
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char* space = std::strchr(line, ' ');
    if (space == nullptr) continue;
    *space = '\0';
    const char* payload = space + 1;
    const auto length = static_cast<int>(std::strcspn(payload, "\n"));
    if (mosquitto_publish(mosq, nullptr, line, length, payload, 0, false) != MOSQ_ERR_SUCCESS ||
        !flush()) {
      return 1;
    }
  }
  mosquitto_disconnect(mosq);
  flush();
  mosquitto_destroy(mosq);
  mosquitto_lib_cleanup();
  return 0;
}

// A value for each strip, again and again, encoded once: the sender spends its time sending.
std::vector<QByteArray> OSCMessages(bool names, float most = 1) {
  std::vector<QByteArray> out;
  for (int value = 0; value < 128; ++value) {
    for (int strip = 1; strip <= kStrips; ++strip) {
      if (names) {
        out.push_back(
            *OSCCodec::EncodeMessage(QStringLiteral("/track/%1/name").arg(strip),
                                     {OSCArgument::String(QStringLiteral("Track %1").arg(value))}));
      } else {
        out.push_back(*OSCCodec::EncodeMessage(QStringLiteral("/fader/%1").arg(strip),
                                               {OSCArgument::Float(value / 127.0f * most)}));
      }
    }
  }
  return out;
}

// Lines for the publisher: each strip's topic in turn, with values "0.000" to "0.499", a batch
// written at once.
constexpr int kLinesABatch = 64;
QByteArray MQTTLines(std::size_t batch) {
  QByteArray out;
  for (int i = 0; i < kLinesABatch; ++i) {
    const std::size_t n = batch * kLinesABatch + static_cast<std::size_t>(i);
    out += "fader/" + QByteArray::number(static_cast<int>(n % kStrips) + 1) + ' ' +
           QByteArray::number(0.001 * static_cast<double>(n / kStrips % 500), 'f', 3) + '\n';
  }
  return out;
}

// Floods with traffic for seconds and prints the figures; true when both were flat. With hold,
// the main thread is busy elsewhere for kHold once the third second is over.
bool Flood(const char* what, const Traffic& traffic, std::size_t addresses, double seconds,
           bool hold) {
  const Figures start = traffic.waiting();
  const auto since = [&](const Figures& f) {
    Figures d = f;
    d.pushed -= start.pushed;
    d.replaced -= start.replaced;
    d.dropped -= start.dropped;
    return d;
  };

  std::atomic<bool> sending{true};
  std::atomic<long long> sent{0};
  const long long takenBefore = traffic.taken ? static_cast<long long>(traffic.taken()) : 0;
  std::thread sender([&] {
    for (std::size_t i = 0; sending.load(std::memory_order_relaxed); ++i) {
      sent.fetch_add(SendPaced(traffic, i, sent.load() + takenBefore), std::memory_order_relaxed);
    }
  });

  struct Second {
    long long sent = 0;
    long long taken = 0;
    long long handled = 0;
    std::size_t waiting = 0;
    std::size_t largest = 0;
    double residentMiB = 0;
    double longestGapMs = 0;
  };
  std::vector<Second> figures;
  const auto begin = SteadyClock::now();
  auto lastTick = begin;
  double longestGapMs = 0;
  std::size_t largest = 0;
  QTimer tick;
  tick.callOnTimeout([&] {
    const auto now = SteadyClock::now();
    longestGapMs =
        std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
    lastTick = now;
    const Figures f = since(traffic.waiting());
    largest = std::max(largest, f.keys);
    if (now - begin < std::chrono::seconds(static_cast<long long>(figures.size()) + 1)) return;
    figures.push_back({sent.load(), static_cast<long long>(f.pushed), Handled(f), f.keys, largest,
                       ResidentMegabytes(getpid()), longestGapMs});
    longestGapMs = 0;
    largest = 0;
    if (hold && figures.size() == kHoldAfter) {
      std::this_thread::sleep_for(kHold);
      // What waited at the end of the hold, before the main thread took any of it.
      largest = std::max(largest, traffic.waiting().keys);
    }
    if (static_cast<double>(figures.size()) >= seconds) QCoreApplication::quit();
  });
  tick.start(kTick);
  QCoreApplication::exec();
  tick.stop();
  sending = false;
  sender.join();

  const auto stopped = SteadyClock::now();
  const std::size_t left = traffic.waiting().keys;
  WaitFor([&] { return traffic.waiting().keys == 0; }, std::chrono::seconds(60));
  const double drainMs =
      std::chrono::duration<double, std::milli>(SteadyClock::now() - stopped).count();

  std::printf("  %s\n", what);
  std::printf("  %4s %10s %10s %10s %8s %8s %9s %8s\n", "s", "sent/s", "taken/s", "handled/s",
              "waiting", "largest", "RSS MiB", "gap ms");
  Second previous;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Second& f = figures[i];
    std::printf("  %4zu %10lld %10lld %10lld %8zu %8zu %9.1f %8.1f\n", i + 1,
                f.sent - previous.sent, f.taken - previous.taken, f.handled - previous.handled,
                f.waiting, f.largest, f.residentMiB, f.longestGapMs);
    previous = f;
  }
  std::size_t mostWaiting = 0;
  double largestMiB = 0;
  for (const Second& f : figures) {
    mostWaiting = std::max(mostWaiting, f.largest);
    largestMiB = std::max(largestMiB, f.residentMiB);
  }
  const double addedMiB = figures.size() > 2 ? largestMiB - figures[1].residentMiB : 0;
  const bool flatWaiting = mostWaiting <= addresses;
  const bool flatMemory = addedMiB <= kFlatMiB;
  const Figures total = since(traffic.waiting());
  std::printf(
      "  most waiting at once: %zu (target: within the %zu flooded): %s; of %zu taken, %zu took a "
      "waiting one's place, %zu went past the bound\n",
      mostWaiting, addresses, flatWaiting ? "met" : "NOT met", total.pushed, total.replaced,
      total.dropped);
  std::printf(
      "  most memory added after the second second: %.1f MiB (target: flat, at most %.0f MiB): "
      "%s\n",
      addedMiB, kFlatMiB, flatMemory ? "met" : "NOT met");
  std::printf("  at the stop %zu waited; the main thread handled them in %.0f ms\n", left, drainMs);
  return flatWaiting && flatMemory;
}

// The main thread held while sendFlood runs for kLastValuesFlood and sendLast sends each fader's
// last position (apart: kLastValuesApart between them); then, once the network side has taken
// what came (bounded), the main thread is back. True when all eight faders show their last
// position and memory stayed flat.
bool LastValues(const char* what, Receiver& receiver, int unit, const Traffic& traffic,
                const std::function<void(int strip, float value)>& sendLast,
                const std::function<bool()>& finish, bool apart) {
  const double startMiB = ResidentMegabytes(getpid());
  const Figures start = traffic.waiting();
  // Binary fractions: the same position whether read as a float or from text as a double.
  const auto last = [](int strip) { return 0.5f + static_cast<float>(strip) / 32; };
  long long sent = 0;
  bool finished = false;
  const auto held = SteadyClock::now();
  // This is the main thread: nothing of the application runs on it until the end of the block.
  {
    std::thread sender([&] {
      const auto end = SteadyClock::now() + kLastValuesFlood;
      const long long takenBefore = traffic.taken ? static_cast<long long>(traffic.taken()) : 0;
      for (std::size_t i = 0; SteadyClock::now() < end; ++i)
        sent += SendPaced(traffic, i, sent + takenBefore);
      for (int strip = 1; strip <= kStrips; ++strip) {
        if (apart) std::this_thread::sleep_for(kLastValuesApart);
        sendLast(strip, last(strip));
        ++sent;
      }
      finished = finish();
    });
    sender.join();
    // Until the network side has taken what it will get: all that was sent, or nothing more for
    // half a second (what a full socket's buffer dropped never comes).
    std::size_t taken = 0;
    auto progress = SteadyClock::now();
    WaitWithoutEvents([&] {
      const std::size_t now = traffic.waiting().pushed - start.pushed;
      if (now != taken) {
        taken = now;
        progress = SteadyClock::now();
      }
      return static_cast<long long>(taken) == sent ||
             SteadyClock::now() - progress > std::chrono::milliseconds(500);
    });
  }
  const double heldS = std::chrono::duration<double>(SteadyClock::now() - held).count();
  const Figures atRelease = traffic.waiting();
  WaitFor([&] { return traffic.waiting().keys == 0; }, std::chrono::seconds(10));
  int shown = 0;
  for (int strip = 1; strip <= kStrips; ++strip) {
    if (receiver.Fader(unit, strip) == static_cast<int>(last(strip) * 4095.0)) ++shown;
  }
  const double addedMiB = ResidentMegabytes(getpid()) - startMiB;
  const long long taken = static_cast<long long>(atRelease.pushed - start.pushed);
  std::printf(
      "  %s: main thread held %.1f s; %lld sent, %lld taken (%lld never reached the "
      "application), at most %zu waiting%s\n",
      what, heldS, sent, taken, sent - taken, atRelease.largestKeys,
      finished ? "" : "; the publishers did not finish");
  const bool all = shown == kStrips;
  const bool flat = addedMiB <= kFlatMiB;
  std::printf(
      "    last values shown: %d of %d (target: %d of %d): %s; memory added %.1f MiB (target: "
      "flat, at most %.0f MiB): %s\n",
      shown, kStrips, kStrips, kStrips, all ? "met" : "NOT met", addedMiB, kFlatMiB,
      flat ? "met" : "NOT met");
  return all && flat;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with("--publisher=")) {
    return PublisherMain(static_cast<std::uint16_t>(std::atoi(argv[1] + 12)));
  }
  double seconds = 10;
  if (!ParseSecondsOption(argc, argv, "bench_osc_flood [--seconds=S]", seconds)) return 2;
  QCoreApplication app(argc, argv);
  RegisterDeviceMetaTypes();
  SetIsPontrelHost(true);

  // Queueing without bound: with its default of 1,000, a broker that cannot forward as fast as a
  // publisher floods drops publications of quality of service 0 itself, the last ones too.
  MosquittoBroker broker({}, {}, QStringLiteral("max_queued_messages 0\n"));
  Receiver receiver;
  if (!broker.Start() || !receiver.Start(broker.Port())) {
    std::printf("bench_osc_flood: the receiving side did not start\n");
    return 1;
  }
  std::printf(
      "bench_osc_flood: one sender as fast as loopback allows for %.0f s each, into the receive "
      "thread and the engine on the main thread\n",
      seconds);

  UdpPeer udp;
  const auto osc = [&](std::vector<QByteArray> datagrams) {
    return Traffic{[&udp, &receiver, datagrams = std::move(datagrams)](std::size_t i) {
                     return udp.SendTo(receiver.Port(), datagrams[i % datagrams.size()]) ? 1 : 0;
                   },
                   [&receiver] { return receiver.OSCWaiting(); }, nullptr};
  };
  bool ok = Flood("OSC fader values (/fader/1 to /fader/8, a float each)", osc(OSCMessages(false)),
                  kStrips, seconds, false);
  ok = Flood("OSC track names (/track/1/name to /track/8/name, a string each, onto the displays)",
             osc(OSCMessages(true)), kStrips, seconds, false) &&
       ok;
  ok = Flood("OSC fader values, the main thread held for 1 s after the third second",
             osc(OSCMessages(false)), kStrips, seconds, true) &&
       ok;

  const auto mqtt = [&](Publisher& publisher) {
    return Traffic{[&publisher](std::size_t i) {
                     publisher.Write(MQTTLines(i));
                     return kLinesABatch;
                   },
                   [&receiver] { return receiver.MQTTWaiting(); },
                   [&receiver] { return receiver.MQTTTaken(); }};
  };
  {
    Publisher publisher(broker.Port());
    ok = publisher.Started() &&
         Flood(
             "MQTT fader values (fader/1 to fader/8, a number each, through the broker, at most "
             "5,000 publications ahead of the application), the main thread held for 1 s after "
             "the third second",
             mqtt(publisher), kStrips, seconds, true) &&
         ok;
    publisher.Finish();
  }

  std::printf("last values after a flood the main thread missed\n");
  // The flood stays below 0.5; every last position lies above it.
  const std::vector<QByteArray> below = OSCMessages(false, 0.49f);
  for (const bool apart : {false, true}) {
    const Traffic traffic = osc(below);
    ok = LastValues(
             apart ? "OSC, the last values sent 50 ms apart after the flood"
                   : "OSC, the last values sent once right after the flood",
             receiver, 0, traffic,
             [&](int strip, float value) {
               udp.SendTo(receiver.Port(),
                          *OSCCodec::EncodeMessage(QStringLiteral("/fader/%1").arg(strip),
                                                   {OSCArgument::Float(value)}));
             },
             [] { return true; }, apart) &&
         ok;
  }
  for (const bool apart : {false, true}) {
    Publisher publisher(broker.Port());
    if (!publisher.Started()) {
      ok = false;
      continue;
    }
    ok = LastValues(
             apart ? "MQTT, the last values published 50 ms apart after the flood"
                   : "MQTT, the last values published once right after the flood",
             receiver, 1, mqtt(publisher),
             [&](int strip, float value) {
               publisher.Write("fader/" + QByteArray::number(strip) + ' ' +
                               QByteArray::number(value, 'f', 5) + '\n');
             },
             [&] { return publisher.Finish(); }, apart) &&
         ok;
  }
  std::printf("  all targets met: %s\n", ok ? "yes" : "NO");
  receiver.Stop();
  return 0;
}
