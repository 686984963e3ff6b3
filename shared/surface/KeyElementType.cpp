/*
 * Turns a stored number into a control type: 0 to 5 and 99 are known, the rest give none.
 */
#include "KeyElementType.h"

std::optional<KeyElementType> KeyElementTypeFromRaw(int raw) {
  if ((raw >= 0 && raw <= 5) || raw == 99) return static_cast<KeyElementType>(raw);
  return std::nullopt;
}
