/*
 * Sends messages without blocking, to an address kept for the host resolved last. Start comes
 * first: without an open socket, sends fail and LookUp does nothing, and Choose depends on the
 * socket's family. A resolvedLength_ of 0 marks that no address is usable, so Resolve and Choose
 * clear it before seeking another.
 */
#include "OSCSender.h"

#include "OSCCodec.h"
#include "SystemHostResolver.h"

#include <netinet/in.h>

#include <cerrno>
#include <cstring>

OSCSender::OSCSender(std::shared_ptr<HostResolver> resolver)
    : resolver_(resolver ? std::move(resolver) : SystemHostResolver::Instance()) {}

bool OSCSender::Start(QString* error) { return socket_.Bind(0, error); }

void OSCSender::LookUp(const QString& host) {
  if (socket_.IsOpen()) Resolve(host);
}

bool OSCSender::Send(const OSCMessage& message, const QString& host, std::uint16_t port) {
  // Resolved before encoding, so that a message without a destination costs no encoding;
  // SendDatagram then finds the address kept.
  if (!socket_.IsOpen() || !Resolve(host)) return false;
  const auto datagram = OSCCodec::EncodeMessage(message.Address(), message.Arguments());
  return datagram && SendDatagram(*datagram, host, port);
}

bool OSCSender::SendDatagram(const QByteArray& datagram, const QString& host, std::uint16_t port) {
  if (!socket_.IsOpen() || !Resolve(host)) [[unlikely]] {
    lastError_ = 0;
    return false;
  }
  // Checked before the system would refuse it, so that the refusal can name the bound.
  if (datagram.size() > maxDatagram_) [[unlikely]] {
    lastError_ = EMSGSIZE;
    return false;
  }
  // The port goes into a copy, so one resolved address serves every port of the host.
  sockaddr_storage target = resolved_;
  if (target.ss_family == AF_INET6) {
    reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
  }
  const ssize_t sent = ::sendto(
      socket_.Fd(), datagram.constData(), static_cast<std::size_t>(datagram.size()),
      MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), resolvedLength_);
  if (sent == datagram.size()) [[likely]]
    return true;
  lastError_ = sent < 0 ? errno : EMSGSIZE;
  return false;
}

// Never waits: false means that the lookup is still running or has failed.
bool OSCSender::Resolve(const QString& host) {
  if (resolvedLength_ != 0 && host == resolvedHost_) return true;
  resolvedLength_ = 0;
  const QByteArray name = host.toUtf8();
  const SteadyPoint now = Clock::Current().SteadyNow();
  // With a failure seen at 10 s, a send at 12 s is dropped and one at 15 s starts a new lookup.
  const bool retryDue = failedAt_ && now - *failedAt_ >= kRetryDelay;
  if (!lookup_ || lookup_->Host() != name || retryDue) {
    lookup_ = HostLookup::Start(resolver_, name, SOCK_DGRAM);
    failedAt_.reset();
  }
  if (failedAt_ || !lookup_->IsDone()) return false;
  // An answer without a usable address, an empty one included, counts as a failure and starts the
  // retry delay.
  if (!Choose(lookup_->Result())) {
    failedAt_ = now;
    return false;
  }
  resolvedHost_ = host;
  return true;
}

bool OSCSender::Choose(const HostLookup::Addresses& addresses) {
  resolvedLength_ = 0;
  const HostResolver::Address* chosen = nullptr;
  for (const auto& a : addresses) {
    if (a.Family() == AF_INET) {
      chosen = &a;
      break;
    }
    // The first IPv6 address is only held in reserve: the loop goes on, since a later IPv4 address
    // replaces it.
    if (a.Family() == AF_INET6 && socket_.IsIPv6() && chosen == nullptr) chosen = &a;
  }
  if (chosen == nullptr) return false;
  if (chosen->Family() == AF_INET && socket_.IsIPv6()) {
    // The IPv6 socket reaches IPv4 hosts by their mapped address ::ffff:a.b.c.d.
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_addr.s6_addr[10] = 0xFF;
    mapped.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&mapped.sin6_addr.s6_addr[12],
                &reinterpret_cast<const sockaddr_in*>(&chosen->storage)->sin_addr, 4);
    std::memcpy(&resolved_, &mapped, sizeof mapped);
    resolvedLength_ = sizeof mapped;
  } else {
    std::memcpy(&resolved_, &chosen->storage, chosen->length);
    resolvedLength_ = chosen->length;
  }
  // A mapped address, also one given as such, goes out over IPv4.
  const bool ipv6 =
      resolved_.ss_family == AF_INET6 &&
      !IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<const sockaddr_in6*>(&resolved_)->sin6_addr);
  maxDatagram_ = ipv6 ? kMaxIPv6Datagram : kMaxIPv4Datagram;
  return true;
}
