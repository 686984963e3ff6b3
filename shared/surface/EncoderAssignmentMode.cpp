/*
 * Turns a raw number into an encoder layer, or nothing outside 0..4.
 */
#include "EncoderAssignmentMode.h"

std::optional<EncoderAssignmentMode> EncoderAssignmentModeFromRaw(int raw) {
  if (raw >= 0 && raw <= 4) return static_cast<EncoderAssignmentMode>(raw);
  return std::nullopt;
}
