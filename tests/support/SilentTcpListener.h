#pragma once
// A TCP listener on 127.0.0.1 that never says a word. AnswersHandshakes: clients connect (the
// kernel completes the handshakes of its backlog) and nothing is ever accepted, as a broker
// that hangs would do. DropsConnects: its listen queue is full, so the kernel drops every new
// connection request and a client's connect waits, as with a host behind a firewall that drops
// them.

#include "Loopback.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class SilentTcpListener {
 public:
  enum class Mode { AnswersHandshakes, DropsConnects };

  explicit SilentTcpListener(Mode mode = Mode::AnswersHandshakes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = LoopbackIPv4(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, mode == Mode::DropsConnects ? 0 : 8);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    if (mode == Mode::DropsConnects) {
      // One connection fills a queue of length 0.
      filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
  }
  ~SilentTcpListener() {
    if (filler_ >= 0) ::close(filler_);
    ::close(fd_);
  }
  SilentTcpListener(const SilentTcpListener&) = delete;
  SilentTcpListener& operator=(const SilentTcpListener&) = delete;

  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  int filler_ = -1;
  std::uint16_t port_ = 0;
};
