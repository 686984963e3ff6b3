#pragma once
// One output report by value: its bytes inline, so a report on its way to the surface costs no
// allocation. A report is at most the 65 bytes of the surface's report size.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

struct HidReport {
  static constexpr std::size_t kMaxSize = 65;

  std::array<std::uint8_t, kMaxSize> bytes{};
  std::uint8_t size = 0;

  // Stores n bytes after the first `at` (left as they are) and sets the size to at + n. False,
  // and nothing stored, when that passes kMaxSize.
  bool Assign(const char* data, std::size_t n, std::size_t at = 0) {
    if (at > kMaxSize || n > kMaxSize - at) return false;
    for (std::size_t i = 0; i < n; ++i)
      bytes[at + i] = static_cast<std::uint8_t>(data[i]);
    size = static_cast<std::uint8_t>(at + n);
    return true;
  }
  // A view of the bytes: valid while this report is.
  QByteArray View() const {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), size);
  }
};
