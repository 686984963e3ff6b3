#pragma once
// The demo's assignments in its first preset, so that the key table shows controls at work
// before anyone edits it: Play and Stop send OSC, Record publishes over MQTT, and on strips 1
// and 2 a fader sends OSC, a fader publishes, an encoder sends OSC and the first display line
// and VU meter show what OSC brings in. MQTT is switched on, towards the preset's broker.

class PresetElementPontrel;

class DemoPreset {
 public:
  DemoPreset() = delete;

  static void Apply(PresetElementPontrel& preset);
};
