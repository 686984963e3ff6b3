// The Pellix's constants against the surface's tables, once.

#include "PellixConsts.h"

#include "LedRingElement.h"
#include "Pellix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace {

using C = PellixConsts;

// Takes whatever std::begin accepts, so arrays and vectors mix freely. The fold over the comma
// runs from left to right and appends each group whole, which keeps the argument order and any
// duplicates.
template <class... Groups>
std::vector<int> Join(const Groups&... groups) {
  std::vector<int> all;
  (all.insert(all.end(), std::begin(groups), std::end(groups)), ...);
  return all;
}

// Both ends are included: Range(48, 55) holds 55 - 48 + 1 = 8 values. The last value must not be
// below the first, because a negative count would turn into a huge size.
std::vector<int> Range(int first, int last) {
  std::vector<int> r(static_cast<std::size_t>(last - first + 1));
  std::iota(r.begin(), r.end(), first);
  return r;
}

// All constants are flattened into one list and compared with written-out numbers. The arguments
// of the two Join calls must therefore follow the same order, and a constant inserted in one list
// needs its value at the same place in the other.
TEST(PellixConsts, AllValuesInDeclarationOrder) {
  const std::vector<int> singles = {C::DataBankSize,
                                    C::UnitKindTransport,
                                    C::UnitKind2,
                                    C::UnitKind3,
                                    C::UnitKind4,
                                    C::UnitKindFader,
                                    C::UnitKind6,
                                    C::UnitKind7,
                                    C::UnitKindDisplay,
                                    C::KeyStatePressed,
                                    C::KeyState1,
                                    C::PresetCount,
                                    C::PresetNameLength,
                                    C::PresetNameLengthStart,
                                    C::FlashBankLowSettingsStart,
                                    C::FlashBankPresetNamesStart,
                                    C::FlashBankSettingsStart};
  // FlashBankParts is a single number, so it is wrapped in a vector to give Join a range.
  const std::vector<int> declared =
      Join(singles, C::FlashBanksPresets, std::vector<int>{C::FlashBankParts}, C::IDKnobFaderTouch,
           C::IDKnobFaderSecond, C::IDKnobFader, C::IDLedFader, C::IDLedTransp, C::IDKnobTransp,
           C::IDKnobTranspDoubleClick, C::IDFurther1, C::IDFurther2, C::IDFurther3, C::IDFurther4,
           C::IDFurther5, C::IDEncEQ, C::IDEncTransp, C::IDEnc8To19, C::IDEncSouth);

  // The surface's table, group by group.
  const std::vector<int> expected = Join(
      std::vector<int>{1024, 1, 2, 3, 4, 5, 6, 7, 8, 2, 1},
      std::vector<int>{15, 60, 40, 15, 16, 17, 18, 19, 20, 21, 22, 42}, Range(48, 55),
      std::vector<int>{25, 24, 27, 43, 40, 38, 36, 34, 30, 29, 28, 26,
                       39, 41, 37, 35, 31, 33, 32, 42, 44, 45, 46, 47},
      std::vector<int>{1,  0,  3,  19, 16, 14, 12, 10, 6,  5,  4,  2,
                       15, 17, 13, 11, 7,  9,  8,  18, 20, 21, 22, 23},
      std::vector<int>{190, 178, 185, 180, 170, 173, 161, 164, 189, 177, 186, 179,
                       169, 172, 160, 162, 191, 176, 184, 181, 168, 171, 175, 163},
      std::vector<int>{124, 123, 97,  98,  121, 122, 99,  100, 101, 127, 125,
                       126, 113, 114, 115, 116, 117, 118, 119, 120, 111},
      std::vector<int>{77, 72, 73, 78, 66, 68, 71, 76,  81, 83, 110, 67, 82, 64,
                       69, 74, 79, 65, 70, 75, 80, 108, 85, 84, 101, 96, 97, 102},
      std::vector<int>{90, 92, 95, 100, 105, 107, 111, 91, 106, 88, 93, 98, 103, 89, 94, 99, 104},
      std::vector<int>{116, 117, 118, 119, 112, 113}, Range(56, 63), std::vector<int>{114, 115},
      std::vector<int>{124, 125, 126, 127, 120, 121, 122, 123}, Range(129, 143), Range(48, 59),
      std::vector<int>{3, 4, 0, 5, 6, 2, 1, 7}, Range(8, 19), Range(32, 35));

  // Guards the hand-written table itself: a number dropped or typed twice stops the test here,
  // before the long comparison.
  ASSERT_EQ(expected.size(), 244u);
  EXPECT_EQ(declared, expected);
}

// The sets sort the ids and drop repeats. With 24 entries in the array, a repeated id would leave
// a gap and the comparison with the full range would fail.
TEST(PellixConsts, FaderKeysAreZeroTo23WithSecondIdsAbove) {
  const std::set<int> keys(C::IDKnobFader.begin(), C::IDKnobFader.end());
  const std::set<int> second(C::IDKnobFaderSecond.begin(), C::IDKnobFaderSecond.end());
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), Range(0, 23));
  EXPECT_EQ(std::vector<int>(second.begin(), second.end()), Range(24, 47));
  // The sets lose the positions, so the pairing is checked by index as well: the first key is 1
  // and its second id 25, the next 0 and 24.
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_EQ(C::IDKnobFaderSecond[i], C::IDKnobFader[i] + 24) << i;
}

// The check runs in one direction only. The constants also list ids, such as 0 and 7, for which
// the transport builds no encoder.
TEST(PellixConsts, TransportRingIdsAreAmongTheEncoderIds) {
  const std::vector<int> encoderIds =
      Join(C::IDEncEQ, C::IDEncTransp, C::IDEnc8To19, C::IDEncSouth);
  Pellix device(false);
  for (const auto& ring : device.Transport()->Encoders()) {
    // InternalID is a byte-sized number, and without the cast a failure would print it as a
    // character.
    EXPECT_NE(std::find(encoderIds.begin(), encoderIds.end(), ring->InternalID()), encoderIds.end())
        << int(ring->InternalID());
  }
}

}  // namespace
