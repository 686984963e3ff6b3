/*
 * Pins down how a KeyElementPontrel limits its value, what a new one holds and what its static
 * builder functions fill in. A default-constructed element is set up field by field and then given
 * a value, while the builders return a ready element behind a pointer. The tests share no state,
 * and only the one on defaults replaces the clock.
 */
#include "FakeClock.h"
#include "KeyElementPontrel.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyElementPontrel, CurrentValueIsLimitedForEncodersAndFadersOnly) {
  struct Case {
    KeyElementType type;
    double min, max, given, stored;
  };
  // Faders and encoders are held within their range, so an encoder from 10 to 20 given 5 stores 10
  // and given 25 stores 20. The other types listed keep what they are given, such as a knob from 0
  // to 1 that stores 5.
  const Case cases[] = {
      {KeyElementType::Fader, 0, 1, 1.5, 1},
      {KeyElementType::Fader, 0, 1, -0.2, 0},
      {KeyElementType::Fader, 0, 1, 0.25, 0.25},
      {KeyElementType::Encoder, 10, 20, 5, 10},
      {KeyElementType::Encoder, 10, 20, 25, 20},
      {KeyElementType::Knob, 0, 1, 5, 5},
      {KeyElementType::Display, 0, 1, -3, -3},
      {KeyElementType::RGB, 0, 1, 2, 2},
      // The minimum is tested first, so an inverted range gives the minimum.
      {KeyElementType::Encoder, 5, 1, 3, 5},
  };
  for (const auto& c : cases) {
    KeyElementPontrel e;
    // Type and range go in before the value, because a new element is Empty with a range of 0 to
    // 1, which would not describe the row.
    e.ElementType = c.type;
    e.ValueMin = c.min;
    e.ValueMax = c.max;
    e.SetCurrentValue(c.given);
    // Exact comparison of doubles works here because the result is the given value or one of the
    // limits, never a computed number.
    EXPECT_EQ(e.CurrentValue(), c.stored)
        << "type " << int(RawValue(c.type)) << " given " << c.given;
  }
}

TEST(KeyElementPontrel, GroupHeaderCaptionNamesItsLayer) {
  // Without a layer the caption is the bare name; otherwise the layer is appended in brackets.
  const std::pair<EncoderAssignmentMode, const char*> cases[] = {
      {EncoderAssignmentMode::None, "Encoder"},
      {EncoderAssignmentMode::Pan, "Encoder (Layer: Pan)"},
      {EncoderAssignmentMode::EQ, "Encoder (Layer: EQ)"},
      {EncoderAssignmentMode::Send, "Encoder (Layer: Send)"},
      {EncoderAssignmentMode::FX, "Encoder (Layer: FX)"},
  };
  for (auto [layer, caption] : cases) {
    auto h = KeyElementPontrel::Group(QStringLiteral("Encoder"), layer);
    EXPECT_EQ(h->GroupeName, caption);
    EXPECT_TRUE(h->isGroup);
    EXPECT_EQ(h->EncoderAssignmentModeProp, layer);
    EXPECT_EQ(h->ID, 0);
    EXPECT_EQ(h->IDExtension, 0);
    EXPECT_EQ(h->ElementType, KeyElementType::Empty);
    EXPECT_TRUE(h->ReadableName.isEmpty());
  }
}

TEST(KeyElementPontrel, FreshElementHasTheDefaults) {
  FakeClock clock;
  // ReceiveDeadTime is compared for equality with the clock below, so the fake clock must be in
  // place before the element is constructed.
  ScopedClock scoped(clock);
  KeyElementPontrel e;
  EXPECT_EQ(e.CurrentValue(), 0);
  EXPECT_EQ(e.CurrentValue0to1, 0);
  EXPECT_EQ(e.ValueMin, 0);
  EXPECT_EQ(e.ValueMax, 1.0);
  EXPECT_EQ(e.ValueResolution, 0.00001);
  EXPECT_TRUE(e.AcceptsFeedback());
  EXPECT_EQ(e.OperatingMode(), KeyElementOperatingMode::Off);
  EXPECT_EQ(e.ElementType, KeyElementType::Empty);
  EXPECT_EQ(e.MediaKeyProp, MediaKey::None);
  EXPECT_EQ(e.MediaKeySecond, MediaKey::None);
  EXPECT_EQ(e.EncoderAssignmentModeProp, EncoderAssignmentMode::None);
  EXPECT_EQ(e.ReceiveDeadTime, clock.SteadyNow());
  EXPECT_FALSE(e.Is1to8());
  EXPECT_FALSE(e.isGroup);
  EXPECT_FALSE(e.IgnoreNewValuesWhileTouching);
  EXPECT_TRUE(e.OSCPath().isEmpty());
  EXPECT_TRUE(e.MQTTTopic().isEmpty());
}

TEST(KeyElementPontrel, InitialisersSetWhatTheirParametersGive) {
  // The three numbers differ, and so do the two flags, so swapped arguments would show up in the
  // checks.
  auto knob = KeyElementPontrel::KnobWithLed(3, 24, 175, "Select 1", "Knobs", true, false);
  EXPECT_EQ(knob->ElementType, KeyElementType::Knob);
  EXPECT_EQ(knob->IDExtension, 3);
  EXPECT_EQ(knob->ID, 24);
  EXPECT_EQ(knob->IDLed, 175);
  EXPECT_EQ(knob->ReadableName, "Select 1");
  EXPECT_EQ(knob->GroupeName, "Knobs");
  EXPECT_TRUE(knob->MaybeNotAvailable);
  EXPECT_FALSE(knob->IsDoubleClick);

  auto twice = KeyElementPontrel::KnobOnLayer(88, 152, "Pot", "Encoder", true, true,
                                              EncoderAssignmentMode::Send, true);
  EXPECT_EQ(twice->ElementType, KeyElementType::Knob);
  EXPECT_TRUE(twice->IsDoubleClick);
  EXPECT_TRUE(twice->MaybeNotAvailable);
  EXPECT_TRUE(twice->Is1to8());
  EXPECT_EQ(twice->EncoderAssignmentModeProp, EncoderAssignmentMode::Send);
  // Neither 88 nor 152 may end up as the LED's id.
  EXPECT_EQ(twice->IDLed, 0);

  // Here the caller chooses the type, whereas KnobWithLed sets Knob itself.
  auto fader =
      KeyElementPontrel::TypedWithLed(2, 9, 9, "Fader 2", "Fader", KeyElementType::Fader, false);
  EXPECT_EQ(fader->ElementType, KeyElementType::Fader);
  EXPECT_FALSE(fader->Is1to8());
  EXPECT_EQ(fader->IDLed, 9);
}

}  // namespace
