// The Orvane model against the simulated surface: construction, reset, static displays, layer
// switching and LEDs, asserted on the frames and on what the surface ends up showing.

#include "LedRingElement.h"
#include "OrvaneConsts.h"
#include "SimSurfaceFixture.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

using namespace std::chrono_literals;
using Mode = EncoderAssignmentMode;

constexpr int kTop = SurfaceState::kLineTop;
constexpr int kFunction = SurfaceState::kLineEncoderFunction;

// Checks the model before any reset and without a simulated surface. The presets, units and
// displays must already exist, numbered from 0 in list order.
TEST(OrvaneConstruction, StateAfterConstruction) {
  Orvane device(false);
  ASSERT_EQ(device.lsPresets().size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(device.lsPresets()[static_cast<std::size_t>(i)]->ID(), i);
    EXPECT_EQ(device.lsPresets()[static_cast<std::size_t>(i)]->EncodedName(), QByteArray(60, '\0'));
  }
  ASSERT_EQ(device.Extensions().size(), 8u);
  ASSERT_EQ(device.Displays().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(device.Extensions()[static_cast<std::size_t>(i)]->ID(), i);
    EXPECT_EQ(device.Displays()[static_cast<std::size_t>(i)]->ID(), i);
    EXPECT_EQ(device.Displays()[static_cast<std::size_t>(i)]->DeviceSerial(),
              QStringLiteral("OrvaneS"));
  }
  EXPECT_EQ(device.ActiveExtension(), device.Extensions().front());
  EXPECT_EQ(device.currentEncoderAssignmentMode(), Mode::None);
  EXPECT_EQ(device.DataBankSize(), 2048);
  EXPECT_EQ(device.FlashBankParts(), 85);
  // 4 is the last raw value with a mode; 5 must give no value instead of an enum value without a
  // name.
  EXPECT_EQ(EncoderAssignmentModeFromRaw(4), Mode::FX);
  EXPECT_FALSE(EncoderAssignmentModeFromRaw(5).has_value());
}

class OrvaneModel : public SimSurfaceFixture {
 protected:
  // Brings the model to the state after a reset and then forgets the traffic this caused. The
  // frames are taken and the counters cleared last, so that a test counts only what it sends
  // itself.
  void Reset() {
    device->ResetDevice();
    Advance(1s);  // past the throttle of the fresh displays
    TakeFrames();
    firmware->Surface().ClearCounts();
  }
  // Units count from 0 here and in the MIDI cable numbers, as in RingValue, but from 1 in the
  // surface's display calls. Unit(2) is therefore display unit 3 in Text and TrackNumbers.
  std::shared_ptr<TalvexF> Unit(int i) const {
    return device->Extensions()[static_cast<std::size_t>(i)];
  }
  // The track numbers of a unit's eight displays: display unit u starts at (u - 1) * 8 + 1, so
  // unit 2 shows 9 to 16.
  static std::array<std::uint8_t, 8> Numbers(int first) {
    std::array<std::uint8_t, 8> n{};
    for (std::size_t i = 0; i < n.size(); ++i)
      n[i] = static_cast<std::uint8_t>(first + static_cast<int>(i));
    return n;
  }
};

TEST_F(OrvaneModel, ResetQueuesTheResetAndBuildsFreshDisplays) {
  const auto before = Unit(0)->Displays();
  device->ResetDevice();
  EXPECT_EQ(TakeFrames(),
            (std::vector{Bytes({8, 0x2A, 0x0A, 0xB2, 2}), Bytes({8, 0x2A, 0x0A, 0xB0, 3, 1})}));
  // The lists hold pointers, so this asks for new display objects and not merely for cleared
  // texts.
  EXPECT_NE(Unit(0)->Displays(), before);
  const auto statics = device->StaticDisplaysList();
  ASSERT_EQ(statics.size(), 64u);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(statics[static_cast<std::size_t>(i)]->TrackNo(), i + 1);
  // A second reset starts the list afresh.
  device->ResetDevice();
  EXPECT_EQ(device->StaticDisplaysList().size(), 64u);
}

