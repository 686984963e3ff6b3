/*
 * Pins the integers behind three enums by converting them both ways, and checks that integers
 * outside each enum's set convert to an empty optional.
 */
#include "EncoderAssignmentMode.h"
#include "KeyElementOperatingMode.h"
#include "KeyElementType.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlKinds, RawValuesAreTheFileFormat) {
  // The numbers are written out, so renumbering an enumerator fails here even if both conversions
  // still agree.
  const std::pair<KeyElementType, int> types[] = {
      {KeyElementType::Knob, 0},    {KeyElementType::Encoder, 1}, {KeyElementType::Fader, 2},
      {KeyElementType::Display, 3}, {KeyElementType::VUMeter, 4}, {KeyElementType::RGB, 5},
      {KeyElementType::Empty, 99}};
  for (auto [t, raw] : types) {
    EXPECT_EQ(RawValue(t), raw);
    EXPECT_EQ(KeyElementTypeFromRaw(raw), t);
  }
  const std::pair<KeyElementOperatingMode, int> modes[] = {
      {KeyElementOperatingMode::Off, 0},     {KeyElementOperatingMode::OSC, 1},
      {KeyElementOperatingMode::Media, 2},   {KeyElementOperatingMode::Start, 3},
      {KeyElementOperatingMode::Virtual, 4}, {KeyElementOperatingMode::MQTT, 5}};
  for (auto [m, raw] : modes) {
    EXPECT_EQ(RawValue(m), raw);
    EXPECT_EQ(KeyElementOperatingModeFromRaw(raw), m);
  }
  for (int raw = 0; raw <= 4; ++raw) {
    EXPECT_EQ(RawValue(*EncoderAssignmentModeFromRaw(raw)), raw);
  }
  // The round trip above would still pass with two modes swapped; this ties 4 to one named mode.
  EXPECT_EQ(EncoderAssignmentModeFromRaw(4), EncoderAssignmentMode::FX);
}

TEST(ControlKinds, UnknownRawValuesGiveNoCase) {
  // 6 and 98 border the gap between 5 and 99; 256 cut to one byte would pass as 0, Knob.
  for (int raw : {-1, 6, 7, 50, 98, 100, 255, 256}) {
    EXPECT_FALSE(KeyElementTypeFromRaw(raw).has_value()) << raw;
  }
  // 99 is a valid element type but no operating mode.
  for (int raw : {-1, 6, 99, 255}) {
    EXPECT_FALSE(KeyElementOperatingModeFromRaw(raw).has_value()) << raw;
  }
  for (int raw : {-1, 5, 99, 255}) {
    EXPECT_FALSE(EncoderAssignmentModeFromRaw(raw).has_value()) << raw;
  }
}

}  // namespace
