#pragma once
// A UDP socket on loopback for tests: sends raw datagrams to a port and receives with a bounded
// wait. Also finds a port that is free at the moment of asking.

#include "Loopback.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <vector>

class UdpPeer {
 public:
  // ipv6: bound to ::1, else to 127.0.0.1; port 0 picks a free one.
  explicit UdpPeer(bool ipv6 = false, std::uint16_t port = 0) : ipv6_(ipv6) {
    fd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (ipv6) {
      const sockaddr_in6 a = LoopbackIPv6(port);
      bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    } else {
      const sockaddr_in a = LoopbackIPv4(port);
      bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
  }
  ~UdpPeer() { ::close(fd_); }
  UdpPeer(const UdpPeer&) = delete;
  UdpPeer& operator=(const UdpPeer&) = delete;

  bool IsBound() const { return bound_; }
  std::uint16_t Port() const {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    return ipv6_ ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                 : ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  }

  // To the same loopback address family, at port.
  bool SendTo(std::uint16_t port, const QByteArray& datagram) const {
    const sockaddr_in6 a6 = LoopbackIPv6(port);
    const sockaddr_in a4 = LoopbackIPv4(port);
    const auto* a =
        ipv6_ ? reinterpret_cast<const sockaddr*>(&a6) : reinterpret_cast<const sockaddr*>(&a4);
    const socklen_t n = ipv6_ ? sizeof a6 : sizeof a4;
    return ::sendto(fd_, datagram.constData(), static_cast<std::size_t>(datagram.size()), 0, a,
                    n) == datagram.size();
  }

  // The next datagram, or nothing after timeoutMs.
  std::optional<QByteArray> Receive(int timeoutMs = 5000) const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return std::nullopt;
    const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), 0);
    if (n < 0) return std::nullopt;
    return QByteArray(buffer_.data(), n);
  }

  // A port no socket holds at this moment, on IPv4 and IPv6 loopback alike.
  static std::uint16_t FreePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      UdpPeer v4;
      const std::uint16_t port = v4.Port();
      UdpPeer v6(true, port);
      if (v6.IsBound()) return port;
    }
    return 0;
  }

 private:
  int fd_ = -1;
  bool ipv6_ = false;
  mutable std::vector<char> buffer_ = std::vector<char>(65536);
  bool bound_ = false;
};
