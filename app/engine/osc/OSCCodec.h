#pragma once
// OSC 1.0 datagrams to messages and messages to datagrams. liblo decodes and encodes single
// messages; bundles, arrays and RGBA colours, which liblo 0.31 either delays by their time tag
// or rejects, are taken apart here, and messages of numbers, booleans and strings alone are
// read here with liblo's own checks, without its copies.

#include "OSCMessage.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

class OSCCodec {
 public:
  // Bundles in bundles and arrays in arrays nest at most this deep, deeper than any sender
  // uses: decoding a bundle, and walking or freeing an array, recurse once per level, so the
  // bound keeps those stacks small whatever a datagram holds.
  static constexpr int kMaxNesting = 32;

  OSCCodec() = delete;

  // Every message of a datagram in order: a message alone, or the messages of a bundle and of
  // the bundles nested in it, time tags ignored. Nothing when any part does not decode or
  // nests deeper than kMaxNesting.
  static std::optional<std::vector<OSCMessagePtr>> DecodeDatagram(const char* data,
                                                                  std::size_t size);
  // The same into out, emptied first, so a receiver can keep one list for every datagram; false
  // (and out empty) when the datagram does not decode.
  static bool DecodeDatagram(const char* data, std::size_t size, std::vector<OSCMessagePtr>& out);
  // One datagram holding the message; nothing for an argument OSC cannot carry here (arrays).
  static std::optional<QByteArray> EncodeMessage(const QString& address,
                                                 const std::vector<OSCArgument>& arguments);
};
