#pragma once
// The application-wide holder of the twenty Pontrel presets and of the one that belongs to the
// surface's active preset. Never instantiated; both members exist from first use. Main thread
// only.

#include "PresetElementPontrel.h"
#include "StaticState.h"

#include <vector>

class Presets {
 public:
  Presets() = delete;

  // Preset i has ID i once start-up has filled the list.
  static std::vector<PresetElementPontrelPtr>& lsPresets();
  // None until a surface preset is activated; every reader treats none as nothing to do.
  static PresetElementPontrelPtr CurrentPreset();
  static void SetCurrentPreset(PresetElementPontrelPtr preset);

 private:
  static PresetElementPontrelPtr& current();
};

// No presets and none current, as at start, for StaticState::Reset().
inline const bool kPresetsRegistered = StaticState::Register([] {
  Presets::lsPresets().clear();
  Presets::SetCurrentPreset(nullptr);
});
