// Decoding of input reports on the main thread.

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <random>

namespace {

class DecodingTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    rec = std::make_unique<EventRecorder>(QStringList{
        DeviceEvents::EventKeyHIDMessageReceived, DeviceEvents::EventKeyMidiMessageReceived,
        DeviceEvents::EventKeyActiveLayerChanged, DeviceEvents::EventKeyActivePresetChanged,
        DeviceEvents::EventKeyDefaultPresetChanged,
        DeviceEvents::EventKeyCurrentPresetOptionsChanged});
  }
  void TearDown() override {
    rec.reset();
    SimTalvexFixture::TearDown();
  }
  // Decodes a report and runs what it posted to the main queue.
  void Decode(const QByteArray& report) {
    device->ProcessIncomingReport(report);
    DrainEvents();
  }
  static QByteArray Status(int defaultId, int activeId, int layerAndFlags, int mode) {
    return Bytes({0x08, 0x2A, 0x21, 0x01, defaultId, activeId, layerAndFlags, mode});
  }
  std::unique_ptr<EventRecorder> rec;
};

TEST_F(DecodingTest, MidiReportBecomesAMessageAndAReencodedHidMessage) {
  device->SetMidiAppInputDisabled(false);
  for (bool pontrel : {true, false}) {
    SetIsPontrelHost(pontrel);
    rec->Clear();
    Decode(Bytes({0x04, 0x03, 0x91, 0x3C, 0x7F}));
    auto midiEvents = rec->Events(DeviceEvents::EventKeyMidiMessageReceived);
    ASSERT_EQ(midiEvents.size(), 1u);
    auto midi = midiEvents[0].userInfo.value(UserInfoKeys::Msg).value<MidiMessagePtr>();
    ASSERT_TRUE(midi);
    EXPECT_EQ(midi->Type(), MidiMessageType::noteOn);
    EXPECT_EQ(midi->Channel(), 1);
    EXPECT_EQ(midi->Cable(), 3);
    EXPECT_EQ(midi->Data1(), 60);
    EXPECT_EQ(midi->Data2(), 127);
    EXPECT_TRUE(midi->IsIncoming());
    auto hid = rec->Events(DeviceEvents::EventKeyHIDMessageReceived)
                   .at(0)
                   .userInfo.value(UserInfoKeys::Msg)
                   .value<ComMessagePtr>();
    EXPECT_EQ(hid->Data(), Bytes({0x04, pontrel ? 0x83 : 0x03, 0x91, 0x3C, 0x7F}));
    EXPECT_TRUE(hid->IsIncoming());
    EXPECT_EQ(hid->MsgCount(), 1);
    EXPECT_EQ(hid->MidiMsg(), midi);
  }
}

TEST_F(DecodingTest, MidiReportsThatAreNotPassedOn) {
  // The input gate: the HID message still comes, the MIDI message not.
  device->SetMidiAppInputDisabled(true);
  Decode(Bytes({0x04, 0x00, 0xB0, 0x10, 0x01}));
  EXPECT_EQ(rec->Names(), QStringList{DeviceEvents::EventKeyHIDMessageReceived});

  // Unknown kinds and short reports: nothing at all.
  device->SetMidiAppInputDisabled(false);
  rec->Clear();
  for (const auto& r :
       {Bytes({0x04, 0x00, 0xA0, 0x10, 0x01}), Bytes({0x04, 0x00, 0xC0, 0x10, 0x01}),
        Bytes({0x04, 0x00, 0x10, 0x10, 0x01}), Bytes({0x04, 0x00, 0x90, 0x10}), Bytes({0x04})}) {
    Decode(r);
  }
  EXPECT_TRUE(rec->Names().isEmpty()) << rec->Names().join(u' ').toStdString();
}

