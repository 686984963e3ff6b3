#pragma once
// The system's name lookup (getaddrinfo: /etc/hosts, DNS, whatever the system is set up with).

#include "HostResolver.h"

#include <memory>

class SystemHostResolver final : public HostResolver {
 public:
  std::vector<Address> Lookup(const QByteArray& host, int socketType) override;

  // One instance is enough for everybody: it keeps no state.
  static std::shared_ptr<HostResolver> Instance();

  // The addresses of a numeric IPv4 or IPv6 address text, read without any lookup; none for a
  // name.
  static std::vector<Address> Numeric(const QByteArray& host, int socketType);
};
