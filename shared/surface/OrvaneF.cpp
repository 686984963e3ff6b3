#include "OrvaneF.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "EncoderStep.h"
#include "IsPontrelHost.h"
#include "LedRingElement.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "OrvaneConsts.h"
#include "Talvex.h"

namespace {

constexpr int kLayers = 4;
constexpr int kPitchBendMin = -3;
constexpr int kPitchBendMax = 16383;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

OrvaneF::OrvaneF(Talvex* main, int id) : TalvexF(main, id) {
  SetDeviceSerial(QStringLiteral("OrvaneF"));
  CreateEncoders();
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived,
      [this](const Notification& n) { Main_MidiMessageReceived(n); }, this,
      DeviceEventKinds::Midi(
          {MidiMessageType::noteOn, MidiMessageType::pitchBend, MidiMessageType::controller},
          {id, id + 8}));
}

void OrvaneF::CreateEncoders() {
  //% "Channel"
  const QString channel = qtTrId("sChannel");
  //% "Rotate"
  const QString rotate = qtTrId("sRotate");
  //% "pressed"
  const QString pressed = qtTrId("tEncoderPressed");
  const QString pressedGroup = channel + QStringLiteral(" (") + rotate + u' ' + pressed + u')';

  LedRingList encoders;
  for (int n = 1; n <= kStrips; ++n) {
    encoders.push_back(std::make_shared<LedRingElement>(LedRingElement::Element{
        .InternalID = static_cast<std::uint8_t>(OrvaneConsts::IDEncRotate1 + n - 1),
        .Anchestor = this,
        .ReadableName = channel + u' ' + QString::number(n),
        .GroupeName = channel,
        .HasLedRing = true}));
  }
  for (int n = 1; n <= kStrips; ++n) {
    encoders.push_back(std::make_shared<LedRingElement>(LedRingElement::Element{
        .InternalID = static_cast<std::uint8_t>(OrvaneConsts::IDEncRotatePressed1 + n - 1),
        .Anchestor = this,
        .ReadableName = channel + u' ' + QString::number(n),
        .GroupeName = pressedGroup,
        .MaybeNotAvailable = true,
        .CanBeEnabled = true}));
  }
  SetEncoders(encoders);
  SetCurrentlyActiveEncoders(encoders);

  // Exactly one list per layer; the default single empty list goes.
  std::vector<LedRingList> layers;
  for (int layer = 0; layer < kLayers; ++layer) {
    LedRingList rings;
    for (int n = 0; n < kStrips; ++n) {
      rings.push_back(std::make_shared<LedRingElement>(
          LedRingElement::Element{.InternalID = encoders[static_cast<std::size_t>(n)]->InternalID(),
                                  .Anchestor = this,
                                  .HasLedRing = true}));
    }
    layers.push_back(std::move(rings));
  }
  SetVirtualEncoders(std::move(layers));
}

void OrvaneF::Main_MidiMessageReceived(const Notification& n) {
  if (IsPontrelHost()) return;
  const auto midi = MidiMessagePayload::MessageOf(n);
  if (!midi || (midi->Cable() != ID() && midi->Cable() != ID() + 8)) return;
  const int d1 = midi->Data1();
  const int d2 = midi->Data2();
  switch (midi->Type()) {
    case MidiMessageType::noteOn: {
      if (InRange(d1, OrvaneConsts::IDKnobFaderTouch1, OrvaneConsts::IDKnobFaderTouch8)) {
        SetFaderIsTouched(d1 - OrvaneConsts::IDKnobFaderTouch1 + 1,
                          d2 == OrvaneConsts::KeyStatePressed);
        return;
      }
      if (d2 != OrvaneConsts::KeyStatePressed || Main() == nullptr || !Main()->TestModeEnabled() ||
          !InRange(d1, 0, 31)) {
        return;
      }
      const int strip = d1 % kStrips;
      const auto s = static_cast<std::size_t>(strip);
      switch (d1 / kStrips) {
        case 0:
          return ToggleKnobsLowerLeft(strip, OrvaneConsts::LedFaderLowerLeft[s]);
        case 1:
          return ToggleKnobsLeft(strip, OrvaneConsts::LedFaderLeft[s]);
        case 2:
          return ToggleKnobsRight(strip, OrvaneConsts::LedFaderRight[s]);
        default:
          return ToggleKnobsLowerRight(strip, OrvaneConsts::LedFaderLowerRight[s]);
      }
    }
    case MidiMessageType::pitchBend: {
      const int value = d2 * 128 + d1;
      if (InRange(value, kPitchBendMin, kPitchBendMax) && InRange(midi->Channel(), 0, 7)) {
        SetFaderPositionRaw(midi->Channel(), value / 4);
      }
      return;
    }
    case MidiMessageType::controller: {
      if (!InRange(d1, OrvaneConsts::IDEncRotate1, OrvaneConsts::IDEncRotate8) &&
          !InRange(d1, OrvaneConsts::IDEncRotatePressed1, OrvaneConsts::IDEncRotatePressed8)) {
        return;
      }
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
