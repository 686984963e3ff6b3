#pragma once
// How an encoder's LED ring shows its value. The raw values come from the surface's settings
// bank.

#include <cstdint>
#include <optional>

enum class RingLedMode : std::uint8_t {
  normalFullStep = 2,
  normalHalfStep = 1,
  panFullStep = 4,
  panHalfStep = 3,
  hui = 9,
  mackie = 10,
};

inline std::optional<RingLedMode> RingLedModeFromRaw(int raw) {
  if ((raw >= 1 && raw <= 4) || raw == 9 || raw == 10) return static_cast<RingLedMode>(raw);
  return std::nullopt;
}
constexpr std::uint8_t RawValue(RingLedMode m) { return static_cast<std::uint8_t>(m); }
