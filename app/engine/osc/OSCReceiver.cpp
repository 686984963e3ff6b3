#include "OSCReceiver.h"

#include "MainThreadWake.h"
#include "OSCCodec.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>

#include <vector>

namespace {
// The largest UDP payload.
constexpr std::size_t kMaxDatagram = 65535;
// Datagrams taken between two waits at the most, so that a stop is heard within a batch.
constexpr int kDatagramsABatch = 64;
}  // namespace

std::uint16_t OSCReceiver::BoundPort() const { return IsReceiving() ? socket_.LocalPort() : 0; }

bool OSCReceiver::Start(QString* error) {
  Stop();
  if (!socket_.Bind(port_, error)) return false;
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) {
    socket_.Close();
    if (error != nullptr) *error = QStringLiteral("OSC: cannot create the receiver's wake-up");
    return false;
  }
  thread_ = std::thread([this] { Receive(); });
  return true;
}

void OSCReceiver::Stop() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  socket_.Close();
}

void OSCReceiver::SetMessageHandler(MessageHandler handler) {
  auto shared = handler ? std::make_shared<const MessageHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(handlerMutex_);
  handler_ = std::move(shared);
}

void OSCReceiver::Receive() {
  pthread_setname_np(pthread_self(), "osc-receive");
  std::vector<char> buffer(kMaxDatagram);
  std::vector<OSCMessagePtr> messages;
  pollfd fds[2] = {{socket_.Fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    std::shared_ptr<const MessageHandler> handler;
    {
      std::lock_guard lock(handlerMutex_);
      handler = handler_;
    }
    // What the socket holds is taken without waiting in between, and the main thread is woken
    // once for all of it.
    const MainThreadWake::Batch batch;
    for (int taken = 0; taken < kDatagramsABatch; ++taken) {
      const ssize_t size = ::recv(socket_.Fd(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (size < 0) break;
      if (size == 0 || !handler ||
          !OSCCodec::DecodeDatagram(buffer.data(), static_cast<std::size_t>(size), messages)) {
        continue;
      }
      for (const auto& message : messages)
        (*handler)(message);
      // Released now rather than at the next datagram, which may be long in coming.
      messages.clear();
    }
  }
}
