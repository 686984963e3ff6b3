#pragma once
// A UDP socket that takes IPv6 and IPv4 alike: an IPv6 socket with IPv4-mapped addresses, or
// a plain IPv4 one where the system has no IPv6. Closed with the object.

#include <QString>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens the socket and binds port on all local interfaces (0: an automatic port), without
  // port reuse. On failure error describes it and the socket stays closed.
  bool Bind(std::uint16_t port, QString* error);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  bool IsIPv6() const { return ipv6_; }
  // The port the socket is bound to; 0 when closed.
  std::uint16_t LocalPort() const;

 private:
  int fd_ = -1;
  bool ipv6_ = false;
};
