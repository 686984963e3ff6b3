#pragma once
// One switch of the HUI protocol, addressed by zone and port.

#include <QString>

#include <cstdint>
#include <memory>

class HUIKey {
 public:
  // The display name is the zone, "0x" and the port in hexadecimal, and the caption, tab-separated.
  HUIKey(std::uint8_t zone, std::uint8_t no, const QString& caption);

  QString DisplayName;
  std::uint8_t Zone = 0;
  std::uint8_t No = 0;
  // Position in the catalogue, set when it is filled.
  std::int64_t Index = 0;

  // Zone and port in one byte: a zone above 31 loses its high bits. Read only.
  std::uint8_t Code() const { return static_cast<std::uint8_t>((Zone << 3) | No); }
};

using HUIKeyPtr = std::shared_ptr<HUIKey>;
