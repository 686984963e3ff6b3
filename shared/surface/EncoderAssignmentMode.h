#pragma once
// The encoder layer of the surface: the base layer or one of four virtual layers. The raw values
// are stored in preset files: never change them.

#include <cstdint>
#include <optional>

enum class EncoderAssignmentMode : std::uint8_t {
  None = 0,
  Pan = 1,
  EQ = 2,
  Send = 3,
  FX = 4,
};

std::optional<EncoderAssignmentMode> EncoderAssignmentModeFromRaw(int raw);
constexpr std::uint8_t RawValue(EncoderAssignmentMode m) { return static_cast<std::uint8_t>(m); }
