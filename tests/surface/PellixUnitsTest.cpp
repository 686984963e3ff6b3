// The Pellix's transport and fader units: the handlers of the surface's own MIDI events, which
// act only when the library serves another host than Pontrel.

#include "LedRingElement.h"
#include "MidiMessage.h"
#include "SimPellixFixture.h"
#include "UserInfoKeys.h"

#include <gtest/gtest.h>

namespace {

using Type = MidiMessageType;
using Keys = std::array<bool, 8> (TalvexF::*)() const;

// Drives the handlers without the USB side. Midi() posts a message as if it had been received, the
// fader units and the transport react to it, and the tests read the unit's state and the frames
// that went out.
class PellixHandlers : public SimPellixFixture {
 protected:
  void SetUp() override {
    SimPellixFixture::SetUp();
    SetIsPontrelHost(false);
    device->SetMidiAppOutputDisabled(false);
    // The unit with ID 2 is the one under test, so its cables are 2 and 10.
    unit = Fader(2);
    // Drops what the set-up itself sent, so that a test compares only its own frames.
    TakeFrames();
  }
  // Tests read the result right after this call without waiting, so they rely on the handlers
  // running inside Post.
  static void Midi(Type type, int cable, int channel, int d1, int d2) {
    auto midi = std::make_shared<MidiMessage>(channel, d1, d2, type, true, cable);
    NotificationCenter::Default().Post(DeviceEvents::EventKeyMidiMessageReceived,
                                       {{UserInfoKeys::Msg, QVariant::fromValue(midi)}});
  }
  // Takes the place in the encoder list, not the id: index 2 is id 5, 7 is id 17 and 13 is id 35.
  double Ring(std::size_t index) const {
    return device->Transport()->Encoders()[index]->CurrentValue();
  }
  static QByteArray Controller(int id, int value) { return Bytes({4, 0, 0xB0, id, value}); }

