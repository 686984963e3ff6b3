// The Pellix model: its state after construction, its transport's encoders, the text helper,
// and a Pellix against the simulated surface from the handshake to its units.

#include "InsertString.h"
#include "LedRingElement.h"
#include "PellixConsts.h"
#include "SimPellixFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Pins what a Pellix holds before any connection: bank geometry, empty preset slots, and units
// numbered from 0. Nothing here activates the device, so each value comes from the constructors.
TEST(PellixConstruction, GeometryUnitsAndPresetSlots) {
  Pellix device(false);
  const std::pair<int, int> geometry[] = {
      {device.DataBankSize(), 1024},
      {device.PresetCount(), 15},
      {device.FlashBankLowSettingsStart(), 15},
      {device.FlashBankPresetNamesStart(), 16},
      {device.FlashBankSettingsStart(), 17},
      {device.PresetNameLength(), 60},
      {device.PresetNameLengthStart(), 40},
      {device.FlashBankParts(), 42},
  };
  for (auto [actual, expected] : geometry)
    EXPECT_EQ(actual, expected);

  // The size is asserted because the loop indexes up to 14; a shorter list would be read past its
  // end.
  ASSERT_EQ(device.lsPresets().size(), 15u);
  for (int i = 0; i < 15; ++i) {
    const auto& slot = device.lsPresets()[static_cast<std::size_t>(i)];
    EXPECT_EQ(slot->ID(), i);
    EXPECT_FALSE(slot->IsDefault());
    // An unread name is a full-length field of 60 zero bytes, the same 60 as PresetNameLength, and
    // not an empty array.
    EXPECT_EQ(slot->EncodedName(), QByteArray(60, '\0'));
  }
  ASSERT_EQ(device.Extensions().size(), 8u);
  ASSERT_EQ(device.Displays().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const auto& unit = device.Extensions()[static_cast<std::size_t>(i)];
    EXPECT_EQ(unit->ID(), i);
    // IDs alone would also match plain base units, so the casts pin that the Pellix creates its
    // own unit and display classes.
    EXPECT_NE(dynamic_cast<PellixE*>(unit.get()), nullptr);
    // A fader unit builds no encoders of its own.
    EXPECT_TRUE(unit->Encoders().empty());
    // One entry that is itself empty, which differs from having no entry at all.
    EXPECT_EQ(unit->VirtualEncoders(), std::vector<LedRingList>{LedRingList{}});
    EXPECT_EQ(device.Displays()[static_cast<std::size_t>(i)]->ID(), i);
    EXPECT_NE(dynamic_cast<PellixDisplay*>(device.Displays()[static_cast<std::size_t>(i)].get()),
              nullptr);
  }
  // Compares pointers: the active unit is the very object at the front of the list, not an equal
  // one.
  EXPECT_EQ(device.ActiveExtension(), device.Extensions().front());
  EXPECT_EQ(device.Transport()->ID(), 0);
  // Through a const reference to the base class, Transport() must still give the same object.
  EXPECT_EQ(static_cast<const Talvex&>(device).Transport(), device.Transport());
}