TEST_F(DecodingTest, FramesAreCopiedToTheirLengthButRulesReadTheReport) {
  QByteArray report(65, '\0');
  report[0] = 0x03;
  report[1] = 0x2A;
  report[2] = 0x21;
  report[3] = 0x01;  // bytes 3..7 belong to the report, not the 3-byte frame
  report[4] = 0x02;
  report[5] = 0x02;
  report[6] = 0x10;
  report[7] = 0x03;
  Decode(report);
  auto hid = rec->Events(DeviceEvents::EventKeyHIDMessageReceived)
                 .at(0)
                 .userInfo.value(UserInfoKeys::Msg)
                 .value<ComMessagePtr>();
  EXPECT_EQ(hid->Data(), Bytes({0x03, 0x2A, 0x21}));
  ASSERT_TRUE(device->CurrentPreset());
  EXPECT_EQ(device->CurrentPreset()->ID(), 2);

  // Length 0 or beyond the report: dropped before anything is posted.
  rec->Clear();
  Decode(Bytes({0x00, 0x2A, 0x2B}));
  Decode(Bytes({0x09, 0x2A, 0x21, 0x01}));
  EXPECT_TRUE(rec->Names().isEmpty());
}

TEST_F(DecodingTest, StatusFrameForThePontrelHost) {
  // Default 25 is beyond 20 presets: preset 0 becomes default and active, whatever byte 5 says.
  Decode(Status(25, 7, 0x10, 0x03));
  ASSERT_TRUE(device->CurrentPreset());
  EXPECT_EQ(device->CurrentPreset()->ID(), 0);
  EXPECT_TRUE(device->lsPresets().at(0)->IsDefault());
  EXPECT_TRUE(device->IsInPontrelMode());
  EXPECT_FALSE(device->MidiAppOutputDisabled());
  EXPECT_FALSE(device->MidiAppInputDisabled());
  EXPECT_EQ(rec->Count(DeviceEvents::EventKeyActivePresetChanged), 1u);
  EXPECT_EQ(rec->Count(DeviceEvents::EventKeyActiveLayerChanged), 0u);

  // Layer 2 with the default-changed flag: the layer event carries 2 under "Preset", the
  // default event the preset that was current before the frame.
  rec->Clear();
  Decode(Status(4, 9, 0x21, 0x00));
  auto layer = rec->Events(DeviceEvents::EventKeyActiveLayerChanged);
  ASSERT_EQ(layer.size(), 1u);
  EXPECT_EQ(layer[0].userInfo.value(UserInfoKeys::Preset).toInt(), 2);
  EXPECT_EQ(device->CurrentLayerNo(), 2);
  EXPECT_TRUE(device->MidiAppInputDisabled());
  EXPECT_TRUE(device->MidiAppOutputDisabled());
  EXPECT_FALSE(device->IsInPontrelMode());
  auto def = rec->Events(DeviceEvents::EventKeyDefaultPresetChanged);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(def[0].userInfo.value(UserInfoKeys::Preset).value<PresetElementPtr>()->ID(), 0);
  EXPECT_EQ(device->CurrentPreset()->ID(), 4);
  for (const auto& p : device->lsPresets())
    EXPECT_EQ(p->IsDefault(), p->ID() == 4);

  // The same frame again: no second layer or preset event.
  rec->Clear();
  Decode(Status(4, 9, 0x20, 0x00));
  EXPECT_EQ(rec->Count(DeviceEvents::EventKeyActiveLayerChanged), 0u);
  EXPECT_EQ(rec->Count(DeviceEvents::EventKeyActivePresetChanged), 0u);
}

