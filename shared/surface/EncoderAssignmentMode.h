#pragma once
// The encoder layer of the fader units: None is the base layer, layer m (1..4) uses index m - 1
// of a unit's layer lists. The raw values are stored in preset files: never change them.

#include <cstdint>
#include <optional>

enum class EncoderAssignmentMode : std::uint8_t {
  None = 0,
  Pan = 1,
  EQ = 2,
  Send = 3,
  FX = 4,
};

inline std::optional<EncoderAssignmentMode> EncoderAssignmentModeFromRaw(int raw) {
  if (raw >= 0 && raw <= 4) return static_cast<EncoderAssignmentMode>(raw);
  return std::nullopt;
}
constexpr std::uint8_t RawValue(EncoderAssignmentMode m) { return static_cast<std::uint8_t>(m); }
