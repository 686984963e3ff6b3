// The Orvane's transport and fader units: their encoder lists and the handlers of the surface's
// own MIDI events, which act only when the library serves another host than Pontrel.

#include "LedRingElement.h"
#include "MidiMessage.h"
#include "SimSurfaceFixture.h"
#include "UserInfoKeys.h"

#include <gtest/gtest.h>

namespace {

using Type = MidiMessageType;

TEST(OrvaneUnits, EncoderListsAfterConstruction) {
  Orvane device(false);
  for (const auto& unit : device.Extensions()) {
    const auto base = unit->Encoders();
    ASSERT_EQ(base.size(), 16u);
    // The base list is two blocks of eight: rotation with ids 20 to 27 and an LED ring, then
    // rotation while pressed with ids 32 to 39 and no ring. Entries i and i + 8 belong to the same
    // knob.
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(base[i]->InternalID(), 20 + i);
      EXPECT_TRUE(base[i]->HasLedRing());
      EXPECT_EQ(base[i + 8]->InternalID(), 32 + i);
      EXPECT_FALSE(base[i + 8]->HasLedRing());
      EXPECT_TRUE(base[i + 8]->MaybeNotAvailable() && base[i + 8]->CanBeEnabled());
      EXPECT_EQ(base[i]->Anchestor(), unit.get());
    }
    // The two entries of one knob share their readable name, so only the group name tells them
    // apart.
    EXPECT_EQ(base[2]->ReadableName(), base[10]->ReadableName());
    EXPECT_NE(base[2]->GroupeName(), base[10]->GroupeName());
    EXPECT_EQ(unit->CurrentlyActiveEncoders(), base);
    const auto layers = unit->VirtualEncoders();
    ASSERT_EQ(layers.size(), 4u);
    for (const auto& layer : layers) {
      ASSERT_EQ(layer.size(), 8u);
      EXPECT_EQ(layer[7]->InternalID(), 27);
      EXPECT_NE(layer[7], base[7]);  // layer rings are rings of their own
    }
    EXPECT_EQ(unit->DeviceSerial(), QStringLiteral("OrvaneF"));
  }
  const auto transport = device.Transport()->Encoders();
  ASSERT_EQ(transport.size(), 3u);
  // Entry 0 is a group header and no encoder, so the volume sits at index 1 and its pressed
  // variant at 2.
  EXPECT_TRUE(transport[0]->isGroup());
  EXPECT_EQ(transport[1]->InternalID(), 3);
  EXPECT_TRUE(transport[1]->HasLedRing());
  EXPECT_EQ(transport[2]->InternalID(), 4);
  EXPECT_FALSE(transport[2]->HasLedRing());
  EXPECT_EQ(device.Transport()->CurrentlyActiveEncoders(), transport);
  EXPECT_EQ(device.Transport()->DeviceSerial(), QStringLiteral("OrvaneT"));
}

class OrvaneHandlers : public SimSurfaceFixture {
 protected:
  // The base SetUp has to run first, as the host setting and the unit need its device. Handling is
  // then switched on by choosing another host, and the tests work on unit 2, that is cable 2.
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    SetIsPontrelHost(false);
    unit = device->Extensions()[2];
  }
  // Posts the message straight to the notification centre, past the HID thread. The handlers have
  // run by the time Post returns, so a test can check the result without waiting.
  void Midi(Type type, int cable, int channel, int d1, int d2) {
    auto midi = std::make_shared<MidiMessage>(channel, d1, d2, type, true, cable);
    NotificationCenter::Default().Post(DeviceEvents::EventKeyMidiMessageReceived,
                                       {{UserInfoKeys::Msg, QVariant::fromValue(midi)}});
  }
  double Ring(int index) const {
    return unit->Encoders()[static_cast<std::size_t>(index)]->CurrentValue();
  }
  std::shared_ptr<TalvexF> unit;
};

TEST_F(OrvaneHandlers, EncoderStepsOnTheUnitsCablesOnly) {
  // Cable 10 is 2 + 8 and belongs to this unit as well, and the channel does not matter. Cable 3
  // belongs to the next unit, so two steps of 1 / 127 remain.
  Midi(Type::controller, 2, 0, 20, 1);
  Midi(Type::controller, 10, 5, 20, 1);
  Midi(Type::controller, 3, 0, 20, 1);
  EXPECT_EQ(Ring(0), 2 / 127.0);
  Midi(Type::controller, 2, 0, 20, 127);  // -63, clamped at 0
  EXPECT_EQ(Ring(0), 0);
  // Values above 64 turn down by the excess, so 65 is one step down, and 64 itself is no step at
  // all.
  Midi(Type::controller, 2, 0, 20, 65);
  Midi(Type::controller, 2, 0, 20, 64);
  EXPECT_EQ(Ring(0), 0);
  // Id 28 falls in the gap between the two blocks, 20 to 27 and 32 to 39, and must be ignored.
  Midi(Type::controller, 2, 0, 28, 5);  // no such encoder
  Midi(Type::controller, 2, 0, 35, 5);  // a ring without LED: stored, nothing sent
  // Id 35 is 32 + 3, the fourth entry of the second block, hence index 8 + 3 = 11.
  EXPECT_EQ(Ring(11), 5 / 127.0);
}