TEST_F(DecodingTest, StatusFrameForAnotherHostAndIgnoredStatusFrames) {
  SetIsPontrelHost(false);
  Decode(Status(4, 9, 0x20, 0x03));
  EXPECT_EQ(device->CurrentPreset()->ID(), 9);
  EXPECT_FALSE(device->MidiAppInputDisabled());
  EXPECT_TRUE(device->MidiAppOutputDisabled()) << "unchanged for other hosts";
  Decode(Status(4, 30, 0x20, 0x03));
  EXPECT_EQ(device->CurrentPreset()->ID(), 0);

  // Wrong sub-code, update mode, or a short report: nothing changes.
  rec->Clear();
  Decode(Bytes({0x08, 0x2A, 0x21, 0x02, 5, 5, 0x30, 0x03}));
  device->SetIsInUpdateMode(true);
  Decode(Status(6, 6, 0x30, 0x03));
  device->SetIsInUpdateMode(false);
  Decode(Bytes({0x07, 0x2A, 0x21, 0x01, 6, 6, 0x30}));
  EXPECT_EQ(device->CurrentPreset()->ID(), 0);
  EXPECT_EQ(device->CurrentLayerNo(), 2);
  EXPECT_EQ(rec->Count(DeviceEvents::EventKeyActivePresetChanged), 0u);
}

TEST_F(DecodingTest, PresetOptionsAndNamesReplies) {
  struct Case {
    int layer;
    int mode;
    bool pontrelMode;
    bool gatesDisabled;
  };
  for (const Case& c : {Case{1, 3, true, false}, Case{2, 3, true, true}, Case{1, 0, false, true}}) {
    Decode(Status(0, 0, c.layer << 4, 0));
    rec->Clear();
    Decode(Bytes({0x05, 0x2A, 0x22, 0x42, c.mode}));
    EXPECT_EQ(device->IsInPontrelMode(), c.pontrelMode);
    EXPECT_EQ(device->MidiAppOutputDisabled(), c.gatesDisabled);
    EXPECT_EQ(device->MidiAppInputDisabled(), c.gatesDisabled);
    auto options = rec->Events(DeviceEvents::EventKeyCurrentPresetOptionsChanged);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].userInfo.value(UserInfoKeys::mode).toInt(), c.mode);
  }
  // The names reply makes the Pontrel host read the names bank again; others ignore it.
  TakeFrames();
  Decode(Bytes({0x05, 0x2A, 0x22, 0x41, 0x00}));
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 21, 0x00})});
}

TEST_F(DecodingTest, HandshakeRequestAndReplies) {
  // The surface asks for a handshake: sent in any state.
  Decode(Bytes({0x02, 0x2B}));
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x2B, 0x29, 0x2C, 0x28})});

  // A reply while not waiting changes nothing.
  Decode(Bytes({0x03, 0x2A, 0x2B}));
  EXPECT_EQ(device->connectionState(), ConnectionState::potentiallyConnected);
  EXPECT_TRUE(TakeFrames().empty());

  device->SetConnectionState(ConnectionState::waitingForDevice);
  Decode(Bytes({0x03, 0x2A, 0x2B}));
  EXPECT_EQ(device->connectionState(), ConnectionState::connected);
  EXPECT_EQ(TakeFrames(),
            (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x2D}), Bytes({0x08, 0x2A, 0x21, 0x01}),
                                     Bytes({0x08, 0x2A, 0x22, 0x23, 21, 0x00}),
                                     Bytes({0x08, 0x2A, 0x20, 0x0B, 0x02}),
                                     Bytes({0x08, 0x2A, 0x20, 0x0A})}));

  // Malformed update-mode replies are ignored.
  device->SetConnectionState(ConnectionState::waitingForDevice);
  Decode(Bytes({0x05, 0x2A, 0x2C, 0x2D, 0x2F}));
  Decode(Bytes({0x04 + 1, 0x2A, 0x2C, 0x2D}));
  EXPECT_FALSE(device->IsInUpdateMode());
}

