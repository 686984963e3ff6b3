/*
 * Opens one datagram socket, preferring a dual-stack IPv6 one, and binds it to a port on all
 * interfaces. The descriptor is the state the methods share: Bind() closes any earlier one first,
 * and -1 means closed.
 */
#include "UdpSocket.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

QString Describe(const char* what, std::uint16_t port, int error) {
  return QStringLiteral("OSC: cannot %1 UDP port %2: %3")
      .arg(QLatin1String(what))
      .arg(port)
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

bool UdpSocket::Bind(std::uint16_t port, QString* error) {
  Close();
  // Children started by the application must not inherit the port.
  fd_ = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Only a failure to create the IPv6 socket leads to IPv4; a failed IPv6 bind is reported as an
  // error.
  ipv6_ = fd_ >= 0;
  int result = -1;
  if (ipv6_) {
    const int off = 0;
    ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(port);
    result = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } else {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      if (error != nullptr) *error = Describe("open a socket for", port, errno);
      return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    result = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  if (result != 0) {
    // Close() may change errno, so the cause of the failed bind is kept before the descriptor is
    // released.
    const int saved = errno;
    Close();
    if (error != nullptr) *error = Describe("bind", port, saved);
    return false;
  }
  return true;
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Asks the system instead of remembering Bind()'s argument, so after binding port 0 it gives the
// port that was chosen.
std::uint16_t UdpSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}
