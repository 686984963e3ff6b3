/*
 * Keeps the last encoded datagram together with the address and argument it was built from, and
 * compares each request with them. Datagram() returns the stored bytes, patches their tail or
 * falls back to Encode(), which replaces all three members only when the codec succeeds.
 */
#include "OSCValueMessage.h"

#include "OSCCodec.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <variant>

namespace {

// The argument's four bytes when it is a 32-bit integer or float: the last four of the
// datagram, big-endian.
std::optional<std::uint32_t> FourValueBytes(const OSCArgument& argument) {
  if (const auto* i = std::get_if<std::int32_t>(&argument.Data()); i && argument.Tag() == 'i') {
    return static_cast<std::uint32_t>(*i);
  }
  if (const auto* f = std::get_if<float>(&argument.Data()); f && argument.Tag() == 'f') {
    std::uint32_t bits;
    std::memcpy(&bits, f, sizeof bits);
    return bits;
  }
  return std::nullopt;
}

}  // namespace

const QByteArray* OSCValueMessage::Datagram(const QString& address, const OSCArgument* argument) {
  // The tag must match as well: it is written into the datagram, so patching an 'i' message with a
  // float would leave the wrong type in front of the value.
  const bool sameShape = encoded_ && address == address_ &&
                         argument_.has_value() == (argument != nullptr) &&
                         (argument == nullptr || argument->Tag() == argument_->Tag());
  if (sameShape) {
    if (argument == nullptr || *argument == *argument_) return &datagram_;
    if (const auto bits = FourValueBytes(*argument)) {
      qToBigEndian(*bits, datagram_.data() + datagram_.size() - 4);
      argument_ = *argument;
      return &datagram_;
    }
  }
  return Encode(address, argument) ? &datagram_ : nullptr;
}

bool OSCValueMessage::Encode(const QString& address, const OSCArgument* argument) {
  std::vector<OSCArgument> arguments;
  if (argument != nullptr) arguments.push_back(*argument);
  auto datagram = OSCCodec::EncodeMessage(address, arguments);
  // After a failure the old members remain, but this flag keeps them from matching, so the next
  // call encodes again.
  encoded_ = datagram.has_value();
  if (!encoded_) return false;
  datagram_ = std::move(*datagram);
  address_ = address;
  argument_ = argument != nullptr ? std::optional<OSCArgument>(*argument) : std::nullopt;
  return true;
}
