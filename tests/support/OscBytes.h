#pragma once
// Hand-made OSC 1.0 bytes for tests, written from the format itself rather than by the codec
// under test.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstring>

namespace OscBytes {

// A NUL-terminated string padded to a multiple of four bytes.
inline QByteArray Str(const QByteArray& s) {
  QByteArray out = s;
  out.append('\0');
  while (out.size() % 4 != 0)
    out.append('\0');
  return out;
}

inline QByteArray Int32(std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 8), static_cast<char>(v)};
  return QByteArray(b, 4);
}

inline QByteArray Float32(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return Int32(bits);
}

// A message: address, type tags without the comma, and the argument bytes.
inline QByteArray Message(const QByteArray& address, const QByteArray& tags,
                          const QByteArray& data = {}) {
  return Str(address) + Str(',' + tags) + data;
}

// A bundle of elements; the time tag defaults to far in the future, which must not matter.
inline QByteArray Bundle(const QList<QByteArray>& elements, std::uint64_t timeTag = ~0ull - 1) {
  QByteArray out = Str("#bundle") + Int32(static_cast<std::uint32_t>(timeTag >> 32)) +
                   Int32(static_cast<std::uint32_t>(timeTag));
  for (const auto& e : elements)
    out += Int32(static_cast<std::uint32_t>(e.size())) + e;
  return out;
}

}  // namespace OscBytes