// The order of the rows matters as much as their content. Other tests pick encoders by their place
// in this list, for example index 1 for id 4, index 2 for id 5 and index 13 for id 35.
TEST(PellixConstruction, TransportEncoders) {
  Pellix device(false);
  // Looking the words up by id keeps the expected names in step with whichever translation is
  // loaded.
  const auto up = qtTrId("sUp");
  const auto down = qtTrId("sDown");
  const auto misc = qtTrId("sMisc");
  const QString north = QStringLiteral("Assignable North");
  const QString south = QStringLiteral("Assignable South");
  const QString eq = QStringLiteral("EQ");
  struct Row {
    int id;
    QString group;
    bool ring, maybeNotAvailable, canBeEnabled;
  };
  // List order is not id order: the EQ group has its even ids 48 to 54 first, then the odd ones 49
  // to 55, then 56 to 59.
  const Row rows[] = {
      {3, misc, true, true, false},    {4, misc, true, true, true},
      {5, misc, true, false, false},   {6, misc, true, true, true},
      {1, misc, false, true, false},   {2, misc, false, true, false},
      {16, north, true, false, false}, {17, north, true, true, true},
      {18, north, true, true, false},  {19, north, true, true, false},
      {32, south, true, false, false}, {33, south, true, true, true},
      {34, south, true, true, false},  {35, south, true, true, false},
      {48, eq, false, false, false},   {50, eq, false, false, false},
      {52, eq, false, false, false},   {54, eq, false, false, false},
      {49, eq, false, true, true},     {51, eq, false, true, true},
      {53, eq, false, true, true},     {55, eq, false, true, true},
      {56, eq, false, true, false},    {57, eq, false, true, false},
      {58, eq, false, true, false},    {59, eq, false, true, false},
  };
  const auto rings = device.Transport()->Encoders();
  // Both lists are indexed with the same i below, so unequal lengths have to stop the test.
  ASSERT_EQ(rings.size(), std::size(rows));
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const auto& r = *rings[i];
    EXPECT_EQ(r.InternalID(), rows[i].id) << i;
    EXPECT_EQ(r.GroupeName(), rows[i].group) << i;
    EXPECT_EQ(r.HasLedRing(), rows[i].ring) << i;
    EXPECT_EQ(r.MaybeNotAvailable(), rows[i].maybeNotAvailable) << i;
    EXPECT_EQ(r.CanBeEnabled(), rows[i].canBeEnabled) << i;
    EXPECT_FALSE(r.isGroup()) << i;
    // Each encoder holds a plain pointer back to the transport that lists it.
    EXPECT_EQ(r.Anchestor(), device.Transport().get()) << i;
  }
  // The numbers are list positions, not ids: 10 is the encoder with id 32, and 18 the one with id
  // 49.
  const std::pair<std::size_t, QString> names[] = {
      {0, QStringLiteral("Vol")},
      {1, QStringLiteral("Vol ") + down},
      {3, QStringLiteral("Pan ") + down},
      {5, QStringLiteral("Shuttle")},
      {6, "1 / North " + up},
      {10, "5 / South " + up},
      {13, QStringLiteral("8")},
      {18, "Gain 1 / 1 " + down},
      {25, QStringLiteral("Width 4")},
  };
  for (const auto& [i, name] : names)
    EXPECT_EQ(rings[i]->ReadableName(), name) << i;
  EXPECT_TRUE(rings[7]->ReadableName().endsWith(down));
  EXPECT_TRUE(rings[14]->ReadableName().endsWith(up));
  // A new transport treats its whole list as active, in the same order.
  EXPECT_EQ(device.Transport()->CurrentlyActiveEncoders(), rings);
  EXPECT_FALSE(device.Transport()->Play.has_value());
}

// Send mode and ring mode sit at a fixed start plus the encoder's InternalID, so id 4 reads bytes
// 516 and 993. The enabled flag is a single bit in a byte shared with other flags.
TEST(PellixConstruction, RingsReadTheirSettingsFromThePellixBankLayout) {
  Pellix device(false);
  QByteArray bank(1024, '\0');
  // The other bits are set on purpose. 0x45 shifted right by five gives 2 and drops a 5 in the low
  // bits, just as 0x13 masked to its low nibble gives 3; reading a whole byte would give neither.
  bank[512 + 4] = 0x45;  // send mode 2 in the top three bits
  bank[989 + 4] = 0x13;  // ring mode 3 in the low nibble
  bank[22] = 0x10;       // bit 4: the pressed volume encoder is enabled
  const auto ring = device.Transport()->Encoders()[1];
  // The offsets above are built for id 4, so the test stops if the list ever puts another encoder
  // at index 1.
  ASSERT_EQ(ring->InternalID(), 4);
  ring->LoadFromBank(bank);
  EXPECT_EQ(ring->CurrentEncoderSendMode(), EncoderSendMode::mackie);
  EXPECT_EQ(ring->CurrentRingMode(), RingLedMode::panHalfStep);
  EXPECT_TRUE(ring->IsEnabled());
}

// Positions count visible characters, not UTF-16 units. The accented e takes two units and the
// joined emoji five, yet position 1 lands behind the whole of either. Counting units would split
// the accent from its letter or cut a surrogate pair in half.
TEST(InsertString, CountsWhatAReaderSeesAsCharacters) {
  const QString acute = QStringLiteral("e\u0301");       // e + combining acute accent
  const QString grin = QString::fromUtf8("\U0001F600");  // one surrogate pair
  const QString family = QString::fromUtf8("\U0001F469\u200D\U0001F467");  // joined emoji
  const struct {
    QString text;
    int position;
    QString expected;
  } cases[] = {
      {"abcd", 2, "abXcd"},
      {"abcd", 0, "Xabcd"},
      {"abcd", 4, "abcdX"},
      {acute + "bc", 1, acute + "Xbc"},
      {grin + grin, 1, grin + "X" + grin},
      {family + "a", 1, family + "Xa"},
      {"", 0, "X"},
      // Outside the text: in front, or at the end.
      {"abcd", -1, "Xabcd"},
      {"abcd", 9, "abcdX"},
  };
  // The inserted text comes first and the text that receives it last; swapping them still
  // compiles.
  for (const auto& c : cases)
    EXPECT_EQ(InsertString(QStringLiteral("X"), c.position, c.text), c.expected)
        << c.text.toStdString() << " @" << c.position;
  // A line break is inserted like any other text, here after the third letter.
  EXPECT_EQ(InsertString(QStringLiteral("\n"), 3, QStringLiteral("Hilfe")),
            QStringLiteral("Hil\nfe"));
}

