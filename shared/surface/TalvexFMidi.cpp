// TalvexF: the surface's own MIDI events for the unit.

#include "TalvexF.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "EncoderStep.h"
#include "IsPontrelHost.h"
#include "LedRingElement.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "Talvex.h"

#include <algorithm>

namespace {

// The largest value that two 7-bit data bytes can form: 127 * 128 + 127.
constexpr int kPitchBendMax = 16383;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// Keeps the layout's address, not a copy, so the layout must stay alive for as long as messages
// can arrive. Controller messages join the filter when the layout lists stepped encoders.
void TalvexF::ObserveSurfaceMidi(const SurfaceMidi& midi) {
  surfaceMidi_ = &midi;
  const int id = ID();
  std::uint64_t kinds =
      DeviceEventKinds::Midi({MidiMessageType::noteOn, MidiMessageType::pitchBend}, {id, id + 8});
  if (!midi.steppedEncoders.empty())
    kinds |= DeviceEventKinds::Midi({MidiMessageType::controller}, {id, id + 8});
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived,
      [this](const Notification& n) { Main_MidiMessageReceived(n); }, this, kinds);
}

void TalvexF::Main_MidiMessageReceived(const Notification& n) {
  if (IsPontrelHost() || surfaceMidi_ == nullptr) return;
  const SurfaceMidi& layout = *surfaceMidi_;
  const auto midi = MidiMessagePayload::MessageOf(n);
  // The unit's messages come on two cables, its ID and that plus 8; for an ID of 3 these are 3 and
  // 11.
  if (!midi || (midi->Cable() != ID() && midi->Cable() != ID() + 8)) return;
  const int d1 = midi->Data1();
  const int d2 = midi->Data2();
  switch (midi->Type()) {
    case MidiMessageType::noteOn: {
      if (InRange(d1, layout.firstTouchNote, layout.firstTouchNote + kStrips - 1)) {
        // Strips count from 1 here, and a note value other than the pressed one counts as a
        // release.
        SetFaderIsTouched(d1 - layout.firstTouchNote + 1, d2 == layout.pressed);
        return;
      }
      if (d2 != layout.pressed || Main() == nullptr || !Main()->TestModeEnabled()) return;
      // A key's place in the table gives its row, its strip and, at the same place, its LED.
      const auto at = std::find(layout.keys.begin(), layout.keys.end(), d1);
      if (at == layout.keys.end()) return;
      // The table runs row by row: place kStrips + 2 is row 1, strip 2, with both counted from 0.
      const auto place = static_cast<std::size_t>(at - layout.keys.begin());
      const std::size_t row = place / kStrips;
      if (row >= layout.rowToggles.size() || place >= layout.keyLeds.size()) return;
      (this->*layout.rowToggles[row])(static_cast<int>(place % kStrips), layout.keyLeds[place]);
      return;
    }
    case MidiMessageType::pitchBend: {
      // The second byte holds the upper seven bits. Dividing by 4 below cuts 14 bits to 12: data
      // bytes 0 and 64 give 8192, which is passed on as 2048.
      const int value = d2 * 128 + d1;
      if (InRange(value, layout.pitchBendMin, kPitchBendMax) &&
          InRange(midi->Channel(), 0, kStrips - 1)) {
        SetFaderPositionRaw(midi->Channel(), value / 4);
      }
      return;
    }
    case MidiMessageType::controller: {
      const auto& stepped = layout.steppedEncoders;
      if (std::find(stepped.begin(), stepped.end(), d1) == stepped.end()) return;
      // The base list, whatever layer is active.
      for (const auto& ring : Encoders()) {
        if (ring->InternalID() == d1) return ApplyEncoderStep(*ring, d2);
      }
      return;
    }
    default:
      return;
  }
}
