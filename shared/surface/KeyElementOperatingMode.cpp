/*
 * Turns a stored number into an operating mode, and anything outside 0 to 5 into no mode.
 */
#include "KeyElementOperatingMode.h"

std::optional<KeyElementOperatingMode> KeyElementOperatingModeFromRaw(int raw) {
  if (raw >= 0 && raw <= 5) return static_cast<KeyElementOperatingMode>(raw);
  return std::nullopt;
}
