/*
 * Finds the key for a stored number by linear search.
 */
#include "MediaKey.h"

std::optional<MediaKey> MediaKeyFromRaw(std::int64_t raw) {
  for (MediaKey k : kAllMediaKeys) {
    if (RawValue(k) == raw) return k;
  }
  return std::nullopt;
}