TEST_F(OrvaneModel, ResetRestoresTheSavedStaticTextsAndShowsThemShortlyAfter) {
  // exNo is the unit and no the display on it, both counted from 0. The encoder function text is
  // set to show that a restore carries over the top line and the track number but not this line.
  auto saved = [](int exNo, int no, const char* top, int track) {
    auto d = std::make_shared<OLEDDisplay>();
    d->SetExNo(exNo);
    d->SetNo(no);
    d->Set_TextLineTop(QString::fromLatin1(top));
    d->Set_TextEncoderFunction(QStringLiteral("not copied"));
    d->Set_TrackNo(track);
    return d;
  };
  // Only the first entry names an existing display. The others point at unit 8, display 8 and unit
  // -1, each just outside its range, and the restore has to skip them without touching a list.
  device->SetStaticTextSaved({saved(2, 5, "Drums", 99), saved(8, 0, "nowhere", 1),
                              saved(0, 8, "nowhere", 1), saved(-1, 0, "nowhere", 1)});
  // Sets the flag without sending anything, before the reset, so that the reset finds static mode
  // already chosen.
  device->SetDisplayIsStatic(true);
  device->ResetDevice();
  const auto target = Unit(2)->StaticDisplays()[5];
  EXPECT_EQ(target->TextLineTop(), QStringLiteral("Drums"));
  EXPECT_EQ(target->TrackNo(), 99);
  EXPECT_EQ(target->TextEncoderFunction(), QString());
  // Restoring leaves the refresh flag down: the text goes out with the later selection, not during
  // the reset.
  EXPECT_FALSE(target->TextLineTopNeedsRefresh());

  // About 100 ms later the static displays are selected again and sent, with no switch command.
  EXPECT_EQ(Surface().DisplayFrameCount(3), 0);
  ASSERT_TRUE(WaitFor([&] { return Surface().DisplayFrameCount(8) > 0; }));
  EXPECT_EQ(Surface().Text(3, 5, kTop), QStringLiteral("Drums"));
  for (int unit = 1; unit <= 8; ++unit) {
    auto expected = Numbers((unit - 1) * 8 + 1);
    // Display unit 3 would show 17 to 24, so its display 5 would read 22; the saved track number
    // 99 replaces it.
    if (unit == 3) expected[5] = 99;
    EXPECT_EQ(Surface().TrackNumbers(unit), expected) << unit;
  }
  EXPECT_EQ(Surface().StaticSwitchCount(), 0);
  EXPECT_EQ(Unit(7)->CurrentlyActiveDisplays(), Unit(7)->StaticDisplays());
}

TEST_F(OrvaneModel, StaticDisplaysShowTrackNumbersOneTo64) {
  Reset();
  // The first argument selects static mode, the second asks for the displays to be sent as well.
  // The two are separate, as the calls below show: switching off without a refresh sends the
  // switch command alone.
  device->SetDisplayStatic(true, true);
  EXPECT_TRUE(device->DisplayIsStatic());
  EXPECT_TRUE(Surface().StaticMode());
  for (int unit = 1; unit <= 8; ++unit)
    EXPECT_EQ(Surface().TrackNumbers(unit), Numbers((unit - 1) * 8 + 1)) << unit;
  // Switching on again sends no second switch command; without refresh nothing else goes out.
  TakeFrames();
  device->SetDisplayStatic(true, false);
  EXPECT_TRUE(TakeFrames().empty());
  device->SetDisplayStatic(false, false);
  EXPECT_EQ(TakeFrames(), (std::vector{Bytes({8, 0x2A, 0x0A, 0xB1})}));
  EXPECT_FALSE(Surface().StaticMode());
  EXPECT_EQ(Unit(4)->CurrentlyActiveDisplays(), Unit(4)->Displays());
}