  std::shared_ptr<TalvexF> unit;
};

// The steps build on each other: a message for another unit shows only as a state that did not
// change. The touch notes start at 0x30, so 0x32 is the third fader and 0x37 the eighth.
TEST_F(PellixHandlers, TouchOnTheUnitsTwoCables) {
  const struct {
    int cable, note, d2;
    bool touched;
  } steps[] = {
      {10, 0x32, 2, true},                        // ID + 8
      {10, 0x32, 0, false}, {3, 0x32, 2, false},  // another unit's cable
      {2, 0x32, 2, true},                         // ID
      {2, 0x32, 1, false},                        // only 2 is a touch
  };
  for (const auto& s : steps) {
    Midi(Type::noteOn, s.cable, 0, s.note, s.d2);
    EXPECT_EQ(unit->Fader3IsTouched(), s.touched) << s.cable << " " << s.d2;
  }
  Midi(Type::noteOn, 2, 0, 0x37, 2);
  EXPECT_TRUE(unit->Fader8IsTouched());
  EXPECT_FALSE(Fader(3)->Fader8IsTouched());
}

// The two data bytes form a 14-bit value, low byte first, which is divided by 4 and cut to a whole
// number: 127 + 127 * 128 = 16383 gives 4095. Channels count from 0 and faders from 1.
TEST_F(PellixHandlers, ReportedFaderPositions) {
  Midi(Type::pitchBend, 2, 7, 0x7F, 0x7F);
  EXPECT_EQ(unit->FaderPosition(8), 4095);
  Midi(Type::pitchBend, 10, 0, 0x03, 0x40);  // 8195 / 4
  EXPECT_EQ(unit->FaderPosition(1), 2048);
  Midi(Type::pitchBend, 2, 8, 0, 0x40);  // no such fader
  Midi(Type::pitchBend, 2, 1, 0, 0x80);  // above 14 bits
  EXPECT_EQ(unit->FaderPosition(2), 0);
  EXPECT_TRUE(TakeFrames().empty());  // reported moves are not sent back
}

TEST_F(PellixHandlers, TestModeKeyPressTogglesItsKeyAndLed) {
  const Keys right = &TalvexF::KnobsRightsIsOn;
  const Keys left = &TalvexF::KnobsLeftsIsOn;
  const Keys lowerRight = &TalvexF::KnobsLowerRightsIsOn;
  // The row number is the note. The LED is the one at the key's place in the constants: key 0 is
  // second in IDKnobFader, and the second entry of IDLedFader is 178, or 0xB2.
  const struct {
    Keys keys;
    int index, led;
  } table[24] = {
      {right, 1, 0xB2},      {right, 0, 0xBE},      {left, 3, 0xB3},       {right, 2, 0xB9},
      {left, 2, 0xBA},       {left, 1, 0xB1},       {left, 0, 0xBD},       {lowerRight, 0, 0xBF},
      {lowerRight, 2, 0xB8}, {lowerRight, 1, 0xB0}, {right, 7, 0xA4},      {left, 7, 0xA2},
      {right, 6, 0xA1},      {left, 6, 0xA0},       {right, 5, 0xAD},      {left, 4, 0xA9},
      {right, 4, 0xAA},      {left, 5, 0xAC},       {lowerRight, 3, 0xB5}, {right, 3, 0xB4},
      {lowerRight, 4, 0xA8}, {lowerRight, 5, 0xAB}, {lowerRight, 6, 0xAF}, {lowerRight, 7, 0xA3},
  };
  Midi(Type::noteOn, 2, 0, 1, 2);
  EXPECT_FALSE(unit->KnobsRightsIsOn()[0]);  // test mode off
  device->SetTestModeEnabled(true);
  Midi(Type::noteOn, 2, 0, 1, 1);   // not a press
  Midi(Type::noteOn, 2, 0, 24, 2);  // no key of this unit
  EXPECT_TRUE(TakeFrames().empty());

  // The first press comes on cable 2 and the second on cable 10. Both reach the same key, and the
  // LED frame goes out on cable 2 each time. The second press also leaves the key off for the next
  // note.
  for (int note = 0; note < 24; ++note) {
    const auto& row = table[note];
    const auto at = static_cast<std::size_t>(row.index);
    Midi(Type::noteOn, 2, 0, note, 2);
    EXPECT_TRUE(((*unit).*row.keys)()[at]) << note;
    EXPECT_EQ(TakeFrames(), std::vector{Bytes({4, 2, 0x90, row.led, 1})}) << note;
    Midi(Type::noteOn, 10, 0, note, 2);
    EXPECT_FALSE(((*unit).*row.keys)()[at]) << note;
    EXPECT_EQ(TakeFrames(), std::vector{Bytes({4, 2, 0x90, row.led, 0})}) << note;
  }
  EXPECT_EQ(unit->KnobsLowerLeftsIsOn(), (std::array<bool, 8>{}));
}

// Values are relative steps: 10 adds 10, while 65 takes 1 away, so the ring goes from 10 to 9. A
// ring that ends where it was sends nothing.
TEST_F(PellixHandlers, TransportStepsMoveRingsAndSendTheChangedOnes) {
  Midi(Type::controller, 0, 0, 5, 10);
  EXPECT_EQ(Ring(2), 10 / 127.0);
  // No ring has sent yet: every ring goes out, in list order.
  std::vector<QByteArray> all;
  for (const auto& ring : device->Transport()->Encoders())
    all.push_back(Controller(ring->InternalID(), ring->InternalID() == 5 ? 10 : 0));
  EXPECT_EQ(TakeFrames(), all);

  Midi(Type::controller, 0, 0, 5, 65);
  EXPECT_EQ(Ring(2), 9 / 127.0);
  EXPECT_EQ(TakeFrames(), std::vector{Controller(5, 9)});

  // Any cable and channel; a step below 0 stops at 0.
  Midi(Type::controller, 6, 3, 17, 65);
  EXPECT_EQ(Ring(7), 0);
  Midi(Type::controller, 6, 3, 35, 3);
  EXPECT_EQ(Ring(13), 3 / 127.0);
  // Only encoder 35 appears, because encoder 17 stayed at 0. The frame uses cable and channel 0,
  // although the step arrived on cable 6, channel 3.
  EXPECT_EQ(TakeFrames(), std::vector{Controller(35, 3)});

  // Jog, shuttle and the EQ section take no turns; nor does a note.
  for (int id : {1, 2, 48, 59})
    Midi(Type::controller, 0, 0, id, 5);
  Midi(Type::noteOn, 0, 0, 5, 5);
  for (std::size_t i : {2u, 4u, 5u, 14u, 25u})
    EXPECT_EQ(Ring(i), i == 2 ? 9 / 127.0 : 0) << i;
  EXPECT_TRUE(TakeFrames().empty());
}

// Repeats messages that have an effect in the tests above. Test mode is on, so the host switch is
// the only thing left that holds the key press back.
TEST_F(PellixHandlers, PontrelHostLeavesTheUnitsAlone) {
  SetIsPontrelHost(true);
  device->SetTestModeEnabled(true);
  Midi(Type::noteOn, 2, 0, 0x30, 2);
  Midi(Type::noteOn, 2, 0, 1, 2);
  Midi(Type::pitchBend, 2, 0, 0, 0x40);
  Midi(Type::controller, 0, 0, 5, 10);
  EXPECT_FALSE(unit->Fader1IsTouched());
  EXPECT_FALSE(unit->KnobsRightsIsOn()[0]);
  EXPECT_EQ(unit->FaderPosition(1), 0);
  EXPECT_EQ(Ring(2), 0);
  EXPECT_TRUE(TakeFrames().empty());
}

}  // namespace
