#pragma once
// What the workstation scan does once no listed workstation runs any more; the raw value is what
// the user default "WhenNoDAWIsActiveDo" holds.

#include <cstdint>

enum class DoWhenNoPresetIsActive : std::uint8_t {
  Nothing = 0,
  Deactivate = 1,
  SelectPreset = 2,
};