TEST_F(OrvaneModel, LayerSwitchSendsTheLayersRingsAndDisplays) {
  Reset();
  // Stored while the layer is inactive, so nothing is sent yet; the switch to the layer has to
  // deliver it.
  Unit(1)->VirtualEncoders()[0][3]->Set_CurrentValue(0.5);  // waits in layer Pan
  device->SetEncoderAssignmentMode(Mode::Pan);
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Mode::Pan);
  for (int unit = 0; unit < 8; ++unit) {
    EXPECT_EQ(Unit(unit)->CurrentlyActiveEncoders(), Unit(unit)->VirtualEncoders()[0]);
    EXPECT_EQ(Surface().Text(unit + 1, 7, kFunction), QStringLiteral("Pan")) << unit;
    EXPECT_EQ(Surface().RingValue(unit, 1, 27), 0) << unit;
  }
  // Ring 3 has id 20 + 3 = 23. The value 0.5 * 127 = 63.5 is cut to 63, not rounded up.
  EXPECT_EQ(Surface().RingValue(1, 1, 23), 63);
  // Per unit: 8 displays x 8 chunks + 1 track frame, and 8 rings.
  EXPECT_EQ(Surface().DisplayFrameCount(1), 65);
  EXPECT_EQ(Surface().MidiEventCount(1), 8);

  firmware->Surface().ClearCounts();
  device->SetEncoderAssignmentMode(Mode::None);
  EXPECT_EQ(Unit(5)->CurrentlyActiveEncoders(), Unit(5)->Encoders());
  EXPECT_EQ(Unit(5)->CurrentlyActiveDisplays(), Unit(5)->Displays());
  EXPECT_EQ(Surface().Text(6, 7, kFunction), QString());
  // A layer has 8 rings, but the base list has 16 entries, and the switch back sends 16 events.
  EXPECT_EQ(Surface().MidiEventCount(5), 16);
}

TEST_F(OrvaneModel, StaticTextsTakePrecedenceOverTheLayersDisplays) {
  Reset();
  device->SetDisplayStatic(true, false);
  // In static mode a layer switch still changes the encoders at once, while the displays stay on
  // the static list.
  device->SetEncoderAssignmentMode(Mode::EQ);
  EXPECT_EQ(Unit(0)->CurrentlyActiveEncoders(), Unit(0)->VirtualEncoders()[1]);
  EXPECT_EQ(Unit(0)->CurrentlyActiveDisplays(), Unit(0)->StaticDisplays());

  device->SetEncoderAssignmentMode(Mode::Send);
  device->SetDisplayStatic(false, true);
  // Displays() serves the layers as well as the plain mode; a layer changes the texts on these
  // displays, not the list.
  EXPECT_EQ(Unit(0)->CurrentlyActiveDisplays(), Unit(0)->Displays());
  EXPECT_EQ(Unit(0)->CurrentlyActiveEncoders(), Unit(0)->VirtualEncoders()[2]);

  // A reset sets the mode back; the units' rings stay on the layer until the next switch.
  device->SetEncoderAssignmentMode(Mode::FX);
  device->ResetDevice();
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Mode::None);
  EXPECT_EQ(Unit(0)->CurrentlyActiveEncoders(), Unit(0)->VirtualEncoders()[3]);
}

// The units have no displays in their active list until the first reset builds them. A layer
// switch has to cope with the empty list and still send the eight rings.
TEST_F(OrvaneModel, LayersBeforeTheFirstResetKeepTheDisplayLists) {
  device->SetEncoderAssignmentMode(Mode::FX);
  EXPECT_EQ(Unit(0)->CurrentlyActiveEncoders(), Unit(0)->VirtualEncoders()[3]);
  EXPECT_TRUE(Unit(0)->CurrentlyActiveDisplays().empty());
  EXPECT_EQ(Surface().MidiEventCount(0), 8);
  device->SetEncoderAssignmentMode(Mode::Pan);
  EXPECT_TRUE(Unit(0)->CurrentlyActiveDisplays().empty());
}

TEST_F(OrvaneModel, KeyLedsGoToTheMainUnitBelow161) {
  // 113 and 160 go to cable 0 although unit 5 is asked for; 161 is the first id that follows the
  // unit argument. Switching off is a note-on with value 0, not a note-off.
  device->SetKeyLed(113, true, 5);
  device->SetKeyLed(160, true, 5);
  device->SetKeyLed(161, false, 5);
  EXPECT_EQ(TakeFrames(), (std::vector{MidiOut(0x90, 0, 113, 1), MidiOut(0x90, 0, 160, 1),
                                       MidiOut(0x90, 5, 161, 0)}));
  EXPECT_EQ(Surface().KeyLed(0, 113), true);
  EXPECT_EQ(Surface().KeyLed(5, 161), false);
}

