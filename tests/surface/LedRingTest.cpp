// Encoder rings: the value setter with its clamp and send, the modes and the settings bank.

#include "LedRingElement.h"
#include "SimSurfaceFixture.h"
#include "TalvexDisplay.h"
#include "TalvexF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RingModes, RawValuesAndGaps) {
  EXPECT_EQ(RingLedModeFromRaw(9), RingLedMode::hui);
  EXPECT_EQ(RingLedModeFromRaw(10), RingLedMode::mackie);
  EXPECT_EQ(RingLedModeFromRaw(2), RingLedMode::normalFullStep);
  // A number without a mode gives an empty result, not the nearest mode. 0 and 11 lie outside the
  // known modes, 5 and 8 in the gap below hui.
  for (int raw : {0, 5, 8, 11, 255})
    EXPECT_FALSE(RingLedModeFromRaw(raw).has_value()) << raw;
  EXPECT_EQ(EncoderSendModeFromRaw(4), EncoderSendMode::mackieInv);
  for (int raw : {0, 5, 7})
    EXPECT_FALSE(EncoderSendModeFromRaw(raw).has_value()) << raw;
}

// Each test starts with unit 2 and four rings that have not been sent yet: 20 to 22 with LEDs and
// 32 without. A ring points back to its unit through Anchestor, and that is how writing a ring can
// lead to a send.
class FaderRings : public SimSurfaceFixture {
 protected:
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    unit = std::make_unique<TalvexF>(device.get(), 2);
    LedRingList rings;
    for (int id = 20; id <= 22; ++id)
      rings.push_back(Ring(id, true));
    rings.push_back(Ring(32, false));
    // Encoders() supplies the rings for At(), while the active list is the one that is sent. Both
    // hold the same ring objects, so a write through At() is seen by the send.
    unit->SetEncoders(rings);
    unit->SetCurrentlyActiveEncoders(rings);
  }
  LedRingElementPtr Ring(int id, bool led) {
    return std::make_shared<LedRingElement>(LedRingElement::Element{
        .InternalID = static_cast<std::uint8_t>(id), .Anchestor = unit.get(), .HasLedRing = led});
  }
  LedRingElementPtr At(std::size_t i) const { return unit->Encoders().at(i); }
  // Sends every ring once, so later writes show only what they change.
  void SendAll() {
    // The forced send also marks the rings as sent, and TakeFrames() then drops its frames.
    unit->SendEncoderValues(true);
    TakeFrames();
  }
  std::unique_ptr<TalvexF> unit;
};

TEST_F(FaderRings, FirstWriteOnAFreshUnitSendsTheWholeActiveList) {
  At(1)->SetCurrentValue(0.5);
  // No ring counts as sent on a new unit, so the write to ring 21 brings out all four, even the
  // one without LEDs. 0.5 * 127 = 63.5 is cut to 63.
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB1, 2, 20, 0), MidiOut(0xB1, 2, 21, 63),
                                       MidiOut(0xB1, 2, 22, 0), MidiOut(0xB1, 2, 32, 0)}));
}

TEST_F(FaderRings, OnlyAChangedValueGoesOutClampedToItsRange) {
  SendAll();
  At(0)->SetCurrentValue(0.5);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB1, 2, 20, 63)}));
  At(0)->SetCurrentValue(0.5);
  EXPECT_TRUE(TakeFrames().empty());

  // Values are limited to 0 to 1 before they are scaled, so 1.7 is stored as 1 and sent as 127,
  // and infinity ends there too.
  const std::pair<double, int> cases[] = {
      {1.7, 127}, {-3, 0}, {std::numeric_limits<double>::infinity(), 127}};
  for (auto [written, sent] : cases) {
    At(0)->SetCurrentValue(written);
    EXPECT_EQ(At(0)->CurrentValue(), sent / 127.0) << written;
    EXPECT_EQ(Surface().RingValue(2, 1, 20), sent) << written;
  }
}

TEST_F(FaderRings, NotANumberIsIgnored) {
  SendAll();
  At(0)->SetCurrentValue(0.25);
  TakeFrames();
  // No clamp can bring NaN into the range, so the write is dropped and the ring keeps its 0.25.
  At(0)->SetCurrentValue(std::nan(""));
  EXPECT_EQ(At(0)->CurrentValue(), 0.25);
  EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(FaderRings, RingWithoutLedIsSentWithTheNextSendOfItsUnit) {
  SendAll();
  // A ring without LEDs stores the value but starts no send. Its change waits until another ring
  // of the unit triggers one.
  At(3)->SetCurrentValue(1);
  EXPECT_TRUE(TakeFrames().empty());
  At(0)->SetCurrentValue(1);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB1, 2, 20, 127), MidiOut(0xB1, 2, 32, 127)}));
}

TEST_F(FaderRings, PanRingGoesOutOnChannelTwoWithItsNextSend) {
  SendAll();
  // Changing the mode sends nothing by itself; it decides which channel the next write uses, 0xB2
  // in place of 0xB1.
  At(1)->SetLEDRingModeOverwriteIsPan(true);
  EXPECT_TRUE(TakeFrames().empty());
  At(1)->SetCurrentValue(1);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB2, 2, 21, 127)}));
}

