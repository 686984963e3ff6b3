#pragma once
// What a control of the surface is. The raw values are stored in preset files: never change them.

#include <cstdint>
#include <optional>

enum class KeyElementType : std::uint8_t {
  Knob = 0,
  Encoder = 1,
  Fader = 2,
  Display = 3,
  VUMeter = 4,
  RGB = 5,
  Empty = 99,
};

std::optional<KeyElementType> KeyElementTypeFromRaw(int raw);
constexpr std::uint8_t RawValue(KeyElementType t) { return static_cast<std::uint8_t>(t); }
