/*
 * Converts between a key LED's light state and its raw number, refusing numbers outside 0 to 2.
 */
#pragma once
// The light of a key LED.

#include <optional>

enum class ButtonState : int {
  off = 0,
  on = 1,
  blinking = 2,
};

inline std::optional<ButtonState> ButtonStateFromRaw(int raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<ButtonState>(raw);
}
constexpr int RawValue(ButtonState s) { return static_cast<int>(s); }