TEST_F(OrvaneHandlers, StepsGoToTheBaseRingWhateverLayerIsActive) {
  device->SetEncoderAssignmentMode(EncoderAssignmentMode::EQ);
  Midi(Type::controller, 2, 0, 21, 10);
  EXPECT_EQ(Ring(1), 10 / 127.0);
  // The EQ layer's ring for the same knob stays at 0 although it is the one on show.
  EXPECT_EQ(unit->VirtualEncoders()[1][1]->CurrentValue(), 0);
}

TEST_F(OrvaneHandlers, TouchAndReportedFaderMoves) {
  // Notes 48 to 55 are the fader touches. The velocity carries the state: 2 is touched and 1
  // released.
  Midi(Type::noteOn, 2, 0, 48, 2);
  EXPECT_TRUE(unit->Fader1IsTouched());
  Midi(Type::noteOn, 2, 0, 48, 1);
  EXPECT_FALSE(unit->Fader1IsTouched());
  // The channel picks the fader, so channel 2 is fader 3. The 14-bit value 16383 is scaled to 12
  // bits: 16383 / 4 = 4095.
  Midi(Type::pitchBend, 2, 2, 127, 127);
  EXPECT_EQ(unit->Fader3Position(), 4095);
  // There is no ninth fader: the move is dropped, and reading position 8 gives 0.
  Midi(Type::pitchBend, 2, 8, 0, 64);
  EXPECT_EQ(unit->FaderPosition(8), 0);
  EXPECT_TRUE(TakeFrames().empty());  // reported moves are not sent back
}

TEST_F(OrvaneHandlers, TestModeKeyPressTogglesItsKeyAndLed) {
  Midi(Type::noteOn, 2, 0, 9, 2);
  EXPECT_FALSE(unit->KnobsLeftsIsOn()[1]);  // test mode off
  device->SetTestModeEnabled(true);
  Midi(Type::noteOn, 2, 0, 9, 1);  // not a press
  EXPECT_FALSE(unit->KnobsLeftsIsOn()[1]);
  TakeFrames();
  // Each case takes one key row. The rows start at multiples of 8, so note % 8 is the strip: 21 is
  // the right key of strip index 5, whose LED is 178 in the LED table.
  const struct {
    int note;
    int led;
    std::array<bool, 8> (TalvexF::*keys)() const;
  } cases[] = {{9, 160, &TalvexF::KnobsLeftsIsOn},
               {3, 171, &TalvexF::KnobsLowerLeftsIsOn},
               {21, 178, &TalvexF::KnobsRightsIsOn},
               {31, 186, &TalvexF::KnobsLowerRightsIsOn}};
  for (const auto& c : cases) {
    Midi(Type::noteOn, 2, 0, c.note, 2);
    EXPECT_TRUE(((*unit).*c.keys)()[static_cast<std::size_t>(c.note % 8)]) << c.note;
    // One frame for each press, on the unit's own cable 2, with the LED switched on by value 1.
    EXPECT_EQ(TakeFrames(), (std::vector{Bytes({4, 2, 0x90, c.led, 1})})) << c.note;
  }
}

TEST_F(OrvaneHandlers, TransportVolumeStepsOnAnyCable) {
  const auto volume = device->Transport()->Encoders()[1];
  const auto pressed = device->Transport()->Encoders()[2];
  Midi(Type::controller, 7, 3, 3, 100);  // -36 from 0: stays 0
  Midi(Type::controller, 7, 3, 3, 63);
  EXPECT_EQ(volume->CurrentValue(), 63 / 127.0);
  Midi(Type::controller, 0, 0, 4, 20);
  // 20 steps up and then 63 down would end below zero, so the value is clamped to 0.
  Midi(Type::controller, 0, 0, 4, 127);
  EXPECT_EQ(pressed->CurrentValue(), 0);
  Midi(Type::controller, 0, 0, 20, 5);  // not a transport encoder
  EXPECT_EQ(device->Transport()->Encoders()[0]->CurrentValue(), 0);
}

TEST_F(OrvaneHandlers, PontrelHostLeavesTheUnitsAlone) {
  SetIsPontrelHost(true);
  // Test mode is on so that the host setting alone can be what holds back the key press below.
  device->SetTestModeEnabled(true);
  Midi(Type::controller, 2, 0, 20, 5);
  Midi(Type::noteOn, 2, 0, 48, 2);
  Midi(Type::noteOn, 2, 0, 9, 2);
  // Would move fader 1 to 8192 / 4 = 2048 under another host, so the 0 checked below shows that it
  // was ignored.
  Midi(Type::pitchBend, 2, 0, 0, 64);
  Midi(Type::controller, 0, 0, 3, 5);
  EXPECT_EQ(Ring(0), 0);
  EXPECT_FALSE(unit->Fader1IsTouched());
  EXPECT_FALSE(unit->KnobsLeftsIsOn()[1]);
  EXPECT_EQ(unit->Fader1Position(), 0);
  EXPECT_EQ(device->Transport()->Encoders()[1]->CurrentValue(), 0);
}

}  // namespace
