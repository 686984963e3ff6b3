// OSC over loopback UDP, both ways, each beside a bare baseline in the same run:
// - receive: a datagram from a UDP socket to the observer of "mvk.EventKeyOSCMessageReceived"
//   on the receive thread (decode, monitor entry, post), beside a bare liblo server thread
//   calling its method handler;
// - send: OSC::SendValue to the datagram read from a receiving socket, beside a bare sendto of
//   the same bytes.
// One message in flight at a time; prints median and 99th percentile and the ratios.
//
// Usage: bench_osc [--count=N]; Google Benchmark's flags are accepted and ignored.

#include "EngineEvents.h"
#include "LatencyFigures.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "UdpPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <lo/lo.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

constexpr int kWarmUp = 500;

bool BenchReceive(int count) {
  const QByteArray datagram =
      *OSCCodec::EncodeMessage(QStringLiteral("/bench/fader"), {OSCArgument::Float(0.5f)});
  std::atomic<std::int64_t> arrivedAt{0};
  std::atomic<int> arrived{0};

  LatencyFigures ours;
  {
    OSC osc;
    const std::uint16_t port = UdpPeer::FreePort();
    osc.StartListener(port);
    QElapsedTimer waited;
    waited.start();
    while (!(osc.OSCListener && osc.OSCListener->BoundPort() == port) && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto token = NotificationCenter::Default().AddObserver(
        EngineEvents::EventKeyOSCMessageReceived, [&](const Notification&) {
          arrivedAt.store(LatencyFigures::NowNs(), std::memory_order_release);
          arrived.fetch_add(1, std::memory_order_release);
        });
    UdpPeer sender;
    const bool ok = ours.MeasureRoundTrips(
        kWarmUp, count, [&] { return sender.SendTo(port, datagram); }, arrived, arrivedAt);
    NotificationCenter::Default().RemoveObserver(token);
    if (!ok) {
      std::printf("  receive: a datagram did not arrive\n");
      return false;
    }
  }

  LatencyFigures bare;
  {
    const std::uint16_t port = UdpPeer::FreePort();
    lo_server_thread server =
        lo_server_thread_new(std::to_string(port).c_str(), [](int, const char*, const char*) {});
    if (server == nullptr) return false;
    struct Target {
      std::atomic<std::int64_t>* at;
      std::atomic<int>* count;
    } target{&arrivedAt, &arrived};
    lo_server_thread_add_method(
        server, nullptr, nullptr,
        [](const char*, const char*, lo_arg**, int, lo_message, void* data) {
          auto* t = static_cast<Target*>(data);
          t->at->store(LatencyFigures::NowNs(), std::memory_order_release);
          t->count->fetch_add(1, std::memory_order_release);
          return 0;
        },
        &target);
    lo_server_thread_start(server);
    UdpPeer sender;
    const bool ok = bare.MeasureRoundTrips(
        kWarmUp, count, [&] { return sender.SendTo(port, datagram); }, arrived, arrivedAt);
    lo_server_thread_free(server);
    if (!ok) return false;
  }
  std::printf("OSC receive: UDP datagram to the handler on the receive thread\n");
  LatencyFigures::PrintComparison("ours, to the event observer", ours,
                                  "bare liblo server, to its handler", bare);
  return true;
}

bool BenchSend(int count) {
  UdpPeer receiver;
  LatencyFigures ours;
  {
    OSC osc;
    osc.StartSender(receiver.Port(), QStringLiteral("127.0.0.1"));
    OSC::SetRunning(true);
    const QString address = QStringLiteral("/bench/fader");
    for (int i = 0; i < kWarmUp + count; ++i) {
      const std::int64_t start = LatencyFigures::NowNs();
      osc.SendValue(address, {OSCArgument::Float(0.5f)});
      if (!receiver.Receive(2000)) {
        std::printf("  send: a datagram did not arrive\n");
        return false;
      }
      if (i >= kWarmUp) ours.Add(LatencyFigures::NowNs() - start);
    }
    OSC::ClearRunning();
  }
  LatencyFigures bare;
  {
    UdpPeer sender;
    const QByteArray datagram =
        *OSCCodec::EncodeMessage(QStringLiteral("/bench/fader"), {OSCArgument::Float(0.5f)});
    for (int i = 0; i < kWarmUp + count; ++i) {
      const std::int64_t start = LatencyFigures::NowNs();
      if (!sender.SendTo(receiver.Port(), datagram) || !receiver.Receive(2000)) return false;
      if (i >= kWarmUp) bare.Add(LatencyFigures::NowNs() - start);
    }
  }
  std::printf("OSC send: one float message to the datagram read from a receiving socket\n");
  LatencyFigures::PrintComparison("ours, OSC::SendValue", ours, "bare sendto of the same bytes",
                                  bare);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 20000;
  if (!LatencyFigures::ParseCount(argc, argv, "bench_osc", count)) return 2;
  QCoreApplication app(argc, argv);
  const bool ok = BenchReceive(count) && BenchSend(count);
  return ok ? 0 : 1;
}
