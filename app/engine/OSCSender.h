#pragma once
// Sends OSC messages, one datagram each, from one UDP socket on an automatic local port to any
// IPv4 or IPv6 host. Encoding and sending errors are dropped.

#include "OSCMessage.h"
#include "UdpSocket.h"

#include <QString>

#include <sys/socket.h>

#include <cstdint>

class OSCSender {
 public:
  OSCSender() = default;
  OSCSender(const OSCSender&) = delete;
  OSCSender& operator=(const OSCSender&) = delete;

  // Binds an automatic local port. On failure error carries a description.
  bool Start(QString* error);
  bool IsStarted() const { return socket_.IsOpen(); }
  std::uint16_t LocalPort() const { return socket_.LocalPort(); }

  // host: a numeric IPv4 or IPv6 address or a name. True when the datagram left the socket.
  bool Send(const OSCMessage& message, const QString& host, std::uint16_t port);
  // A message encoded already.
  bool SendDatagram(const QByteArray& datagram, const QString& host, std::uint16_t port);

 private:
  bool Resolve(const QString& host);

  UdpSocket socket_;
  // The last host resolved: a name is looked up once, not for every control event.
  QString resolvedHost_;
  sockaddr_storage resolved_{};
  socklen_t resolvedLength_ = 0;
};
