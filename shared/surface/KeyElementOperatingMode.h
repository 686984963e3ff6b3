#pragma once
// What the application does when a control is used. The raw values are stored in preset files.

#include <cstdint>
#include <optional>

enum class KeyElementOperatingMode : std::uint8_t {
  Off = 0,
  OSC = 1,
  Media = 2,
  Start = 3,
  Virtual = 4,
  MQTT = 5,
};

std::optional<KeyElementOperatingMode> KeyElementOperatingModeFromRaw(int raw);
constexpr std::uint8_t RawValue(KeyElementOperatingMode m) { return static_cast<std::uint8_t>(m); }
