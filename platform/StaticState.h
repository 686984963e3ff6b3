#pragma once
// The process-wide state behind the classes' static names (OSC::SendIP, MQTT::IP,
// Presets::CurrentPreset(), Shared::CurrentDevice, CellViewMainTable::TableKeys, ...), reachable
// in one place: the header that declares a piece registers how to put it back to its value at
// start, so that one call puts all of it back as a fresh process has it. Code keeps reading the
// static names; tests start from a fresh state with Reset().
//
// A header registers through an inline variable, which every file that includes it initialises
// once for the whole program before main: whatever can name a piece has registered it.

#include <vector>

class StaticState {
 public:
  StaticState() = delete;

  using ResetFunction = void (*)();
  // Adds how to put one piece back; true, so that a header registers with an inline constant.
  static bool Register(ResetFunction reset);
  // Every registered piece back to its value at start. Main thread only, while nothing that
  // reads the state runs elsewhere.
  static void Reset();

 private:
  static std::vector<ResetFunction>& Registered();
};
