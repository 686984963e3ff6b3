#pragma once
// One key or control of the Mackie Control protocol with the note or controller number the
// protocol gives it. Codes 128 ("-") and 129 ("?") are the two placeholder rows of the catalogue.

#include "MidiMessageTypeKnob.h"

#include <QString>

#include <cstdint>
#include <memory>

class MackieKey {
 public:
  MackieKey(const QString& displayName, std::uint8_t code,
            MidiMessageTypeKnob type = MidiMessageTypeKnob::noteOn)
      : DisplayName(displayName), CorrespondingMidiCode(code), CorrespondingMidiMessageType(type) {}

  QString DisplayName;
  std::uint8_t CorrespondingMidiCode = 0;
  MidiMessageTypeKnob CorrespondingMidiMessageType = MidiMessageTypeKnob::noteOn;
  // Position in the catalogue, set when it is filled.
  std::int64_t Index = 0;
};

using MackieKeyPtr = std::shared_ptr<MackieKey>;
