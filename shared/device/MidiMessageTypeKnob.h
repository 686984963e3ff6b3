#pragma once
// The kinds of MIDI event a configurable key element may send or listen to.

#include <cstdint>
#include <optional>

enum class MidiMessageTypeKnob : std::uint8_t {
  noteOn = 9,
  noteOff = 8,
  controller = 11,
};

std::optional<MidiMessageTypeKnob> MidiMessageTypeKnobFromRaw(int raw);
constexpr std::uint8_t RawValue(MidiMessageTypeKnob t) { return static_cast<std::uint8_t>(t); }
