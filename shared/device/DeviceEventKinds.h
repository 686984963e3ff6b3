#pragma once
// The kinds the device library gives its frequent notifications, so that an observer is called
// only for what it handles (NotificationCenter). They are a coarse first sort: observers keep
// their own checks.

#include "MidiMessageType.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace DeviceEventKinds {

// "mvk.EventKeyDeviceDataReceived": a frame in which the surface reports on its units
// ([size, '*', kind, ...], not a bank chunk), which the models decode, or any other report.
inline constexpr std::uint64_t kUnitStatusFrame = 1;
inline constexpr std::uint64_t kOtherReport = 2;
std::uint64_t OfReport(const QByteArray& report);

// "mvk.EventKeyHIDMessageReceived": a MIDI report or a frame.
inline constexpr std::uint64_t kMidiReport = 1;
inline constexpr std::uint64_t kFrame = 2;

// "mvk.EventKeyMidiMessageReceived": one bit per type and cable. Note-on, controller and pitch
// bend have a row each, the other types share one; cables 0 to 14 have a column each, 15 and
// every higher cable share the last.
constexpr std::uint64_t OfMidi(MidiMessageType type, int cable) {
  const int row = type == MidiMessageType::noteOn       ? 0
                  : type == MidiMessageType::controller ? 1
                  : type == MidiMessageType::pitchBend  ? 2
                                                        : 3;
  const int column = cable >= 0 && cable < 15 ? cable : 15;
  return std::uint64_t{1} << (row * 16 + column);
}
// The kinds of these types on these cables; no cables: on every cable.
constexpr std::uint64_t Midi(std::initializer_list<MidiMessageType> types,
                             std::initializer_list<int> cables = {}) {
  std::uint64_t kinds = 0;
  for (const MidiMessageType type : types) {
    if (cables.size() == 0) {
      for (int cable = 0; cable <= 15; ++cable)
        kinds |= OfMidi(type, cable);
    }
    for (const int cable : cables)
      kinds |= OfMidi(type, cable);
  }
  return kinds;
}

}  // namespace DeviceEventKinds