TEST_F(OrvaneModel, RgbLedsAndTheWindowClosingNotice) {
  // The arguments run red, green, blue, LED, unit, whereas the frame puts the unit and the LED
  // ahead of the colour: 3, 20, 255, 0, 10.
  device->SetRgbLedValues(255, 0, 10, 20, 3);
  EXPECT_EQ(TakeFrames(), (std::vector{Bytes({8, 0x2A, 0x0A, 0xB6, 3, 20, 255, 0, 10})}));
  EXPECT_EQ(Surface().RgbLed(3, 20), (std::array<std::uint8_t, 3>{255, 0, 10}));
  // Colour components go out unscaled: full red is 1.
  device->SetRgbLed(QColor(255, 0, 0), 4, 1);
  device->Transport()->SetRgbLed(QColor(0, 255, 0));
  EXPECT_EQ(Surface().RgbLed(1, 4), (std::array<std::uint8_t, 3>{1, 0, 0}));
  EXPECT_EQ(Surface().RgbLed(0, 0), (std::array<std::uint8_t, 3>{0, 1, 0}));
  TakeFrames();
  device->SendWindowClosing();
  EXPECT_EQ(TakeFrames(), (std::vector{Bytes({8, 0x2A, 0x20, 0x02})}));
  EXPECT_EQ(Surface().WindowClosingCount(), 1);
}

TEST_F(OrvaneModel, RingSettingsComeFromTheOrvaneLayoutOfTheBank) {
  QByteArray bank(2048, '\0');
  // The bank is indexed by encoder id, not by list position: Encoders()[2] has id 20 + 2 = 22. Its
  // ring mode is read from offset 944 and its send mode from 704.
  bank[944 + 22] = 0x0A;  // ring 22: mackie
  bank[704 + 22] = 0x40;  // send mode 2: mackie
  const auto ring = Unit(0)->Encoders()[2];
  ring->LoadFromBank(bank);
  EXPECT_EQ(ring->CurrentRingMode(), RingLedMode::mackie);
  EXPECT_EQ(ring->CurrentEncoderSendMode(), EncoderSendMode::mackie);
  auto header = LedRingElement::Group(QStringLiteral("x"));
  header->LoadFromBank(bank);  // no unit, no model: unchanged
  EXPECT_EQ(header->CurrentRingMode(), RingLedMode::normalHalfStep);
}

TEST_F(OrvaneModel, EndToEndFromConnectionToLayers) {
  // The watchdog's first tick finds the surface and shakes hands; the status reply reports
  // Pontrel mode.
  device->ActivateDevice();
  // The tick is called by hand, so the test does not depend on the timer. The status reply comes
  // back asynchronously, hence the wait for the connected state.
  device->connectionStateTimer_Tick();
  ASSERT_TRUE(WaitFor([&] { return device->connectionState() == ConnectionState::connected; }));
  Reset();
  // Reset() has cleared the display and MIDI counters by now, but the counts of resets and unit
  // inits survive that.
  EXPECT_EQ(Surface().ResetCount(), 1);
  EXPECT_EQ(Surface().LastResetMode(), 2);
  EXPECT_EQ(Surface().UnitInitCount(), 1);
  device->SetDisplayStatic(true, true);
  for (int unit = 1; unit <= 8; ++unit)
    EXPECT_EQ(Surface().TrackNumbers(unit), Numbers((unit - 1) * 8 + 1)) << unit;
  device->SetDisplayStatic(false, true);
  device->SetEncoderAssignmentMode(Mode::Send);
  EXPECT_EQ(Surface().Text(8, 0, kFunction), QStringLiteral("Send"));
  device->SetKeyLed(OrvaneConsts::IDLedTranspModeSend, true, 0);
  EXPECT_EQ(Surface().KeyLed(0, OrvaneConsts::IDLedTranspModeSend), true);
  // SetCurrentValue sends right away because the Send layer is active, unlike Set_CurrentValue,
  // which only stores. Full scale is 1 * 127 = 127.
  Unit(4)->VirtualEncoders()[2][0]->SetCurrentValue(1);
  EXPECT_EQ(Surface().RingValue(4, 1, 20), 127);
}

}  // namespace
