#pragma once
// How an encoder reports its turns. The raw values come from the surface's settings bank.

#include <cstdint>
#include <optional>

enum class EncoderSendMode : std::uint8_t {
  normal = 1,
  mackie = 2,
  absolute = 3,
  mackieInv = 4,
};

inline std::optional<EncoderSendMode> EncoderSendModeFromRaw(int raw) {
  if (raw >= 1 && raw <= 4) return static_cast<EncoderSendMode>(raw);
  return std::nullopt;
}
constexpr std::uint8_t RawValue(EncoderSendMode m) { return static_cast<std::uint8_t>(m); }
