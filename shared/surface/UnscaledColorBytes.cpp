/*
 * Turns a colour's components into bytes, or rejects the whole colour.
 */
#include "UnscaledColorBytes.h"

#include <cmath>

std::optional<std::array<std::uint8_t, 3>> UnscaledColorBytes(const QColor& color) {
  const double components[] = {color.redF(), color.greenF(), color.blueF()};
  std::array<std::uint8_t, 3> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const double c = components[i];
    // Truncation makes -0.5 a 0 and 255.9 a 255, so both pass.
    if (!std::isfinite(c) || c <= -1 || c >= 256) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(static_cast<int>(c));
  }
  return bytes;
}
