// Fader units: motor fader positions with their event, touch, key states and unit commands.

#include "SimSurfaceFixture.h"
#include "TalvexF.h"
#include "UserInfoKeys.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own unit with ID 3, which returns as the second value of the pitch-bend and
// key frames below. The recorder listens to the position event alone.
class FaderUnit : public SimSurfaceFixture {
 protected:
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    unit = std::make_unique<TalvexF>(device.get(), 3);
  }
  std::unique_ptr<TalvexF> unit;
  EventRecorder moved{{DeviceEvents::EventKeyFaderPositionChanged}};
};

TEST_F(FaderUnit, PositionIsClampedPostedAndSentAsPitchBend) {
  unit->SetFader1Position(5000);
  EXPECT_EQ(unit->Fader1Position(), 4095);
  ASSERT_EQ(moved.Count(DeviceEvents::EventKeyFaderPositionChanged), 1u);
  const auto info = moved.Events().front().userInfo;
  // The event counts faders from 0, so fader 1 arrives as No 0.
  EXPECT_EQ(info.value(UserInfoKeys::No).toInt(), 0);
  EXPECT_EQ(info.value(UserInfoKeys::Val).toInt(), 4095);
  // 4095 * 4 = 16380: low seven bits first.
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xE0, 3, 0x7C, 0x7F)}));
  EXPECT_EQ(Surface().FaderPosition(3, 0), 4095);
}

TEST_F(FaderUnit, AnUnchangedPositionPostsAndSendsNothing) {
  // -10 is clamped to 0, which a new unit already holds, so it counts as no change.
  unit->SetFader3Position(-10);
  EXPECT_EQ(moved.Count(DeviceEvents::EventKeyFaderPositionChanged), 0u);
  unit->SetFader3Position(100);
  unit->SetFader3Position(100);
  EXPECT_EQ(moved.Count(DeviceEvents::EventKeyFaderPositionChanged), 1u);
  // 100 * 4 = 400 = 3 * 128 + 16, so the data bytes are 0x10 and 3. The status byte adds the
  // zero-based fader number, 2 for fader 3.
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xE2, 3, (400 & 0x7F), 400 >> 7)}));
}

TEST_F(FaderUnit, ReportedPositionIsStoredAsGivenAndNotSent) {
  unit->SetFaderPositionRaw(2, 5000);
  // Raw indexes run from 0 to 7, so 8 reaches no fader. The loop at the end checks that fader 3
  // alone has moved.
  unit->SetFaderPositionRaw(8, 77);
  EXPECT_EQ(unit->Fader3Position(), 5000);
  EXPECT_TRUE(TakeFrames().empty());
  // 4095 differs from the reported 5000, so it goes out.
  unit->SetFader3Position(4095);
  EXPECT_EQ(moved.Count(DeviceEvents::EventKeyFaderPositionChanged), 1u);
  EXPECT_EQ(Surface().FaderPosition(3, 2), 4095);
  for (int n = 1; n <= 8; ++n) {
    if (n != 3) {
      EXPECT_EQ(unit->FaderPosition(n), 0) << n;
    }
  }
}

TEST_F(FaderUnit, TogglesFlipTheKeyAndLightItsLedOnlyInTestMode) {
  unit->ToggleKnobsRight(3, 168);
  EXPECT_TRUE(unit->KnobsRightsIsOn()[3]);
  EXPECT_TRUE(TakeFrames().empty());

  device->SetTestModeEnabled(true);
  // The second toggle turns key 168 off again, hence its LED value 0, while key 174 is toggled for
  // the first time and gets 1.
  unit->ToggleKnobsRight(3, 168);
  unit->ToggleKnobsLowerLeft(0, 174);
  unit->ToggleKnobsLeft(8, 160);  // no such strip
  EXPECT_FALSE(unit->KnobsRightsIsOn()[3]);
  EXPECT_TRUE(unit->KnobsLowerLeftsIsOn()[0]);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0x90, 3, 168, 0), MidiOut(0x90, 3, 174, 1)}));
  EXPECT_EQ(Surface().KeyLed(3, 174), true);
}

TEST_F(FaderUnit, UnitCommandsAddressUnitIdPlusOne) {
  unit->SendUnitCommand0C(true);
  // The first argument is sent less one, 3 as 2, after the unit byte 3 + 1 = 4.
  unit->SendUnitCommand1CForward(3, 9);
  unit->SendUnitCommand1C(0, 9);  // a must be at least 1
  unit->SendUnitCommand0CBlink();
  unit->SendUnitCommand2C();
  EXPECT_EQ(TakeFrames(),
            (std::vector{Bytes({8, 0x2A, 0x20, 0x0C, 4, 1}), Bytes({8, 0x2A, 0x20, 0x1C, 4, 2, 9}),
                         Bytes({8, 0x2A, 0x20, 0x0C, 4, 2}), Bytes({8, 0x2A, 0x20, 0x2C, 4})}));
}

}  // namespace
