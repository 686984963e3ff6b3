/*
 * Pins down the edge cases of the stateless helpers in Funcs: bit and nibble access, relative
 * values, clamping, range checks and interpolation. The calls share no state, so the cases do not
 * depend on their order.
 */
#include "Funcs.h"

#include <gtest/gtest.h>

namespace {

TEST(Funcs, BitsAndNibbles) {
  EXPECT_TRUE(Funcs::IsBitSet(0x80, 7));
  EXPECT_FALSE(Funcs::IsBitSet(0x80, 6));
  // A bit number outside 0 to 7 reads as not set, even when the whole byte is ones.
  EXPECT_FALSE(Funcs::IsBitSet(0xFF, 8));
  EXPECT_FALSE(Funcs::IsBitSet(0xFF, 255));
  EXPECT_FALSE(Funcs::IsBitSet(0xFF, -1));
  EXPECT_EQ(Funcs::SetBit(0xFF, 0, false), 0xFE);
  EXPECT_EQ(Funcs::SetBit(0x00, 7, true), 0x80);
  // Setting a bit outside the byte gives the value back unchanged.
  EXPECT_EQ(Funcs::SetBit(0x00, 9, true), 0x00);
  EXPECT_EQ(Funcs::SetBit(0x5A, -3, true), 0x5A);
  EXPECT_EQ(Funcs::LowNibble(0xA7), 0x07);
  EXPECT_EQ(Funcs::HighNibble(0xA7), 0x0A);
}

TEST(Funcs, RelativeValueAndClamps) {
  // Up to 63 a value stands for itself; from 64 on the result is 64 minus the input, so 65 gives
  // -1 and 127 gives -63.
  const std::pair<int, int> relative[] = {{0, 0}, {63, 63}, {64, 0}, {65, -1}, {127, -63}};
  for (auto [in, out] : relative)
    EXPECT_EQ(Funcs::RelativeValue(in), out) << in;

  EXPECT_EQ(Funcs::Clamp7Bit(-5), 0);
  EXPECT_EQ(Funcs::Clamp7Bit(64), 64);
  EXPECT_EQ(Funcs::Clamp7Bit(300), 127);
  EXPECT_EQ(Funcs::Clamp(5, 0, 10), 5);
  EXPECT_EQ(Funcs::Clamp(-1, 0, 10), 0);
  EXPECT_EQ(Funcs::Clamp(11, 0, 10), 10);
  EXPECT_EQ(Funcs::Clamp(-0.5, 0.0, 1.0), 0.0);
  EXPECT_EQ(Funcs::Clamp(2.0, 0.0, 1.0), 1.0);
  EXPECT_EQ(Funcs::Clamp(0.25, 0.0, 1.0), 0.25);
  // Inverted bounds: the integer form tests the upper bound first, the double form the lower.
  EXPECT_EQ(Funcs::Clamp(5, 10, 0), 0);
  EXPECT_EQ(Funcs::Clamp(5.0, 10.0, 0.0), 10.0);
}

TEST(Funcs, RangesAndLerp) {
  EXPECT_TRUE(Funcs::IsInRange(0, 0, 127));
  EXPECT_FALSE(Funcs::IsInRange(128, 0, 127));
  EXPECT_EQ(Funcs::InRangeOrDefault(200, 0, 127, 128), 128);
  EXPECT_EQ(Funcs::InRangeOrDefault(std::uint8_t{200}, std::uint8_t{0}, std::uint8_t{127},
                                    std::uint8_t{7}),
            7);
  EXPECT_EQ(Funcs::InRangeOrDefault(std::uint8_t{100}, std::uint8_t{0}, std::uint8_t{127}, 0.5),
            100.0);
  // The default's own type must survive: squeezed into a std::uint8_t, -1 would come back as 255.
  EXPECT_EQ(Funcs::InRangeOrDefault(std::uint8_t{130}, std::uint8_t{0}, std::uint8_t{127}, -1), -1);

  EXPECT_DOUBLE_EQ(Funcs::Lerp(0.5, 10, 20), 15);
  // The factor is held to 0 to 1: 2 gives the end value 20 instead of extrapolating to 30.
  EXPECT_DOUBLE_EQ(Funcs::Lerp(2, 10, 20), 20);
  EXPECT_DOUBLE_EQ(Funcs::Lerp(-1, 10, 20), 10);
}

}  // namespace
