#pragma once
// Bytes written as a list of values (frames, payloads, expected reports): each value is taken
// modulo 256.

#include <QByteArray>

#include <initializer_list>

inline QByteArray ByteList(std::initializer_list<int> bytes) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}
