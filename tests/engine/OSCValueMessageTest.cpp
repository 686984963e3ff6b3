// A control's OSC message, kept encoded between sends: every send must carry exactly the bytes
// a fresh encoding of the same message gives.

#include "OSCCodec.h"
#include "OSCValueMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using A = OSCArgument;

// An empty argument becomes an empty list, so the message is encoded with no arguments. The result
// is dereferenced unchecked, so call this just with an address and argument that OSC can carry.
QByteArray Fresh(const QString& address, const std::optional<A>& argument) {
  std::vector<A> arguments;
  if (argument) arguments.push_back(*argument);
  return *OSCCodec::EncodeMessage(address, arguments);
}

TEST(OSCValueMessage, EverySendCarriesTheBytesOfAFreshEncoding) {
  const struct {
    QString address;
    std::optional<A> argument;
  } sends[] = {
      {QStringLiteral("/fader"), A::Float(0.25f)},
      {QStringLiteral("/fader"), A::Float(0.5f)},  // the value rewritten
      {QStringLiteral("/fader"), A::Float(-0.0f)},
      {QStringLiteral("/fader"), A::Float(std::numeric_limits<float>::quiet_NaN())},
      {QStringLiteral("/fader"), A::Float(0.5f)},
      {QStringLiteral("/f"), A::Float(0.5f)},  // another address
      {QStringLiteral("/f"), A::Int32(1)},     // another type
      {QStringLiteral("/f"), A::Int32(-2147483647 - 1)},
      {QStringLiteral("/f"), A::Int32(1)},
      {QStringLiteral("/f"), A::Bool(true)},
      {QStringLiteral("/f"), A::Bool(false)},
      {QStringLiteral("/f"), A::String(QStringLiteral("Play"))},
      {QStringLiteral("/f"), A::String(QStringLiteral("Stop it"))},  // another length
      {QStringLiteral("/f"), std::nullopt},
      {QStringLiteral("/\u00e9t\u00e9"), std::nullopt},
      {QStringLiteral("/\u00e9t\u00e9"), A::Float(1.0f)},
  };
  // One object serves the whole table, so the order of the rows is part of the test: each row is
  // checked against whatever the row before it left encoded. Moving a row changes which transition
  // is covered.
  OSCValueMessage message;
  for (const auto& s : sends) {
    SCOPED_TRACE(s.address.toStdString() + " " + (s.argument ? s.argument->Tag() : '-'));
    const QByteArray* datagram = message.Datagram(s.address, s.argument ? &*s.argument : nullptr);
    ASSERT_NE(datagram, nullptr);
    // Comparing bytes rather than values matters for two rows: NaN is unequal to itself as a
    // float, and -0.0f equals 0.0f although their sign bits differ.
    EXPECT_EQ(*datagram, Fresh(s.address, s.argument));
  }
}

TEST(OSCValueMessage, AnArgumentOSCCannotCarryGivesNothingAndTheNextSendIsWhole) {
  OSCValueMessage message;
  ASSERT_NE(message.Datagram(QStringLiteral("/a"), nullptr), nullptr);
  const A array = A::Array({A::Int32(1)});
  // The refused send falls between two good ones, so the send of 3 afterwards would show any bytes
  // the array had left behind.
  EXPECT_EQ(message.Datagram(QStringLiteral("/a"), &array), nullptr);
  const A value = A::Int32(3);
  const QByteArray* datagram = message.Datagram(QStringLiteral("/a"), &value);
  ASSERT_NE(datagram, nullptr);
  EXPECT_EQ(*datagram, Fresh(QStringLiteral("/a"), value));
}

}  // namespace
