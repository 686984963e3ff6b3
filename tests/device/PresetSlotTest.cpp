// Preset slots: the name codec, the current preset and the names bank.

#include "DeviceEvents.h"
#include "FirmwareModel.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Gives a slot with ID 0 and a name field of 60 zero bytes, which has room for 30 UTF-16 code
// units.
PresetElement Slot() {
  PresetElement p;
  p.SetID(0);
  p.SetEncodedName(QByteArray(60, '\0'));
  return p;
}

TEST(PresetElementName, Codec) {
  PresetElement p = Slot();
  EXPECT_EQ(p.Name(), QString()) << "a fresh slot of zero bytes reads as empty";
  // The number shown is one above the ID.
  EXPECT_EQ(p.No(), 1);

  ASSERT_TRUE(p.SetName(QStringLiteral("AB")));
  // The name is stored as UTF-16 with the low byte first, and the rest of the field is filled with
  // 0xFF: two characters take 4 bytes and leave 56.
  EXPECT_EQ(p.EncodedName(), QByteArray("\x41\x00\x42\x00", 4) + QByteArray(56, '\xFF'));
  EXPECT_EQ(p.Name(), QStringLiteral("AB"));

  ASSERT_TRUE(p.SetName(QString()));
  // An empty name is stored as 0xFF throughout, unlike the zero bytes of a fresh slot, though both
  // read as empty.
  EXPECT_EQ(p.EncodedName(), QByteArray(60, '\xFF'));
  EXPECT_EQ(p.Name(), QString());

  // 30 code units fill the field: accepted, but without a 0xFF pair it reads as empty.
  const QString thirty(30, QChar(u'x'));
  ASSERT_TRUE(p.SetName(thirty));
  EXPECT_EQ(p.Name(), QString());
  ASSERT_TRUE(p.SetName(QStringLiteral("keep")));
  // 31 code units would need 62 bytes. The refusal leaves the field as it was, so the earlier name
  // is still there.
  EXPECT_FALSE(p.SetName(QString(31, QChar(u'y'))));
  EXPECT_EQ(p.Name(), QStringLiteral("keep"));

  // A surrogate pair is one character of four bytes.
  const QString clef = QString::fromUcs4(U"\U0001D11E!");
  ASSERT_TRUE(p.SetName(clef));
  EXPECT_EQ(p.Name(), clef);

  // U+FF01 then U+00FF: the 0xFF pair at an odd position cuts the name there.
  ASSERT_TRUE(p.SetName(QString::fromUtf16(u"a\uFF01\u00FFz")));
  // The bytes are 61 00 01 FF FF 00 7A 00, with the pair at offsets 3 and 4. Three bytes remain
  // before it, and the odd one is dropped, which leaves "a".
  EXPECT_EQ(p.Name(), QStringLiteral("a"));

  // An unpaired surrogate gives no name at all.
  p.SetEncodedName(QByteArray("\x41\x00\x00\xD8\x42\x00", 6) + QByteArray(54, '\xFF'));
  // No value is different from an empty name: here a high surrogate is followed by an ordinary
  // letter, and below a low surrogate stands alone.
  EXPECT_FALSE(p.Name().has_value());
  p.SetEncodedName(QByteArray("\x00\xDC", 2) + QByteArray(58, '\xFF'));
  EXPECT_FALSE(p.Name().has_value());

  EXPECT_TRUE(IsValidPresetName(QString()));
  // The check follows what SetName accepts, so 30 code units pass even though such a name reads
  // back as empty.
  EXPECT_TRUE(IsValidPresetName(thirty));
  EXPECT_FALSE(IsValidPresetName(QString(31, QChar(u'y'))));
}

class PresetSlotTest : public SimTalvexFixture {};

TEST_F(PresetSlotTest, SelectingTheCurrentPreset) {
  EventRecorder rec({DeviceEvents::EventKeyActivePresetChanged});
  ASSERT_EQ(device->lsPresets().size(), 20u);
  device->SelectCurrentPreset(4);
  // Selecting the preset that is already current is no change, so one event is expected for the
  // two calls.
  device->SelectCurrentPreset(4);
  DrainEvents();
  auto events = rec.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].userInfo.value(UserInfoKeys::Preset).value<PresetElementPtr>(),
            device->lsPresets().at(4));
  EXPECT_EQ(device->CurrentPreset(), device->lsPresets().at(4));

  device->SelectCurrentPreset(40);  // no such slot
  DrainEvents();
  // An ID past the 20 slots clears the current preset, and does so without an event: the count
  // stays at 1.
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  EXPECT_EQ(rec.Events().size(), 1u);

  // Switching asks the surface and leaves the current preset to its next status frame.
  device->SelectCurrentPreset(1);
  // Discards the frames sent so far, so that the next call shows the switch request alone.
  TakeFrames();
  device->SetActivePreset(3);
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x20, 0x04, 0x03})});
  EXPECT_EQ(device->CurrentPreset()->ID(), 1);
}

