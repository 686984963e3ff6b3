/*
 * Stamps each new MIDI message with the clock's current time and maps raw integers to the three
 * MIDI enums, giving no value for a number that has no enumerator.
 */
#include "MidiMessage.h"

#include "MidiMessageTypeKnob.h"
#include "MidiProtocol.h"

MidiMessage::MidiMessage() : _TimeStamp(Clock::Current().Now()) {}

// The delegated default constructor runs first, so the time stamp is set here too; the system
// exclusive bytes stay empty.
MidiMessage::MidiMessage(int channel, int data1, int data2, MidiMessageType type, bool isIncoming,
                         int cable)
    : MidiMessage() {
  SetChannel(channel);
  SetData1(data1);
  SetData2(data2);
  SetType(type);
  SetIsIncoming(isIncoming);
  SetCable(cable);
}

std::optional<MidiMessageType> MidiMessageTypeFromRaw(int raw) {
  switch (raw) {
    case 4:
      return MidiMessageType::sysEx;
    case 8:
      return MidiMessageType::noteOff;
    case 9:
      return MidiMessageType::noteOn;
    case 11:
      return MidiMessageType::controller;
    case 13:
      return MidiMessageType::channelPreasure;
    case 14:
      return MidiMessageType::pitchBend;
    default:
      return std::nullopt;
  }
}

std::optional<MidiMessageTypeKnob> MidiMessageTypeKnobFromRaw(int raw) {
  switch (raw) {
    case 8:
      return MidiMessageTypeKnob::noteOff;
    case 9:
      return MidiMessageTypeKnob::noteOn;
    case 11:
      return MidiMessageTypeKnob::controller;
    default:
      return std::nullopt;
  }
}

std::optional<MidiProtocol> MidiProtocolFromRaw(int raw) {
  // The cast checks nothing itself: without this test 256 would wrap to 0 and pass as midi.
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<MidiProtocol>(raw);
}
