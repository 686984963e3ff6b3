#pragma once
// One OSC message a control sends again and again: to one address, with at most one argument.
// It is encoded once; sending it again with another 32-bit integer or float rewrites only the
// four value bytes, and with the same argument sends the same bytes. Another address or another
// kind of argument encodes it anew.

#include "OSCArgument.h"

#include <QByteArray>
#include <QString>

#include <optional>

class OSCValueMessage {
 public:
  // The datagram of the message to address with argument (none when null); null when OSC cannot
  // carry the argument here. Valid until the next call.
  const QByteArray* Datagram(const QString& address, const OSCArgument* argument);

 private:
  bool Encode(const QString& address, const OSCArgument* argument);

  QString address_;
  std::optional<OSCArgument> argument_;
  QByteArray datagram_;
  bool encoded_ = false;
};