// Adds nothing to the fixture; it only gives the end-to-end test a suite name of its own.
class PellixEndToEnd : public SimPellixFixture {};

// The simulated firmware gets its names and status before ActivateDevice, so that the first read
// already finds them. The units follow after the connection is up, which shows that they can be
// learned at any later time.
TEST_F(PellixEndToEnd, ConnectsReadsItsPresetNamesAndLearnsItsUnits) {
  EXPECT_EQ(device->DeviceName(), QStringLiteral("Pellix"));
  firmware->SetPresetName(0, QStringLiteral("Mix"));
  // Slot 14 is the last of the 15, so its name proves that the read reaches the end of the list.
  // The umlaut checks that a name outside ASCII survives.
  firmware->SetPresetName(14, QStringLiteral("Überall"));
  firmware->SetStatus({.defaultPreset = 14, .activePreset = 14, .layer = 1, .mode = 3});
  // The recorder has to exist before the device is activated, or it could miss the first events.
  EventRecorder rec(
      {DeviceEvents::EventKeyPresetNameChanged, DeviceEvents::EventKeyConnectedSlavesChanged});

  device->SetTimingForTesting(kShortTiming);
  device->ActivateDevice();
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 10s));
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 1, 10s));
  EXPECT_EQ(device->lsPresets().at(0)->Name(), QStringLiteral("Mix"));
  EXPECT_EQ(device->lsPresets().at(14)->Name(), QStringLiteral("Überall"));
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset() != nullptr; }));
  EXPECT_EQ(device->CurrentPreset()->ID(), 14);
  // The names bank is read in 24-byte chunks of its 1024 bytes.
  const auto frames = sim->Frames();
  // 1024 / 24 leaves a remainder, so the chunks run from 0 to 42. Chunk 42 starts at byte 1008 and
  // holds the last 16 bytes; chunk 43 would start at 1032, past the end.
  EXPECT_NE(std::find(frames.begin(), frames.end(), Bytes({8, 0x2A, 0x22, 0x23, 16, 42})),
            frames.end());
  EXPECT_EQ(std::find(frames.begin(), frames.end(), Bytes({8, 0x2A, 0x22, 0x23, 16, 43})),
            frames.end());

  // The surface reports which units are attached; a fader unit that appears is asked who it is
  // and answers with its version and serial.
  FirmwareModel::Topology t;
  t.transport = {true, 7, {}};
  // The serial has twelve characters and starts with Q, which a unit requires before it takes one.
  t.faders[0] = {true, 101, QStringLiteral("QFADER000001")};
  // No serial is given for this unit, so only its version is checked below.
  t.faders[5] = {true, 102, {}};
  t.displays[5] = {true, 103, QStringLiteral("QDISPL000006")};
  firmware->SetTopology(t);
  // Answers are switched on before the flags go out, because the flags are what makes the device
  // ask.
  firmware->SetAnswersUnitQueries(true);
  firmware->SendUnitFlags(*sim);
  Sync();
  EXPECT_TRUE(device->Transport()->IsConnected());
  EXPECT_TRUE(Fader(0)->IsConnected());
  EXPECT_TRUE(Fader(5)->IsConnected());
  // The units next to the attached ones must stay off, which would show an index that is one too
  // low.
  EXPECT_FALSE(Fader(4)->IsConnected());
  EXPECT_TRUE(Display(5)->IsConnected());
  EXPECT_FALSE(Display(0)->IsConnected());
  // Serial characters are decoded on the main thread.
  ASSERT_TRUE(WaitFor([&] { return Fader(0)->DeviceSerial() == QStringLiteral("QFADER000001"); }));
  EXPECT_EQ(Fader(0)->DeviceVersion(), QStringLiteral("1.01"));
  ASSERT_TRUE(WaitFor([&] { return Fader(5)->DeviceVersionAsNo() == 102; }));
  // Transport, two fader units and one display unit.
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyConnectedSlavesChanged, 4));

  // Display units are not asked: they are known once the surface reports them.
  firmware->SendUnitVersions(*sim);
  firmware->SendUnitSerials(*sim);
  Sync();
  EXPECT_EQ(Display(5)->DeviceVersion(), QStringLiteral("1.03"));
  ASSERT_TRUE(
      WaitFor([&] { return Display(5)->DeviceSerial() == QStringLiteral("QDISPL000006"); }));
}

}  // namespace
