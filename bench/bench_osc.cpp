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

#include <QCoreApplication>
#include <QElapsedTimer>

#include <lo/lo.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr int kWarmUp = 500;

// A loopback UDP socket; port 0 picks one.
struct Socket {
  Socket() {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~Socket() { ::close(fd); }
  bool SendTo(std::uint16_t to, const QByteArray& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(to);
    return ::sendto(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0,
                    reinterpret_cast<sockaddr*>(&a), sizeof a) == bytes.size();
  }
  bool Receive() const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) != 1) return false;
    char buffer[2048];
    return ::recv(fd, buffer, sizeof buffer, 0) > 0;
  }
  int fd = -1;
  std::uint16_t port = 0;
};

std::uint16_t FreePort() {
  Socket s;
  return s.port;
}

// Sends count + warm-up datagrams one at a time and waits for `arrived` to count each.
bool MeasureReceive(int count, std::uint16_t port, const QByteArray& datagram,
                    std::atomic<std::int64_t>& arrivedAt, std::atomic<int>& arrived,
                    LatencyFigures& figures) {
  Socket sender;
  for (int i = 0; i < kWarmUp + count; ++i) {
    const int before = arrived.load();
    const std::int64_t start = LatencyFigures::NowNs();
    if (!sender.SendTo(port, datagram)) return false;
    QElapsedTimer waited;
    waited.start();
    while (arrived.load(std::memory_order_acquire) == before) {
      if (waited.elapsed() > 2000) return false;
      std::this_thread::yield();
    }
    if (i >= kWarmUp) figures.Add(arrivedAt.load(std::memory_order_acquire) - start);
  }
  return true;
}

bool BenchReceive(int count) {
  const QByteArray datagram =
      *OSCCodec::EncodeMessage(QStringLiteral("/bench/fader"), {OSCArgument::Float(0.5f)});
  std::atomic<std::int64_t> arrivedAt{0};
  std::atomic<int> arrived{0};

  LatencyFigures ours;
  {
    OSC osc;
    const std::uint16_t port = FreePort();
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
    const bool ok = MeasureReceive(count, port, datagram, arrivedAt, arrived, ours);
    NotificationCenter::Default().RemoveObserver(token);
    if (!ok) {
      std::printf("  receive: a datagram did not arrive\n");
      return false;
    }
  }

  LatencyFigures bare;
  {
    const std::uint16_t port = FreePort();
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
    const bool ok = MeasureReceive(count, port, datagram, arrivedAt, arrived, bare);
    lo_server_thread_free(server);
    if (!ok) return false;
  }
  std::printf("OSC receive: UDP datagram to the handler on the receive thread\n");
  LatencyFigures::PrintComparison("ours, to the event observer", ours,
                                  "bare liblo server, to its handler", bare);
  return true;
}

bool BenchSend(int count) {
  Socket receiver;
  LatencyFigures ours;
  {
    OSC osc;
    osc.StartSender(receiver.port, QStringLiteral("127.0.0.1"));
    OSC::SetRunning(true);
    const QString address = QStringLiteral("/bench/fader");
    for (int i = 0; i < kWarmUp + count; ++i) {
      const std::int64_t start = LatencyFigures::NowNs();
      osc.SendValue(address, {OSCArgument::Float(0.5f)});
      if (!receiver.Receive()) {
        std::printf("  send: a datagram did not arrive\n");
        return false;
      }
      if (i >= kWarmUp) ours.Add(LatencyFigures::NowNs() - start);
    }
    OSC::ClearRunning();
  }
  LatencyFigures bare;
  {
    Socket sender;
    const QByteArray datagram =
        *OSCCodec::EncodeMessage(QStringLiteral("/bench/fader"), {OSCArgument::Float(0.5f)});
    for (int i = 0; i < kWarmUp + count; ++i) {
      const std::int64_t start = LatencyFigures::NowNs();
      if (!sender.SendTo(receiver.port, datagram) || !receiver.Receive()) return false;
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
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    if (!arg.starts_with("--count=") ||
        std::from_chars(arg.data() + 8, arg.data() + arg.size(), count).ec != std::errc() ||
        count < 1) {
      std::fprintf(stderr, "usage: bench_osc [--count=N]\n");
      return 2;
    }
  }
  QCoreApplication app(argc, argv);
  const bool ok = BenchReceive(count) && BenchSend(count);
  return ok ? 0 : 1;
}
