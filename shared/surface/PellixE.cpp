#include "PellixE.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "IsPontrelHost.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "PellixConsts.h"
#include "Talvex.h"

#include <algorithm>

namespace {

constexpr int kPitchBendMax = 16383;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

PellixE::PellixE(Talvex* main, int id) : TalvexF(main, id) {
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived,
      [this](const Notification& n) { Main_MidiMessageReceived(n); }, this,
      DeviceEventKinds::Midi({MidiMessageType::noteOn, MidiMessageType::pitchBend}, {id, id + 8}));
}

void PellixE::Main_MidiMessageReceived(const Notification& n) {
  if (IsPontrelHost()) return;
  const auto midi = MidiMessagePayload::MessageOf(n);
  if (!midi || (midi->Cable() != ID() && midi->Cable() != ID() + 8)) return;
  const int d1 = midi->Data1();
  const int d2 = midi->Data2();
  switch (midi->Type()) {
    case MidiMessageType::noteOn: {
      const auto& touch = PellixConsts::IDKnobFaderTouch;
      if (InRange(d1, touch.front(), touch.back())) {
        SetFaderIsTouched(d1 - touch.front() + 1, d2 == PellixConsts::KeyStatePressed);
        return;
      }
      if (d2 != PellixConsts::KeyStatePressed || Main() == nullptr || !Main()->TestModeEnabled()) {
        return;
      }
      // A key's place in the id table gives its row (Right, Left, LowerRight), its strip and,
      // at the same place, its LED.
      const auto& keys = PellixConsts::IDKnobFader;
      const auto at = std::find(keys.begin(), keys.end(), d1);
      if (at == keys.end()) return;
      const auto place = static_cast<std::size_t>(at - keys.begin());
      const int strip = static_cast<int>(place % kStrips);
      const std::uint8_t led = PellixConsts::IDLedFader[place];
      switch (place / kStrips) {
        case 0:
          return ToggleKnobsRight(strip, led);
        case 1:
          return ToggleKnobsLeft(strip, led);
        default:
          return ToggleKnobsLowerRight(strip, led);
      }
    }
    case MidiMessageType::pitchBend: {
      const int value = d2 * 128 + d1;
      if (InRange(value, 0, kPitchBendMax) && InRange(midi->Channel(), 0, kStrips - 1)) {
        SetFaderPositionRaw(midi->Channel(), value / 4);
      }
      return;
    }
    default:
      return;
  }
}