TEST_F(PresetSlotTest, NamesAreReadAfterEveryHandshake) {
  auto firmware = std::make_shared<FirmwareModel>();
  QByteArray names(2048, '\0');
  auto put = [&](int id, const QString& name) {
    PresetElement p = Slot();
    ASSERT_TRUE(p.SetName(name));
    // The first 64 bytes of the bank come before the names, and each slot then takes 64 bytes, of
    // which the name fills 60. ID 19 therefore starts at 64 + 64 * 19 = 1280.
    names.replace(64 + 64 * id, 60, p.EncodedName());
  };
  put(0, QStringLiteral("Mix"));
  put(19, QStringLiteral("Überall"));
  firmware->SetBank(21, names);
  sim->SetResponder(firmware);
  EventRecorder rec({DeviceEvents::EventKeyBankRead, DeviceEvents::EventKeyPresetNameChanged});

  device->SetTimingForTesting(kShortTiming);
  device->ActivateDevice();
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 1, 10s));
  // The bank event comes first and the names event after it. An observer that wants the decoded
  // names should wait for the second.
  EXPECT_EQ(rec.Names(),
            (QStringList{DeviceEvents::EventKeyBankRead, DeviceEvents::EventKeyPresetNameChanged}));
  EXPECT_EQ(device->lsPresets().at(0)->Name(), QStringLiteral("Mix"));
  EXPECT_EQ(device->lsPresets().at(19)->Name(), QStringLiteral("Überall"));
  // This slot was left at zero bytes in the bank, which read as an empty name.
  EXPECT_EQ(device->lsPresets().at(5)->Name(), QString());

  // After a re-plug and a new handshake the names are read again, by the library alone.
  put(5, QStringLiteral("Live"));
  // Only the simulated flash gets the new name. The device can learn it in no other way than by
  // reading the bank again.
  firmware->SetBank(21, names);
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  sim->Attach();
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 2, 10s));
  EXPECT_EQ(device->lsPresets().at(5)->Name(), QStringLiteral("Live"));
}

TEST_F(PresetSlotTest, WritingTheNamesBank) {
  auto firmware = std::make_shared<FirmwareModel>();
  sim->SetResponder(firmware);
  ASSERT_TRUE(device->lsPresets().at(0)->SetName(QStringLiteral("One")));
  ASSERT_TRUE(device->lsPresets().at(19)->SetName(QStringLiteral("Twenty")));
  EventRecorder rec({DeviceEvents::EventKeyPresetNameChanged});
  device->WritePresetNames();

  auto frames = sim->Frames();
  // Two opening frames, 86 data frames and a closing one make 89. It is a lower bound, since the
  // read-back may already have added frames.
  ASSERT_GE(frames.size(), 89u);
  // The opening frame is sent twice, with the bank number 21 as its last byte.
  EXPECT_EQ(frames[0], Bytes({0x08, 0x2A, 0x22, 0x44, 21}));
  EXPECT_EQ(frames[1], Bytes({0x08, 0x2A, 0x22, 0x44, 21}));
  for (std::size_t i = 2; i < 88; ++i)
    ASSERT_EQ(frames[i].size(), 33) << i;
  EXPECT_EQ(frames[88], Bytes({0x08, 0x2A, 0x22, 0x41, 0x00}));

  const QByteArray bank = firmware->Bank(21);
  EXPECT_EQ(bank.left(64), QByteArray(64, '\0'));
  // The 20 slots end at 64 + 64 * 20 = 1344, and the rest of the bank is written as zeros.
  EXPECT_EQ(bank.mid(1344), QByteArray(2048 - 1344, '\0'));
  EXPECT_EQ(bank.mid(64, 60), device->lsPresets().at(0)->EncodedName());
  EXPECT_EQ(bank.mid(64 + 64 * 19, 60), device->lsPresets().at(19)->EncodedName());

  // The surface's names reply makes the library read the bank back.
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 1, 10s));
  EXPECT_EQ(device->lsPresets().at(19)->Name(), QStringLiteral("Twenty"));
}

TEST_F(PresetSlotTest, SharedBankTables) {
  const int banks[] = {18, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 21, 21, 21, 18};
  // The offsets do not simply rise with the ID: in banks 19 and 20 the last two blocks are
  // swapped, so ID 6 is at 768 and ID 7 at 512.
  const int offsets[] = {0, 256, 512, 768, 0, 256, 768, 512, 0, 256, 768, 512, 0, 256, 512, 0};
  QByteArray bytes(1024, '\0');
  // Each 256-byte block is filled with its own number, so the returned bytes tell which block was
  // cut out: ID 6, at 768, gives 256 threes.
  for (int i = 0; i < 1024; ++i)
    bytes[i] = static_cast<char>(i / 256);
  for (int id = 0; id < 16; ++id) {
    device->SetCurrentPreset(device->lsPresets().at(static_cast<std::size_t>(id)));
    EXPECT_EQ(device->PresetBankOf(), banks[id]) << id;
    EXPECT_EQ(device->PresetOffsetOf(), offsets[id]) << id;
    EXPECT_EQ(device->PresetBlockOf(bytes), QByteArray(256, static_cast<char>(offsets[id] / 256)));
  }
  // ID 15 is still current, with offset 0, but 100 bytes do not hold a full block. The result is
  // empty and not a shorter block.
  EXPECT_TRUE(device->PresetBlockOf(QByteArray(100, '\0')).isEmpty());
}

}  // namespace
