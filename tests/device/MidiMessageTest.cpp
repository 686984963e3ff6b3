/*
 * Checks the MIDI message's defaults and constructor, and the tables that turn raw numbers into
 * enums. A fake clock stands in for real time, so that timestamps can be compared exactly. The
 * conversions return an empty optional for a number without an enumerator, which callers have to
 * test before using the result.
 */
#include "MidiMessage.h"
#include "MidiMessageTypeKnob.h"
#include "MidiProtocol.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(MidiMessage, DefaultsAndConvenienceConstructor) {
  FakeClock clock;
  ScopedClock scoped(clock);
  MidiMessage m;
  // A data byte that was not given is -1, which no real MIDI data byte (0 to 127) can be.
  EXPECT_EQ(m.Data1(), -1);
  EXPECT_EQ(m.Data2(), -1);
  EXPECT_EQ(m.Type(), MidiMessageType::noteOn);
  EXPECT_TRUE(m.IsIncoming());
  EXPECT_EQ(m.Channel(), 0);
  EXPECT_EQ(m.Cable(), 0);
  EXPECT_TRUE(m.SysExData().isEmpty());
  EXPECT_EQ(m.TimeStamp(), clock.Now());

  const TimePoint made = clock.Now();
  MidiMessage c(3, 60, 127, MidiMessageType::controller, false, 5);
  // The clock moves on before the timestamp is read, so a time taken on reading instead of at
  // construction would be two seconds late.
  clock.Advance(std::chrono::seconds(2));
  EXPECT_EQ(c.TimeStamp(), made);
  EXPECT_EQ(c.Channel(), 3);
  EXPECT_EQ(c.Data1(), 60);
  EXPECT_EQ(c.Data2(), 127);
  EXPECT_EQ(c.Type(), MidiMessageType::controller);
  EXPECT_FALSE(c.IsIncoming());
  EXPECT_EQ(c.Cable(), 5);
  EXPECT_TRUE(c.SysExData().isEmpty());
}

TEST(MidiMessageType, RawValueTable) {
  // Runs one past each end of the byte range, so numbers that do not fit a byte are refused as
  // well.
  for (int raw = -1; raw <= 256; ++raw) {
    auto t = MidiMessageTypeFromRaw(raw);
    const bool known = raw == 4 || raw == 8 || raw == 9 || raw == 11 || raw == 13 || raw == 14;
    ASSERT_EQ(t.has_value(), known) << raw;
    if (known) {
      EXPECT_EQ(RawValue(*t), raw);
    }
  }
  EXPECT_EQ(MidiMessageTypeFromRaw(13), MidiMessageType::channelPreasure);
  EXPECT_EQ(MidiMessageTypeFromRaw(14), MidiMessageType::pitchBend);
  EXPECT_EQ(MidiMessageTypeFromRaw(4), MidiMessageType::sysEx);
}

TEST(MidiMessageTypeKnobAndProtocol, RawValueTables) {
  struct Case {
    int raw;
    std::optional<MidiMessageTypeKnob> knob;
    std::optional<MidiProtocol> protocol;
  };
  // Each number goes through both tables, and none here is valid in both: 0 to 2 are protocols,
  // while 8, 9 and 11 are knob types.
  const Case cases[] = {
      {0, std::nullopt, MidiProtocol::midi},
      {1, std::nullopt, MidiProtocol::mackie},
      {2, std::nullopt, MidiProtocol::hui},
      {3, std::nullopt, std::nullopt},
      {8, MidiMessageTypeKnob::noteOff, std::nullopt},
      {9, MidiMessageTypeKnob::noteOn, std::nullopt},
      {10, std::nullopt, std::nullopt},
      {11, MidiMessageTypeKnob::controller, std::nullopt},
      {-1, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MidiMessageTypeKnobFromRaw(c.raw), c.knob) << c.raw;
    EXPECT_EQ(MidiProtocolFromRaw(c.raw), c.protocol) << c.raw;
  }
}

}  // namespace
