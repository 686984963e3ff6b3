/*
 * Sends OSC messages as datagrams from one socket, which Start must open first. A send resolves
 * the host, encodes the message and hands it to the kernel without waiting for buffer space; a
 * failure gives false and nothing is queued for a retry. The address of the last host is cached,
 * so repeated sends to it skip the lookup.
 */
#include "OSCSender.h"

#include "OSCCodec.h"

#include <netdb.h>

#include <cstring>
#include <memory>

bool OSCSender::Start(QString* error) { return socket_.Bind(0, error); }

bool OSCSender::Send(const OSCMessage& message, const QString& host, std::uint16_t port) {
  // Resolving first spares the encoding for a host that can't be found; SendDatagram then hits the
  // cache.
  if (!socket_.IsOpen() || !Resolve(host)) return false;
  const auto datagram = OSCCodec::EncodeMessage(message.Address(), message.Arguments());
  return datagram && SendDatagram(*datagram, host, port);
}

bool OSCSender::SendDatagram(const QByteArray& datagram, const QString& host, std::uint16_t port) {
  if (!socket_.IsOpen() || !Resolve(host)) return false;
  // The port goes into a copy, so one cached address serves every port.
  sockaddr_storage target = resolved_;
  if (target.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
  }
  const ssize_t sent = ::sendto(
      socket_.Fd(), datagram.constData(), static_cast<std::size_t>(datagram.size()),
      MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), resolvedLength_);
  return sent == datagram.size();
}

bool OSCSender::Resolve(const QString& host) {
  if (resolvedLength_ != 0 && host == resolvedHost_) return true;
  // Cleared before the lookup: a failed one leaves length 0, so the next send tries again instead
  // of using the previous host's address.
  resolvedLength_ = 0;
  addrinfo hints{};
  // An IPv4 socket asks for IPv4 addresses only, as it can't send to others.
  hints.ai_family = socket_.IsIPv6() ? AF_UNSPEC : AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return false;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> results(found, ::freeaddrinfo);
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_family == AF_INET6 && socket_.IsIPv6()) {
      std::memcpy(&resolved_, a->ai_addr, a->ai_addrlen);
      resolvedLength_ = a->ai_addrlen;
    } else if (a->ai_family == AF_INET && socket_.IsIPv6()) {
      // The IPv6 socket reaches IPv4 hosts by their mapped address ::ffff:a.b.c.d.
      sockaddr_in6 mapped{};
      mapped.sin6_family = AF_INET6;
      mapped.sin6_addr.s6_addr[10] = 0xFF;
      mapped.sin6_addr.s6_addr[11] = 0xFF;
      std::memcpy(&mapped.sin6_addr.s6_addr[12],
                  &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, 4);
      std::memcpy(&resolved_, &mapped, sizeof mapped);
      resolvedLength_ = sizeof mapped;
    } else if (a->ai_family == AF_INET) {
      std::memcpy(&resolved_, a->ai_addr, a->ai_addrlen);
      resolvedLength_ = a->ai_addrlen;
    }
    if (resolvedLength_ != 0) break;
  }
  resolvedHost_ = host;
  return resolvedLength_ != 0;
}
