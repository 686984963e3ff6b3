#pragma once
// The twenty Pontrel presets made afresh in the presets folder of the current (test) home, none
// current. OSC is off in each: no test binds the default receive port, which tests running
// beside it may hold.

#include "PresetFiles.h"
#include "Presets.h"

inline void MakeFreshPresets() {
  Presets::lsPresets().clear();
  Presets::SetCurrentPreset(nullptr);
  PresetFiles::PresetsFolderPath.clear();
  PresetFiles::CreatePresetsFolder();
  PresetFiles::CreatePresets();
  for (const auto& p : Presets::lsPresets())
    p->OSCEnabled = false;
}
