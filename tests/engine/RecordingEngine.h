/*
 * Key, encoder and fader actions each become one entry in a single list and do nothing else, so a
 * test can check kind, element, value and order together; nothing here empties the list, so
 * entries add up over the engine's life.
 */
#pragma once
// A PontrelEngine whose actions record what the dispatcher handed them.

#include "PontrelEngine.h"

#include <optional>
#include <vector>

class RecordingEngine : public PontrelEngine {
 public:
  enum class Action { Key, Encoder, Fader };
  struct Call {
    Action action;
    KeyElementPontrelPtr element;
    // pressed (0 or 1), step or fader value
    int value;
  };

  using PontrelEngine::PontrelEngine;

  void RunKeyAction(const KeyElementPontrelPtr& element, bool pressed,
                    const MidiMessage&) override {
    calls.push_back({Action::Key, element, pressed ? 1 : 0});
  }
  void RunEncoderAction(const KeyElementPontrelPtr& element, int step) override {
    calls.push_back({Action::Encoder, element, step});
  }
  void RunFaderAction(const KeyElementPontrelPtr& element, int value) override {
    calls.push_back({Action::Fader, element, value});
  }

  std::vector<Call> calls;
};
