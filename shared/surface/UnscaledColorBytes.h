#pragma once
// The red, green and blue bytes of an RGB LED frame taken from a colour object: each component
// truncated toward zero as it is, without scaling, so a component of 1.0 gives 1, not 255.
// Nothing when a component is not finite or lies outside -1 < c < 256.

#include <QColor>

#include <array>
#include <cstdint>
#include <optional>

std::optional<std::array<std::uint8_t, 3>> UnscaledColorBytes(const QColor& color);