TEST_F(DecodingTest, SerialCharactersAssembleSerialNumbers) {
  const QString serial = QStringLiteral("Q12345678901");
  const QString before = device->DeviceSerial();
  // Positions 12 down to 1: the serial is taken only when the last blank is filled.
  for (int pos = 12; pos >= 1; --pos) {
    Decode(Bytes({0x06, 0x2A, 0xBE, 0x00, 0xF0 | pos, serial.at(pos - 1).toLatin1()}));
    if (pos > 1) {
      ASSERT_EQ(device->DeviceSerial(), before) << pos;
    }
  }
  EXPECT_EQ(device->DeviceSerial(), serial);

  // Units: fader unit 3 and display unit 8; a Latin-1 character survives.
  const QString unitSerial = QStringLiteral("QABCDEFGHIJ") + QChar(0xE9);
  for (int unit : {3, 16}) {
    for (int pos = 1; pos <= 12; ++pos) {
      Decode(Bytes({0x06, 0x2A, 0xBE, unit, pos, unitSerial.at(pos - 1).unicode()}));
    }
  }
  EXPECT_EQ(device->Extensions().at(2)->DeviceSerial(), unitSerial);
  EXPECT_EQ(device->Displays().at(7)->DeviceSerial(), unitSerial);
  EXPECT_EQ(device->Extensions().at(0)->DeviceSerial(), QStringLiteral("OrvaneF"));

  // Not starting with Q, unit 17, positions 0 and 13: nothing taken.
  for (int pos = 1; pos <= 12; ++pos)
    Decode(Bytes({0x06, 0x2A, 0xBE, 0x01, pos, 'X'}));
  for (int pos = 1; pos <= 12; ++pos)
    Decode(Bytes({0x06, 0x2A, 0xBE, 17, pos, 'Q'}));
  Decode(Bytes({0x06, 0x2A, 0xBE, 0x00, 0x00, 'Z'}));
  Decode(Bytes({0x06, 0x2A, 0xBE, 0x00, 0x0D, 'Z'}));
  EXPECT_EQ(device->Extensions().at(0)->DeviceSerial(), QStringLiteral("OrvaneF"));
  EXPECT_EQ(device->DeviceSerial(), serial);
}

TEST_F(DecodingTest, BankChunkKindsDependOnTheHost) {
  device->QueuePresetBankRead(5);
  QByteArray chunk(32, '\x11');
  chunk[0] = 0x20;
  chunk[2] = static_cast<char>(0xE3);
  chunk[3] = 5;
  chunk[4] = 0;
  Decode(chunk);  // 0xE3 is another host's preset chunk
  EXPECT_FALSE(device->DataBanksToRead().at(0)->Data.at(0).Read);
  chunk[2] = static_cast<char>(0xE5);
  Decode(chunk);
  EXPECT_TRUE(device->DataBanksToRead().at(0)->Data.at(0).Read);

  SetIsPontrelHost(false);
  device->QueuePresetBankRead(6);
  chunk[3] = 6;
  Decode(chunk);  // 0xE5 is the Pontrel host's
  EXPECT_FALSE(device->DataBanksToRead().at(1)->Data.at(0).Read);
}

// Any length from 0 to 65 with any content is safe; a fixed seed keeps the run reproducible.
TEST_F(DecodingTest, ArbitraryReportsAreSafe) {
  std::mt19937 rng(7);
  device->SetMidiAppInputDisabled(false);
  for (int i = 0; i < 3000; ++i) {
    QByteArray r(static_cast<qsizetype>(rng() % 66), '\0');
    for (auto& b : r)
      b = static_cast<char>(rng());
    if (!r.isEmpty() && i % 3 == 0) r[0] = static_cast<char>(r.size());  // a plausible frame
    if (r.size() > 2 && i % 5 == 0) r[1] = 0x2A;
    device->ProcessIncomingReport(r);
  }
  DrainEvents();
  // The decoder's state is still sound: a plain MIDI report decodes as usual.
  SetIsPontrelHost(true);
  device->SetIsInUpdateMode(false);
  device->SetMidiAppInputDisabled(false);
  rec->Clear();
  Decode(Bytes({0x04, 0x01, 0xB2, 0x07, 0x40}));
  ASSERT_EQ(rec->Count(DeviceEvents::EventKeyMidiMessageReceived), 1u);
  // And a status frame sets exactly what it carries.
  Decode(Bytes({0x08, 0x2A, 0x21, 0x01, 0x03, 0x03, 0x20, 0x03}));
  EXPECT_EQ(device->CurrentLayerNo(), 2);
  ASSERT_NE(device->CurrentPreset(), nullptr);
  EXPECT_EQ(device->CurrentPreset()->ID(), 3);
  EXPECT_TRUE(device->IsInPontrelMode());
}

