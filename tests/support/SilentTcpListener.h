#pragma once
// A TCP listener on 127.0.0.1 that lets clients connect and never says a word, as a broker that
// hangs would.

#include "Loopback.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class SilentTcpListener {
 public:
  SilentTcpListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = LoopbackIPv4(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The kernel completes the handshakes of the backlog; nothing is ever accepted.
    ::listen(fd_, 8);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~SilentTcpListener() { ::close(fd_); }
  SilentTcpListener(const SilentTcpListener&) = delete;
  SilentTcpListener& operator=(const SilentTcpListener&) = delete;

  std::uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};
