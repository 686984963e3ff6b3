/*
 * Builds the transport unit's encoder list and moves the LED rings when their encoders are turned.
 * Construction fills the list first and then registers for controller events. The handler drops
 * what is not a stepped encoder, finds the ring whose id equals the controller number and passes
 * it to ApplyEncoderStep together with data 2. The ids given in CreateEncoders and those in
 * kSteppedIds must therefore stay in step: an id missing from either moves no ring.
 */
#include "PellixT.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "EncoderStep.h"
#include "IsPontrelHost.h"
#include "LedRingElement.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"

#include <algorithm>
#include <array>

namespace {

// The encoders whose turns move their ring: volume and pan (each also turned while pressed) and
// the eight assignable ones. Jog, shuttle and the EQ section only report.
constexpr std::array<int, 12> kSteppedIds = {3, 4, 5, 6, 16, 17, 18, 19, 32, 33, 34, 35};

}  // namespace

PellixT::PellixT(Talvex* main) : TalvexT(main, 0) {
  CreateEncoders();
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived,
      [this](const Notification& n) { Main_MidiMessageReceived(n); }, this,
      DeviceEventKinds::Midi({MidiMessageType::controller}));
}

void PellixT::CreateEncoders() {
  //% "Misc"
  const QString misc = qtTrId("sMisc");
  //% "Up"
  const QString up = qtTrId("sUp");
  //% "Down"
  const QString down = qtTrId("sDown");
  const QString north = QStringLiteral("Assignable North");
  const QString south = QStringLiteral("Assignable South");
  const QString eq = QStringLiteral("EQ");

  LedRingList encoders;
  // Appends one encoder, so the order of the calls below is the order of the list. The id is
  // narrowed to one byte; the largest used here is 59.
  const auto add = [&](int id, const QString& name, const QString& group, bool ring,
                       bool maybeNotAvailable, bool canBeEnabled) {
    encoders.push_back(std::make_shared<LedRingElement>(
        LedRingElement::Element{.InternalID = static_cast<std::uint8_t>(id),
                                .Anchestor = this,
                                .ReadableName = name,
                                .GroupeName = group,
                                .MaybeNotAvailable = maybeNotAvailable,
                                .CanBeEnabled = canBeEnabled,
                                .HasLedRing = ring}));
  };
  add(3, QStringLiteral("Vol"), misc, true, true, false);
  add(4, QStringLiteral("Vol ") + down, misc, true, true, true);
  add(5, QStringLiteral("Pan"), misc, true, false, false);
  add(6, QStringLiteral("Pan ") + down, misc, true, true, true);
  add(1, QStringLiteral("Jog"), misc, false, true, false);
  add(2, QStringLiteral("Shuttle"), misc, false, true, false);
  add(16, QStringLiteral("1 / North ") + up, north, true, false, false);
  add(17, QStringLiteral("1 / North ") + down, north, true, true, true);
  add(18, QStringLiteral("3"), north, true, true, false);
  add(19, QStringLiteral("4"), north, true, true, false);
  add(32, QStringLiteral("5 / South ") + up, south, true, false, false);
  add(33, QStringLiteral("5 / South ") + down, south, true, true, true);
  add(34, QStringLiteral("7"), south, true, true, false);
  add(35, QStringLiteral("8"), south, true, true, false);
  // Each EQ band's gain encoder: turned (even ids) and turned while pressed (odd ids).
  const auto gain = [](int band) { return QStringLiteral("Gain %1 / %1 ").arg(band); };
  // Bands 1 to 4 take the ids 48, 50, 52 and 54. arg fills both marks, so band 2 reads "Gain 2 / 2
  // " before the direction is added.
  for (int band = 1; band <= 4; ++band)
    add(46 + 2 * band, gain(band) + up, eq, false, false, false);
  // Ids 49, 51, 53 and 55, listed after the four turns without a press.
  for (int band = 1; band <= 4; ++band)
    add(47 + 2 * band, gain(band) + down, eq, false, true, true);
  // Ids 56 to 59.
  for (int band = 1; band <= 4; ++band)
    add(55 + band, QStringLiteral("Width %1").arg(band), eq, false, true, false);

  // Both lists share the same ring objects, so a step applied through Encoders() also shows in the
  // active list that is sent.
  SetEncoders(encoders);
  // The transport has no layers: its one list is the active one.
  SetCurrentlyActiveEncoders(encoders);
}

void PellixT::Main_MidiMessageReceived(const Notification& n) {
  if (IsPontrelHost()) return;
  const auto midi = MidiMessagePayload::MessageOf(n);
  // The registration already asks for controllers, but this method is public and can be called
  // with other events.
  if (!midi || midi->Type() != MidiMessageType::controller) return;
  const int d1 = midi->Data1();
  // Controller 1, the jog wheel, ends here, for example; 16 goes on to the search.
  if (std::find(kSteppedIds.begin(), kSteppedIds.end(), d1) == kSteppedIds.end()) return;
  for (const auto& ring : Encoders()) {
    if (ring->InternalID() == d1) return ApplyEncoderStep(*ring, midi->Data2());
  }
}