// An observer that takes frames only is not called for MIDI reports, and the HID message of a
// MIDI report is then not made at all; the MIDI message still comes.
TEST_F(DecodingTest, TheHidMessageOfAReportIsMadeOnlyForObserversOfItsKind) {
  rec.reset();
  device->SetMidiAppInputDisabled(false);
  std::vector<QByteArray> frames;
  int midi = 0;
  auto& center = NotificationCenter::Default();
  const auto hidToken = center.AddObserver(
      DeviceEvents::EventKeyHIDMessageReceived,
      [&](const Notification& n) {
        frames.push_back(n.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>()->Data());
      },
      nullptr, DeviceEventKinds::kFrame);
  const auto midiToken = center.AddObserver(DeviceEvents::EventKeyMidiMessageReceived,
                                            [&](const Notification&) { ++midi; });
  Decode(Bytes({0x04, 0x00, 0x90, 0x3C, 0x02}));
  Decode(Bytes({0x03, 0x2A, 0x2B}));
  center.RemoveObserver(hidToken);
  center.RemoveObserver(midiToken);
  EXPECT_EQ(frames, std::vector<QByteArray>{Bytes({0x03, 0x2A, 0x2B})});
  EXPECT_EQ(midi, 1);
}

TEST(DeviceEventKinds, ReportsAndMidiMessagesByKind) {
  using namespace DeviceEventKinds;
  struct Case {
    const char* what;
    QByteArray report;
    std::uint64_t kind;
  };
  const Case reports[] = {
      {"MIDI report", Bytes({0x04, 0x00, 0x90, 0x3C, 0x7F}), kOtherReport},
      {"status frame", Bytes({0x08, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3}), kUnitStatusFrame},
      // Byte 0 is its length, which may be 4 like a MIDI report's.
      {"four-byte flags frame", Bytes({0x04, 0x2A, 0x2D, 0x01}), kUnitStatusFrame},
      {"bank chunk", Bytes({0x20, 0x2A, 0xE5, 0x15}), kOtherReport},
      {"too short for a kind", Bytes({0x02, 0x2A}), kOtherReport},
      {"empty", QByteArray(), kOtherReport},
  };
  for (const Case& c : reports) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OfReport(c.report), c.kind);
  }

  using Type = MidiMessageType;
  EXPECT_NE(OfMidi(Type::noteOn, 0), OfMidi(Type::noteOn, 1));
  EXPECT_NE(OfMidi(Type::noteOn, 2), OfMidi(Type::controller, 2));
  EXPECT_NE(OfMidi(Type::pitchBend, 2), OfMidi(Type::controller, 2));
  // The other types share a row, and cable 15 and above a column.
  EXPECT_EQ(OfMidi(Type::noteOff, 3), OfMidi(Type::sysEx, 3));
  EXPECT_EQ(OfMidi(Type::noteOn, 15), OfMidi(Type::noteOn, 200));
  EXPECT_EQ(OfMidi(Type::noteOn, -1), OfMidi(Type::noteOn, 15));
  const std::uint64_t unit2 = Midi({Type::noteOn, Type::pitchBend}, {2, 10});
  for (int cable = 0; cable < 20; ++cable) {
    for (Type type : {Type::noteOn, Type::pitchBend, Type::controller}) {
      const bool taken = type != Type::controller && (cable == 2 || cable == 10);
      EXPECT_EQ((unit2 & OfMidi(type, cable)) != 0, taken) << cable;
    }
    EXPECT_NE(Midi({Type::controller}) & OfMidi(Type::controller, cable), 0u) << cable;
  }
}

}  // namespace
