#pragma once
// The kind of a MIDI event; the raw value is the high nibble of the status byte on the wire.

#include <cstdint>
#include <optional>

enum class MidiMessageType : std::uint8_t {
  noteOn = 9,
  noteOff = 8,
  pitchBend = 14,
  controller = 11,
  sysEx = 4,
  channelPreasure = 13,
};

std::optional<MidiMessageType> MidiMessageTypeFromRaw(int raw);
constexpr std::uint8_t RawValue(MidiMessageType t) { return static_cast<std::uint8_t>(t); }
