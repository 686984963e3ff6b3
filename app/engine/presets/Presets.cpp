/*
 * Holds the list and the current preset as function-local statics, so static initialisers in other
 * files can already use them.
 */
#include "Presets.h"

std::vector<PresetElementPontrelPtr>& Presets::lsPresets() {
  static std::vector<PresetElementPontrelPtr> presets;
  return presets;
}

PresetElementPontrelPtr& Presets::current() {
  static PresetElementPontrelPtr preset;
  return preset;
}

PresetElementPontrelPtr Presets::CurrentPreset() { return current(); }

void Presets::SetCurrentPreset(PresetElementPontrelPtr preset) { current() = std::move(preset); }
