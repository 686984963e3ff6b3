// The unit base: identity, serial characters, versions and the transport's ring output.

#include "LedRingElement.h"
#include "SimSurfaceFixture.h"
#include "TalvexDisplay.h"
#include "TalvexT.h"

#include <gtest/gtest.h>

namespace {

// The point goes in as text, not by dividing: 255 becomes 2.55, and a single digit keeps a bare
// point behind it. 0 stands for an unknown version and shows as a dash.
TEST(UnitBase, DeviceVersionPutsAPointAfterTheFirstDigit) {
  TalvexDisplay unit(nullptr, 0);
  const std::pair<int, const char*> cases[] = {{0, "-"}, {101, "1.01"}, {255, "2.55"}, {5, "5."}};
  for (auto [number, text] : cases) {
    unit.SetDeviceVersionAsNo(number);
    EXPECT_EQ(unit.DeviceVersion(), QString::fromLatin1(text)) << number;
  }
}

// Positions count from 1, while the string counts from 0. Sending them backwards shows that
// completeness decides and not the arrival of position 12.
TEST(UnitBase, SerialIsTakenWhenTheLastMissingCharacterArrives) {
  TalvexDisplay unit(nullptr, 3);
  const QString serial = QStringLiteral("QX1234567890");
  for (int position = 12; position >= 2; --position) {
    unit.SetSerialChar(position, serial.at(position - 1));
    EXPECT_EQ(unit.DeviceSerial(), QStringLiteral("-")) << position;
  }
  unit.SetSerialChar(1, u'Q');
  EXPECT_EQ(unit.DeviceSerial(), serial);
  // A later character changes a complete serial; positions outside 1..12 change nothing.
  unit.SetSerialChar(12, u'7');
  EXPECT_EQ(unit.DeviceSerial(), QStringLiteral("QX1234567897"));
  unit.SetSerialChar(0, u'Z');
  unit.SetSerialChar(13, u'Z');
  EXPECT_EQ(unit.DeviceSerial(), QStringLiteral("QX1234567897"));
}

// The whole serial is refused, and the one set before stays in place.
TEST(UnitBase, SerialNotStartingWithQIsNotTaken) {
  TalvexDisplay unit(nullptr, 0);
  unit.SetDeviceSerial(QStringLiteral("OrvaneS"));
  const QString serial = QStringLiteral("AB1234567890");
  for (int i = 0; i < 12; ++i)
    unit.SetSerialChar(i + 1, serial.at(i));
  EXPECT_EQ(unit.DeviceSerial(), QStringLiteral("OrvaneS"));
}

// Setting a value reaches the transport through the ring's Anchestor. With no device to send to,
// the value still counts as sent.
TEST(UnitBase, WithoutMainDeviceTheTransportRecordsItsRingsAsSent) {
  TalvexT unit(nullptr, 0);
  auto ring = std::make_shared<LedRingElement>(
      LedRingElement::Element{.InternalID = 3, .Anchestor = &unit, .HasLedRing = true});
  unit.SetCurrentlyActiveEncoders({ring});
  ring->SetCurrentValue(0.25);
  EXPECT_EQ(ring->LastSentValue(), 0.25);
}

class TransportRings : public SimSurfaceFixture {
 protected:
  // The base set-up comes first because the transport needs its device, and the transport comes
  // before the rings because each ring stores a pointer to it.
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    unit = std::make_unique<TalvexT>(device.get(), 0);
    header = LedRingElement::Group(QStringLiteral("Misc"));
    volume = Ring(3, true);
    pressed = Ring(4, false);
    unit->SetEncoders({header, volume, pressed});
    unit->SetCurrentlyActiveEncoders(unit->Encoders());
  }
  LedRingElementPtr Ring(int id, bool led) {
    return std::make_shared<LedRingElement>(LedRingElement::Element{
        .InternalID = static_cast<std::uint8_t>(id), .Anchestor = unit.get(), .HasLedRing = led});
  }
  std::unique_ptr<TalvexT> unit;
  LedRingElementPtr header, volume, pressed;
};

// A value is scaled by 127 and cut, so 0.5 gives 63. The flag passed to SendEncoderValues decides
// whether unchanged encoders go out again. The pressed encoder is sent too, although it has no LED
// ring.
TEST_F(TransportRings, ChangedRingsGoOutOnChannelZeroAndTheHeaderNever) {
  // The first write finds every encoder unsent; the header is no encoder.
  volume->SetCurrentValue(0.5);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB0, 0, 3, 63), MidiOut(0xB0, 0, 4, 0)}));

  unit->SendEncoderValues(false);
  EXPECT_TRUE(TakeFrames().empty());

  unit->SendEncoderValues(true);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0xB0, 0, 3, 63), MidiOut(0xB0, 0, 4, 0)}));
  EXPECT_EQ(Surface().RingValue(0, 0, 3), 63);
  EXPECT_FALSE(Surface().RingValue(0, 0, 0).has_value());
}

}  // namespace
