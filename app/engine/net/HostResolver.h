#pragma once
// Looks host names up. A lookup can take as long as the system resolver's time-out, so it is
// only ever called off the main thread; tests put a resolver of their own in its place.

#include <QByteArray>

#include <sys/socket.h>

#include <vector>

class HostResolver {
 public:
  struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int Family() const { return storage.ss_family; }
  };

  virtual ~HostResolver() = default;
  // The IPv4 and IPv6 addresses of host for sockets of socketType (SOCK_DGRAM, SOCK_STREAM), in
  // the order the system prefers them; none when the lookup failed. May block; any thread.
  virtual std::vector<Address> Lookup(const QByteArray& host, int socketType) = 0;
};