TEST_F(FaderRings, ClosedMidiOutputSendsNothingButRecordsTheValueAsSent) {
  SendAll();
  // The counter is cleared before the mode changes, so a MidiEventCount() of 0 below covers
  // everything from here on.
  firmware->Surface().ClearCounts();
  ReportMode(0);
  At(0)->SetCurrentValue(0.75);
  // The value is recorded as sent although the surface never got it, so an unforced send later
  // finds no difference and skips it.
  EXPECT_EQ(At(0)->LastSentValue(), 0.75);
  EXPECT_EQ(Surface().MidiEventCount(), 0);
  EXPECT_EQ(Surface().RingValue(2, 1, 20), 0);
  // Back in Pontrel mode the value counts as sent: only a forced send brings it.
  ReportMode(kPontrelMode);
  unit->SendEncoderValues(false);
  EXPECT_EQ(Surface().MidiEventCount(), 0);
  unit->SendEncoderValues(true);
  // 0.75 * 127 = 95.25, which is sent as 95.
  EXPECT_EQ(Surface().RingValue(2, 1, 20), 95);
}

TEST_F(FaderRings, DisplayUnitRingAndGroupHeaderOnlyStore) {
  TalvexDisplay display(device.get(), 1);
  auto ring = std::make_shared<LedRingElement>(
      LedRingElement::Element{.InternalID = 20, .Anchestor = &display, .HasLedRing = true});
  // The ring is in the active list, so the silence below comes from the kind of unit, not from a
  // missing entry. The header has no unit set.
  display.SetCurrentlyActiveEncoders({ring});
  auto header = LedRingElement::Group(QStringLiteral("Channel"));
  ring->SetCurrentValue(0.5);
  header->SetCurrentValue(0.5);
  EXPECT_EQ(ring->CurrentValue(), 0.5);
  EXPECT_EQ(header->CurrentValue(), 0.5);
  EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(FaderRings, ResetRingsGoOutAgainOnTheNextSend) {
  SendAll();
  At(0)->SetCurrentValue(0.5);
  TakeFrames();
  // The reset sets the values to 0 and marks the rings as not sent, but sends nothing itself. That
  // is why the unforced send below brings out all four, including rings that were 0 before.
  unit->ResetEncoderValues();
  EXPECT_EQ(At(0)->CurrentValue(), 0);
  EXPECT_TRUE(TakeFrames().empty());
  unit->SendEncoderValues(false);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB1, 2, 20, 0), MidiOut(0xB1, 2, 21, 0),
                                       MidiOut(0xB1, 2, 22, 0), MidiOut(0xB1, 2, 32, 0)}));
  // The value last passed on is still 0.5, so writing it again passes nothing on.
  At(0)->SetCurrentValue(0.5);
  EXPECT_TRUE(TakeFrames().empty());
}

TEST(RingSettingsBank, ModesAndEnabledStateByLayout) {
  QByteArray pellix(1024, '\0');
  // For ring 4 the send mode is at 512 + 4 and comes from the top three bits: 0x45 gives 2,
  // mackie. The enabled state is one bit per ring, here bit 4 of byte 22, hence 0x10.
  pellix[516] = 0x45;
  pellix[993] = 0x13;
  pellix[22] = 0x10;
  LedRingElement ring(LedRingElement::Element{.InternalID = 4});
  ring.LoadFromBank(pellix, RingBankLayout::Pellix);
  EXPECT_EQ(ring.CurrentEncoderSendMode(), EncoderSendMode::mackie);
  EXPECT_EQ(ring.CurrentRingMode(), RingLedMode::panHalfStep);
  EXPECT_TRUE(ring.IsEnabled());

  // The top three bits of 0xE0 give 7, which is no send mode, so the ring falls back to normal.
  pellix[516] = static_cast<char>(0xE0);
  ring.LoadFromBank(pellix, RingBankLayout::Pellix);
  EXPECT_EQ(ring.CurrentEncoderSendMode(), EncoderSendMode::normal);

  QByteArray orvane(2048, '\0');
  orvane[704 + 33] = 0x60;  // absolute
  // 33 = 4 * 8 + 1, so its enabled bit is bit 1 of the fifth byte in the table, which starts at 19
  // in this layout.
  orvane[23] = 0x02;        // ring 33 enabled
  LedRingElement pressed(LedRingElement::Element{.InternalID = 33});
  // The mode is set beforehand to show that loading leaves it alone for this ring instead of
  // resetting it.
  pressed.SetCurrentRingMode(RingLedMode::hui);
  pressed.LoadFromBank(orvane, RingBankLayout::Orvane);
  EXPECT_EQ(pressed.CurrentEncoderSendMode(), EncoderSendMode::absolute);
  EXPECT_EQ(pressed.CurrentRingMode(), RingLedMode::hui);  // not a ring-mode position
  EXPECT_TRUE(pressed.IsEnabled());

  // A bank too short for the positions changes nothing.
  LedRingElement shortBank(LedRingElement::Element{.InternalID = 20});
  shortBank.LoadFromBank(QByteArray(30, '\xFF'), RingBankLayout::Orvane);
  EXPECT_EQ(shortBank.CurrentEncoderSendMode(), EncoderSendMode::normal);
  EXPECT_EQ(shortBank.CurrentRingMode(), RingLedMode::normalHalfStep);
}

}  // namespace
