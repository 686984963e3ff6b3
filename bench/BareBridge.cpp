#include "BareBridge.h"

#include "Loopback.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <lo/lo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr std::size_t kMaxDatagram = 65535;

// Blocks until fd is readable (true) or stop is signalled (false).
bool WaitReadable(int fd, int stop) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    // A poll interrupted by a signal is simply repeated.
    if (::poll(fds, 2, -1) < 0) continue;
    // Stop is tested first, so steady input cannot delay the shutdown.
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

}  // namespace

BareBridge::BareBridge(Shape shape, std::uint16_t sinkPort)
    : viaMain_(shape != Shape::kSingleThread), sinkPort_(sinkPort) {
  if (shape == Shape::kViaMainWithWriter)
    writer_ = std::make_unique<BareReportWriter>(surface_.HostFd());
  sendSocket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  listenSocket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back for ListenPort.
  const sockaddr_in any = LoopbackIPv4(0);
  if (::bind(listenSocket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) std::abort();
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&bound), &length);
  listenPort_ = ntohs(bound.sin_port);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  // The threads start last because they use the descriptors and writer_ set up above.
  surfaceReader_ = std::thread([this] { ReadSurface(); });
  networkReader_ = std::thread([this] { ReadNetwork(); });
}

BareBridge::~BareBridge() {
  const std::uint64_t one = 1;
  // Nobody reads the eventfd, so this one write keeps it readable and wakes both threads. They
  // must be joined before the descriptors they poll are closed.
  [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
  surfaceReader_.join();
  networkReader_.join();
  for (int fd : {sendSocket_, listenSocket_, stop_})
    ::close(fd);
}

void BareBridge::ReadSurface() {
  std::uint8_t report[StandInSurface::kInputReportSize];
  while (WaitReadable(surface_.HostFd(), stop_)) {
    if (::read(surface_.HostFd(), report, sizeof report) != sizeof report) continue;
    // Of a complete report only byte 0 (4) and the note in byte 3 (76) are compared.
    if (report[0] != 4 || report[3] != kPlayNote) continue;
    if (!viaMain_) {
      SendPlay();
    } else {
      QMetaObject::invokeMethod(
          qApp, [this] { SendPlay(); }, Qt::QueuedConnection);
    }
  }
}

void BareBridge::ReadNetwork() {
  static thread_local char datagram[kMaxDatagram];
  while (WaitReadable(listenSocket_, stop_)) {
    // Non-blocking, since poll can announce a datagram that the kernel then discards; a blocking
    // recv would hang there and miss the stop signal.
    const ssize_t size = ::recv(listenSocket_, datagram, sizeof datagram, MSG_DONTWAIT);
    if (size <= 0) continue;
    int result = 0;
    lo_message message = lo_message_deserialise(datagram, static_cast<std::size_t>(size), &result);
    if (message == nullptr) continue;
    // The value is copied out before the message that owns it is freed. The OSC address is not
    // compared, and a first argument that is no int32 counts as 0.
    const int velocity = lo_message_get_argc(message) > 0 && lo_message_get_types(message)[0] == 'i'
                             ? lo_message_get_argv(message)[0]->i
                             : 0;
    lo_message_free(message);
    if (!viaMain_) {
      WriteLed(velocity);
    } else {
      QMetaObject::invokeMethod(
          qApp, [this, velocity] { WriteLed(velocity); }, Qt::QueuedConnection);
    }
  }
}

void BareBridge::SendPlay() const {
  lo_message message = lo_message_new();
  lo_message_add_int32(message, 1);
  std::size_t size = 0;
  // Given no buffer, liblo allocates one that the caller must free.
  void* bytes = lo_message_serialise(message, "/play", nullptr, &size);
  lo_message_free(message);
  const sockaddr_in to = LoopbackIPv4(sinkPort_);
  ::sendto(sendSocket_, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
  std::free(bytes);
}

void BareBridge::WriteLed(int velocity) const {
  // The report id, then the note-on the application writes for the LED: cable 0 of the
  // Pontrel host (0x80), channel 0.
  const std::uint8_t report[] = {0, 4, 0x80, 0x90, kPlayLed, static_cast<std::uint8_t>(velocity)};
  if (writer_) {
    writer_->Queue(report, sizeof report);
    return;
  }
  [[maybe_unused]] const ssize_t written = ::write(surface_.HostFd(), report, sizeof report);
}
