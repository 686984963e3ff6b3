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

  // False, and nothing stored, for more than kMaxSize bytes.
  bool Assign(const char* data, std::size_t n) {
    if (n > kMaxSize) return false;
    for (std::size_t i = 0; i < n; ++i)
      bytes[i] = static_cast<std::uint8_t>(data[i]);
    size = static_cast<std::uint8_t>(n);
    return true;
  }
  // A view of the bytes: valid while this report is.
  QByteArray View() const {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), size);
  }
};
