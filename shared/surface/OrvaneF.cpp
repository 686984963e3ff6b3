/*
 * Describes one fader unit to the shared handler in TalvexF. Compile-time tables pair each key id
 * with its LED id and its row toggle by position, and the constructor builds the unit's encoder
 * lists before it hands those tables to ObserveSurfaceMidi. The encoder list and the per-layer
 * ring lists share ids, so an event id names the same strip in both.
 */
#include "OrvaneF.h"

#include "LedRingElement.h"
#include "OrvaneConsts.h"

#include <array>
#include <cstdint>

namespace {

using C = OrvaneConsts;

constexpr int kLayers = 4;
constexpr std::size_t kKeyRows = 4;

// The keys of the test mode as their notes run: lower left 0-7, left 8-15, right 16-23, lower
// right 24-31, strips 1 to 8 in each row; each key's LED at the same place.
constexpr std::array<TalvexF::KeyToggle, kKeyRows> kRowToggles{
    &TalvexF::ToggleKnobsLowerLeft, &TalvexF::ToggleKnobsLeft, &TalvexF::ToggleKnobsRight,
    &TalvexF::ToggleKnobsLowerRight};
// The index splits into row and strip: with eight strips, index 10 gives row 10 / 8 = 1 and strip
// 10 % 8 = 2, so the third key of the left row. This works only while the ids within a row are
// consecutive; the row order must match kRowToggles.
constexpr auto kKeys = [] {
  constexpr std::uint8_t firsts[kKeyRows] = {C::IDKnobFaderLowerLeft1, C::IDKnobFaderLeft1,
                                             C::IDKnobFaderRight1, C::IDKnobFaderLowerRight1};
  std::array<std::uint8_t, kKeyRows * TalvexF::kStrips> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i)
    keys[i] = static_cast<std::uint8_t>(firsts[i / TalvexF::kStrips] + i % TalvexF::kStrips);
  return keys;
}();
// LED ids are looked up, not counted up from a first id, so a row's LEDs need not be consecutive.
// The rows must stay in the order used by kKeys, or a key would light another row's LED.
constexpr auto kKeyLeds = [] {
  constexpr const std::uint8_t* rows[kKeyRows] = {C::LedFaderLowerLeft, C::LedFaderLeft,
                                                  C::LedFaderRight, C::LedFaderLowerRight};
  std::array<std::uint8_t, kKeyRows * TalvexF::kStrips> leds{};
  for (std::size_t i = 0; i < leds.size(); ++i)
    leds[i] = rows[i / TalvexF::kStrips][i % TalvexF::kStrips];
  return leds;
}();
// The channel encoders, turned and turned while pressed.
constexpr auto kSteppedEncoders = [] {
  std::array<std::uint8_t, 2 * TalvexF::kStrips> ids{};
  // Turned ids fill the first half and pressed ids the second: strip index 2 puts 22 at place 2
  // and 34 at place 10.
  for (std::size_t i = 0; i < TalvexF::kStrips; ++i) {
    ids[i] = static_cast<std::uint8_t>(C::IDEncRotate1 + i);
    ids[TalvexF::kStrips + i] = static_cast<std::uint8_t>(C::IDEncRotatePressed1 + i);
  }
  return ids;
}();

constexpr TalvexF::SurfaceMidi kSurfaceMidi{.firstTouchNote = C::IDKnobFaderTouch1,
                                            .pressed = C::KeyStatePressed,
                                            .keys = kKeys,
                                            .keyLeds = kKeyLeds,
                                            .rowToggles = kRowToggles,
                                            .pitchBendMin = -3,
                                            .steppedEncoders = kSteppedEncoders};

}  // namespace

OrvaneF::OrvaneF(Talvex* main, int id) : TalvexF(main, id) {
  SetDeviceSerial(QStringLiteral("OrvaneF"));
  CreateEncoders();
  ObserveSurfaceMidi(kSurfaceMidi);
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
  // The turned encoders must go in first, because the layer loop below takes their ids from the
  // first kStrips places of this list.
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
    // Each layer gets new elements, not shared pointers to the ones above, so a layer's ring can
    // hold its own state under the same id.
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
