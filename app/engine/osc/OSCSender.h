#pragma once
// Sends OSC messages, one datagram each, from one UDP socket on an automatic local port to any
// IPv4 or IPv6 host. A send that fails says why; telling the user is the caller's part.
//
// A host name is never looked up on the sending thread (the thread of the control events): the
// lookup runs in the background, begun by LookUp or else by the first send, and sends are
// dropped until it has an answer. A failed lookup is tried again at the first send kRetryDelay
// after it failed, not at every send. A name with addresses of both families is sent to over
// IPv4, as the common OSC tools do: most peers listen on IPv4 only, and sending to both would
// give a dual-stack peer every message twice.

#include "HostLookup.h"
#include "HostResolver.h"
#include "OSCMessage.h"
#include "UdpSocket.h"

#include "Clock.h"

#include <QString>

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class OSCSender {
 public:
  static constexpr std::chrono::seconds kRetryDelay{5};
  // The most a UDP datagram carries: 65,535 less the UDP header and, over IPv4, the IP header.
  static constexpr qsizetype kMaxIPv4Datagram = 65507;
  static constexpr qsizetype kMaxIPv6Datagram = 65527;

  explicit OSCSender(std::shared_ptr<HostResolver> resolver = nullptr);
  OSCSender(const OSCSender&) = delete;
  OSCSender& operator=(const OSCSender&) = delete;

  // Binds an automatic local port. On failure error carries a description.
  bool Start(QString* error);
  bool IsStarted() const { return socket_.IsOpen(); }
  std::uint16_t LocalPort() const { return socket_.LocalPort(); }

  // host: a numeric IPv4 or IPv6 address or a name. True when the datagram left the socket;
  // false also while a name is being looked up.
  bool Send(const OSCMessage& message, const QString& host, std::uint16_t port);
  // A message encoded already.
  bool SendDatagram(const QByteArray& datagram, const QString& host, std::uint16_t port);
  // Why the last send that failed did not leave: 0 when nothing was tried (no socket, or the
  // host's address is not known yet), EMSGSIZE for a datagram longer than MaxDatagram, else
  // the system's errno. Kept here, not returned, so that a send that leaves pays nothing for it.
  int LastError() const { return lastError_; }
  // The longest datagram the host of the last send takes.
  qsizetype MaxDatagram() const { return maxDatagram_; }

  // Begins looking host up as a send would, so that the first send after the answer goes out.
  void LookUp(const QString& host);

  // A lookup of a name is under way.
  bool IsLookingUp() const { return lookup_ && !lookup_->IsDone(); }

 private:
  bool Resolve(const QString& host);
  bool Choose(const HostLookup::Addresses& addresses);

  UdpSocket socket_;
  const std::shared_ptr<HostResolver> resolver_;
  // The lookup of the host asked for last; it stays while its answer is used.
  std::shared_ptr<HostLookup> lookup_;
  // When the lookup was seen to have failed; it is not tried again before kRetryDelay.
  std::optional<SteadyPoint> failedAt_;
  // The last host resolved: a name is looked up once, not for every control event.
  QString resolvedHost_;
  sockaddr_storage resolved_{};
  socklen_t resolvedLength_ = 0;
  qsizetype maxDatagram_ = kMaxIPv4Datagram;
  int lastError_ = 0;
};
