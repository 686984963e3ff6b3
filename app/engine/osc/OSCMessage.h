#pragma once
// One received or sent OSC message: its address pattern and its arguments in order. Received
// messages are copied out of the codec's buffers and shared read-only between threads.

#include "OSCArgument.h"

#include <QMetaType>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class OSCMessage {
 public:
  OSCMessage(QString address, std::vector<OSCArgument> arguments)
      : address_(std::move(address)), arguments_(std::move(arguments)) {}

  const QString& Address() const { return address_; }
  const std::vector<OSCArgument>& Arguments() const { return arguments_; }

  // The memory the message holds, itself included.
  std::size_t HeldBytes() const {
    std::size_t bytes =
        sizeof(OSCMessage) + static_cast<std::size_t>(address_.size()) * sizeof(QChar);
    for (const OSCArgument& argument : arguments_)
      bytes += argument.HeldBytes();
    return bytes;
  }

 private:
  QString address_;
  std::vector<OSCArgument> arguments_;
};

using OSCMessagePtr = std::shared_ptr<const OSCMessage>;
// Nothing in a shared_ptr points into itself, so it may be moved as bytes: a QVariant (the
// notification of every received message carries one) then keeps it inline instead of on the
// heap.
Q_DECLARE_TYPEINFO(OSCMessagePtr, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(OSCMessagePtr)
