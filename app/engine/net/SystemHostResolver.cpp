/*
 * Turns a host text into socket addresses through getaddrinfo. Lookup and Numeric share one helper
 * and differ only in the flags they pass. Every failure comes back as an empty list, without its
 * reason.
 */
#include "SystemHostResolver.h"

#include <netdb.h>

#include <cstring>

namespace {

std::vector<HostResolver::Address> Addresses(const QByteArray& host, int socketType, int flags) {
  std::vector<HostResolver::Address> out;
  // A NUL inside the text would end the name early: that is not the host asked for.
  if (host.isEmpty() || host.contains('\0')) return out;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = socketType;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0) return out;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) ||
        a->ai_addrlen > sizeof(sockaddr_storage)) {
      continue;
    }
    HostResolver::Address address;
    // Copied by value, because freeaddrinfo releases the whole list before the caller sees the
    // result.
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    out.push_back(address);
  }
  ::freeaddrinfo(found);
  return out;
}

}  // namespace

std::vector<HostResolver::Address> SystemHostResolver::Lookup(const QByteArray& host,
                                                              int socketType) {
  return Addresses(host, socketType, 0);
}

std::shared_ptr<HostResolver> SystemHostResolver::Instance() {
  static const auto instance = std::make_shared<SystemHostResolver>();
  return instance;
}

std::vector<HostResolver::Address> SystemHostResolver::Numeric(const QByteArray& host,
                                                               int socketType) {
  // With this flag a name fails instead of being looked up, and HostLookup::Start takes the empty
  // list as its cue to start a thread.
  return Addresses(host, socketType, AI_NUMERICHOST);
}
