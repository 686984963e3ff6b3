// The Orvane's constants against the surface's tables, once.

#include "OrvaneConsts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using C = OrvaneConsts;
using Family = std::array<int, 8>;

// Widens the byte constants to int, so that they compare with the expected arrays and a failure
// prints them as numbers instead of characters.
Family Of(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t e,
          std::uint8_t f, std::uint8_t g, std::uint8_t h) {
  return {a, b, c, d, e, f, g, h};
}
// Pastes the digits 1 to 8 onto the end of the name, so FAMILY(IDFader) reads IDFader1 to
// IDFader8. A family can be checked this way only if all eight constants exist, otherwise the test
// does not compile.
#define FAMILY(name) \
  Of(C::name##1, C::name##2, C::name##3, C::name##4, C::name##5, C::name##6, C::name##7, C::name##8)
// For names with the strip digit in the middle, such as IDKnobFaderLeft1DoubleClick.
// IDKnobEncDoubleClick carries its digit at the end and goes through FAMILY.
#define FAMILY_DC(name)                                                                          \
  Of(C::name##1DoubleClick, C::name##2DoubleClick, C::name##3DoubleClick, C::name##4DoubleClick, \
     C::name##5DoubleClick, C::name##6DoubleClick, C::name##7DoubleClick, C::name##8DoubleClick)

// Consecutive(48) is 48 to 55, one id for each strip.
Family Consecutive(int first) {
  return {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7};
}

TEST(OrvaneConsts, StripFamilies) {
  // Ids are unique only within their kind: IDFader and IDKnobFaderLeft both start at 8,
  // IDEncRotatePressed and the lower left double-clicks both at 32. The four fader LED families
  // are spelled out because they follow no simple count. Together they use each id from 160 to 191
  // once. Strips 5 to 8 are not just strips 1 to 4 plus 16 either: strip 2 has 161 on the right
  // and 162 on the lower left, strip 6 has 178 and 177.
  const std::pair<Family, Family> families[] = {
      {FAMILY(IDKnobFaderTouch), Consecutive(48)},
      {FAMILY(IDKnobFaderRight), Consecutive(16)},
      {FAMILY(IDKnobFaderLeft), Consecutive(8)},
      {FAMILY(IDKnobFaderLowerRight), Consecutive(24)},
      {FAMILY(IDKnobFaderLowerLeft), Consecutive(0)},
      {FAMILY_DC(IDKnobFaderRight), Consecutive(128)},
      {FAMILY_DC(IDKnobFaderLeft), Consecutive(40)},
      {FAMILY_DC(IDKnobFaderLowerRight), Consecutive(136)},
      {FAMILY_DC(IDKnobFaderLowerLeft), Consecutive(32)},
      {FAMILY(IDLedFaderLeft), {172, 160, 166, 169, 188, 176, 182, 185}},
      {FAMILY(IDLedFaderRight), {173, 161, 167, 168, 189, 178, 183, 184}},
      {FAMILY(IDLedFaderLowerRight), {175, 163, 165, 170, 191, 179, 181, 186}},
      {FAMILY(IDLedFaderLowerLeft), {174, 162, 164, 171, 190, 177, 180, 187}},
      {FAMILY(IDLedEncClick), Consecutive(192)},
      {FAMILY(IDKnobEncClick), Consecutive(144)},
      {FAMILY(IDKnobEncDoubleClick), Consecutive(152)},
      {FAMILY(IDFader), Consecutive(8)},
      {FAMILY(IDEncRotate), Consecutive(20)},
      {FAMILY(IDEncRotatePressed), Consecutive(32)},
  };
  int row = 0;
  for (const auto& [actual, expected] : families)
    EXPECT_EQ(actual, expected) << "family " << row++;
  // The lookup arrays count strips from 0 and the constants from 1, so entry 0 has to equal
  // IDLedFaderLeft1, which is 172.
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(C::LedFaderLeft[i], FAMILY(IDLedFaderLeft)[i]);
    EXPECT_EQ(C::LedFaderLowerLeft[i], FAMILY(IDLedFaderLowerLeft)[i]);
  }
}

TEST(OrvaneConsts, TransportAndGeometry) {
  // The pairs hold int, so constants of different integer types fit in one table. The flash banks
  // 20, 21 and 22 begin right at PresetCount, one past the highest preset number, 19.
  const std::pair<int, int> values[] = {
      {C::DataBankSize, 2048},
      {C::PresetCount, 20},
      {C::PresetNameLength, 64},
      {C::PresetNameLengthStart, 64},
      {C::FlashBankLowSettingsStart, 20},
      {C::FlashBankPresetNamesStart, 21},
      {C::FlashBankSettingsStart, 22},
      {C::FlashBankParts, 85},
      {C::UnitKindTransport, 1},
      {C::UnitKindFader, 5},
      {C::UnitKindDisplay, 8},
      {C::KeyStatePressed, 2},
      {C::IDLedTranspLoop, 122},
      {C::IDLedTranspStop, 99},
      {C::IDLedTranspPlay, 100},
      {C::IDLedTranspRec, 101},
      {C::IDLedTranspMetronome, 127},
      {C::IDLedTranspBankRight, 125},
      {C::IDLedTranspBankLeft, 126},
      {C::IDLedTranspModePan, 113},
      {C::IDLedTranspModeEQ, 114},
      {C::IDLedTranspModeSend, 115},
      {C::IDLedTranspModeFX, 116},
      {C::IDLedTranspMagic, 111},
      {C::IDLedTranspVolumeClick, 80},
      {C::IDKnobTranspVolumeClick, 112},
      {C::IDKnobTranspVolumeDoubleClick, 120},
      {C::IDKnobPedalSustain, 108},
      {C::IDKnobVirtualTrackView, 86},
      {C::IDEncTranspVolume, 3},
      {C::IDEncTranspVolumePressed, 4},
      {C::IDPedalExpression, 7},
  };
  for (auto [actual, expected] : values)
    EXPECT_EQ(actual, expected);

  // Transport keys: press id, and the double-click id 24 above it.
  const std::array<int, 3> keys[] = {
      {C::IDKnobTranspMagic, C::IDKnobTranspMagicDoubleClick, 66},
      {C::IDKnobTranspLoop, C::IDKnobTranspLoopDoubleClick, 68},
      {C::IDKnobTranspStop, C::IDKnobTranspStopDoubleClick, 71},
      {C::IDKnobTranspPlay, C::IDKnobTranspPlayDoubleClick, 76},
      {C::IDKnobTranspRec, C::IDKnobTranspRecDoubleClick, 81},
      {C::IDKnobTranspMetronome, C::IDKnobTranspMetronomeDoubleClick, 83},
      {C::IDKnobTranspBankRight, C::IDKnobTranspBankRightDoubleClick, 67},
      {C::IDKnobTranspBankLeft, C::IDKnobTranspBankLeftDoubleClick, 82},
      {C::IDKnobTranspModePan, C::IDKnobTranspModePanDoubleClick, 64},
      {C::IDKnobTranspModeEQ, C::IDKnobTranspModeEQDoubleClick, 69},
      {C::IDKnobTranspModeSend, C::IDKnobTranspModeSendDoubleClick, 74},
      {C::IDKnobTranspModeFX, C::IDKnobTranspModeFXDoubleClick, 79},
  };
  // Play is pressed as 76 and double-clicked as 76 + 24 = 100. The presses lie between 64 and 83
  // and the double-clicks between 88 and 107, so the two never collide. LED ids are a separate
  // space: 100 is also the LED of the play key.
  for (const auto& [press, doubleClick, expected] : keys) {
    EXPECT_EQ(press, expected);
    EXPECT_EQ(doubleClick, expected + 24);
  }
}

}  // namespace
