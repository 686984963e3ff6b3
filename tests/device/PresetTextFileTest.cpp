// The device preset text file: format, parsing, and export and import through the handler.

#include "DeviceEvents.h"
#include "EventKeys.h"
#include "FirmwareModel.h"
#include "PresetTextFile.h"
#include "RegularFile.h"
#include "ScriptedPresetFileUi.h"
#include "SimTalvexFixture.h"
#include "TalvexImportExportPresetHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Fills a 2048-byte bank from a seed: Bank(2) begins 2, 15, 28. For the small seeds used here two
// banks differ in every byte, so mixing them up cannot go unnoticed.
QByteArray Bank(int seed) {
  QByteArray b(2048, '\0');
  for (int i = 0; i < b.size(); ++i)
    b[i] = static_cast<char>((i * 13 + seed) & 0xFF);
  return b;
}

// Two upper-case digits per byte, as the format writes them, so a full bank gives 4096 digits.
QString Hex(const QByteArray& bank) { return QString::fromLatin1(bank.toHex().toUpper()); }

// Each line gets its CR LF, the last one included; an empty last entry therefore makes the text
// end in two line ends.
QByteArray File(const QStringList& lines) {
  QString text;
  for (const auto& l : lines)
    text += l + QStringLiteral("\r\n");
  return text.toUtf8();
}

TEST(PresetTextFile, FormatIsFiveCrLfLines) {
  QByteArray bank(2048, '\0');
  // The bytes 00 1F A0 must come out as "001FA0": leading zeros are kept, and a byte above 0x7F is
  // not widened as a negative char.
  bank[1] = 0x1F;
  bank[2] = static_cast<char>(0xA0);
  const QByteArray file = PresetTextFile::Format(QStringLiteral("Drums"), bank);
  EXPECT_TRUE(file.startsWith("Orvane Preset\r\n1.0\r\nDrums\r\n001FA0"));
  EXPECT_TRUE(file.endsWith("\r\n\r\n"));
  // Title 13, version 3, name 5 and 4096 digits, each followed by a two-byte line end; the last 2
  // is the empty fifth line.
  EXPECT_EQ(file.size(), 13 + 2 + 3 + 2 + 5 + 2 + 4096 + 2 + 2);
  auto parsed = PresetTextFile::Parse(file);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, QStringLiteral("Drums"));
  EXPECT_EQ(parsed->bank, bank);
}

TEST(PresetTextFile, HexPairsReadLikeStrtoul) {
  struct Case {
    const char16_t* pair;
    std::optional<int> value;
  };
  // Leading white space and a sign are allowed, and reading stops at the first character that is
  // no digit, so "1G" gives 1 and "G0" gives 0. A negative result has no value, where strtoul
  // itself would wrap "-1" to a huge number; "-0" is still 0.
  const Case cases[] = {
      {u"00", 0}, {u"ff", 255}, {u"Fa", 250}, {u"G0", 0},     {u"1G", 1},
      {u" 5", 5}, {u"\t7", 7},  {u"+9", 9},   {u"-0", 0},     {u"-1", std::nullopt},
      {u"- ", 0}, {u"0x", 0},   {u"  ", 0},   {u"\u00e9A", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(PresetTextFile::ParseHexPair(QChar(c.pair[0]), QChar(c.pair[1])), c.value)
        << QString::fromUtf16(c.pair).toStdString();
  }
}

TEST(PresetTextFile, InvalidFilesAreRejected) {
  const QString hex = Hex(Bank(1));
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QString minusPair = hex;
  // Position 100 is the start of the 51st pair, so "-1" is read as one pair, and the digit count
  // stays at 4096.
  minusPair.replace(100, 2, QStringLiteral("-1"));
  // The title is compared with its case, and the digit count has to be exact: one digit fewer or
  // more rejects the file. With an empty name the digits move up to the name's place, as the empty
  // line is not counted.
  const Case cases[] = {
      {"LF line ends", File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"),
                             QStringLiteral("A"), hex, QString()})
                           .replace("\r\n", "\n")},
      {"empty name drops a line",
       File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"), QString(), hex, QString()})},
      {"wrong title",
       File({QStringLiteral("Orvane preset"), QStringLiteral("1.0"), QStringLiteral("A"), hex})},
      {"wrong version",
       File({QStringLiteral("Orvane Preset"), QStringLiteral("1.1"), QStringLiteral("A"), hex})},
      {"4095 digits", File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"),
                            QStringLiteral("A"), hex.left(4095)})},
      {"4097 digits", File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"),
                            QStringLiteral("A"), hex + u'0'})},
      {"negative pair", File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"),
                              QStringLiteral("A"), minusPair})},
      {"not UTF-8", QByteArray("Orvane Preset\r\n1.0\r\n\xFF\xFE\r\n") + hex.toLatin1()},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(PresetTextFile::Parse(c.bytes)) << c.what;

  // Bad hex digits are not an error: they read as far as they go.
  QString lax = hex;
  // The first two pairs become "G0" and "1G", which read as 0 and 1. The parse below also shows
  // that lower-case digits are accepted and that text in the fifth line does no harm.
  lax.replace(0, 4, QStringLiteral("G01G"));
  auto parsed =
      PresetTextFile::Parse(File({QStringLiteral("Orvane Preset"), QStringLiteral("1.0"),
                                  QStringLiteral("A"), lax.toLower(), QStringLiteral("ignored")}));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->bank.left(2), QByteArray("\x00\x01", 2));
  EXPECT_EQ(parsed->bank.mid(2), Bank(1).mid(2));
}

// Runs the import and export handler against the simulated surface, with scripted answers in place
// of file panels and a temporary folder for the files. Each test starts with preset 2 current and
// named "Strings".
class PresetFileHandlerTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    // The base class goes first, because the handler is built on the device it sets up.
    SimTalvexFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    ui = std::make_shared<ScriptedPresetFileUi>();
    handler = std::make_unique<TalvexImportExportPresetHandler>(device.get(), ui);
    device->SetCurrentPreset(device->lsPresets().at(2));
    ASSERT_TRUE(device->CurrentPreset()->SetName(QStringLiteral("Strings")));
  }
  void TearDown() override {
    // The handler was given a bare pointer to the device, so it has to go before the fixture takes
    // the device down.
    handler.reset();
    SimTalvexFixture::TearDown();
  }
  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) const {
    // The file is closed when this local goes out of scope, so its content is written out before
    // the test goes on to import it.
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The bank frames written to the surface, reassembled.
  static int CountBankWrites(const std::vector<QByteArray>& frames, int bank) {
    // Counts the frames that open a bank write, not the data frames. A preset bank has one of
    // them, while a write of the names bank 21 has two and counts as 2.
    return static_cast<int>(
        std::count(frames.begin(), frames.end(), Bytes({0x08, 0x2A, 0x22, 0x44, bank})));
  }

  QTemporaryDir dir;
  // Shared with the handler, so that a test can queue answers and read the recorded errors while
  // the handler uses the same object.
  std::shared_ptr<ScriptedPresetFileUi> ui;
  std::unique_ptr<TalvexImportExportPresetHandler> handler;
};

TEST_F(PresetFileHandlerTest, ExportWritesTheCurrentPresetsBank) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetBank(2, Bank(2));
  sim->SetResponder(firmware);
  // The answer is queued ahead of time because the save panel comes up only once the bank has been
  // read, while the test is waiting below.
  ui->saveAnswers.push_back(Path(QStringLiteral("strings.qPres")));
  handler->ExportPreset();
  // The call returns with the bank read still running, and the flag stays up until the export
  // ends.
  EXPECT_TRUE(handler->ExportIsInProgress());
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(Path(QStringLiteral("strings.qPres"))); }, 10s));
  EXPECT_FALSE(handler->ExportIsInProgress());
  // The panel is offered the preset's own name.
  EXPECT_EQ(ui->suggestedNames, QStringList{QStringLiteral("Strings")});
  QFile f(Path(QStringLiteral("strings.qPres")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), PresetTextFile::Format(QStringLiteral("Strings"), Bank(2)));
  EXPECT_TRUE(ui->errors.isEmpty());
}

TEST_F(PresetFileHandlerTest, ExportEndsWithoutAFileOnAnotherBankOrACancel) {
  // This model is used only to build reply chunks, which the test hands to the device itself.
  FlashModel flash;
  flash.SetBank(21, Bank(21));
  handler->ExportPreset();
  // The first bank to arrive is another one (the names bank): the export ends, nothing written.
  device->QueuePresetBankRead(21);
  TakeFrames();
  ui->saveAnswers.push_back(Path(QStringLiteral("x.qPres")));
  // The bank takes 86 chunks, numbered 0 to 85, and all are fed in so that the read completes.
  for (int c = 0; c <= 85; ++c) {
    device->ProcessIncomingReport(flash.ChunkReply(0xE5, 21, static_cast<std::uint8_t>(c)));
  }
  DrainEvents();
  EXPECT_FALSE(handler->ExportIsInProgress());
  // No suggested name means the save panel was not shown, although an answer was waiting for it.
  EXPECT_TRUE(ui->suggestedNames.isEmpty());

  // A cancelled panel writes nothing and is no error.
  ui->saveAnswers.clear();
  ui->saveAnswers.push_back(std::nullopt);
  EXPECT_FALSE(handler->WritePresetFile(Bank(1), QStringLiteral("A")));
  // Without bank data the result is false too, the same as after a cancel.
  EXPECT_FALSE(handler->WritePresetFile(std::nullopt, QStringLiteral("A")));
  // A location that cannot be written: the alert, and still "attempted".
  ui->saveAnswers.push_back(Path(QStringLiteral("missing/folder/x.qPres")));
  // True means that a write was tried, not that a file exists; the failure shows only in the
  // alert.
  EXPECT_TRUE(handler->WritePresetFile(Bank(1), QStringLiteral("A")));
  // One entry for the three calls: the cancel and the absent bank add no alert.
  EXPECT_EQ(ui->errors,
            QStringList{QStringLiteral("Error|") + TalvexImportExportPresetHandler::kSaveFailed});
}

TEST_F(PresetFileHandlerTest, ImportWritesBankNameAndFollowUps) {
  auto firmware = std::make_shared<FirmwareModel>();
  sim->SetResponder(firmware);
  WriteFile(QStringLiteral("in.qPres"), PresetTextFile::Format(QStringLiteral("Brass"), Bank(5)));
  ui->openAnswers.push_back(Path(QStringLiteral("in.qPres")));
  EventRecorder rec({EventKeys::EventRefreshPresetCombo});
  handler->ImportPreset();

  // Read without waiting: the bank has reached the simulated flash by the time ImportPreset
  // returns.
  EXPECT_EQ(firmware->Bank(2), Bank(5));
  EXPECT_EQ(device->CurrentPreset()->Name(), QStringLiteral("Brass"));
  EXPECT_EQ(rec.Count(EventKeys::EventRefreshPresetCombo), 1u);
  const auto frames = sim->Frames();
  EXPECT_EQ(CountBankWrites(frames, 2), 1);
  // The name changed from "Strings" to "Brass", so the names bank is written as well; its two
  // opening frames make the count 2.
  EXPECT_EQ(CountBankWrites(frames, 21), 2);
  // The import's follow-ups come after the writes, in this order.
  const std::vector<QByteArray> tail(frames.end() - 3, frames.end());
  // The first follow-up carries the preset's ID, 2, in its last byte. As these are the last three
  // frames, nothing else is sent after them during the import.
  EXPECT_EQ(tail, (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x11, 0x02}),
                                           Bytes({0x08, 0x2A, 0x22, 0x13}),
                                           Bytes({0x08, 0x2A, 0x22, 0x42})}));
  EXPECT_EQ(handler->importedPresetName(), QStringLiteral("Brass"));
  EXPECT_EQ(handler->rawBankData(), Bank(5));
}

// Status frames keep arriving while the open panel is up: the preset chosen before it may be
// switched or lost. Then nothing is written and no follow-up is sent.
TEST_F(PresetFileHandlerTest, ImportSendsNothingWhenThePresetChangedOrWentWhileThePanelWasUp) {
  auto firmware = std::make_shared<FirmwareModel>();
  sim->SetResponder(firmware);
  WriteFile(QStringLiteral("in.qPres"), PresetTextFile::Format(QStringLiteral("Brass"), Bank(5)));
  const PresetElementPtr changes[] = {device->lsPresets().at(7), nullptr};
  for (const auto& next : changes) {
    SCOPED_TRACE(next ? "switched" : "gone");
    // The previous pass left another preset or none, so each pass starts again from preset 2.
    device->SetCurrentPreset(device->lsPresets().at(2));
    ui->openAnswers.push_back(Path(QStringLiteral("in.qPres")));
    // The change happens inside the open call, after the handler has found a current preset and
    // before it has the file. This is why the preset has to be looked at again after the panel.
    ui->whileOpenPanelIsUp = [&] { device->SetCurrentPreset(next); };
    EventRecorder rec({EventKeys::EventRefreshPresetCombo});
    TakeFrames();
    handler->ImportPreset();
    EXPECT_TRUE(TakeFrames().empty());
    EXPECT_EQ(rec.Count(EventKeys::EventRefreshPresetCombo), 0u);
    // The imported name must not land on the preset that became current in the meantime.
    EXPECT_EQ(device->lsPresets().at(7)->Name(), QString());
    EXPECT_TRUE(ui->errors.isEmpty());
  }
  // A bank that was not written holds 0xFF in this model, so neither the old nor the new preset's
  // bank was touched.
  EXPECT_EQ(firmware->Bank(2), QByteArray(2048, '\xFF'));
  EXPECT_EQ(firmware->Bank(7), QByteArray(2048, '\xFF'));
}

// A model with 1024-byte banks, for the file's bank-size check.
class SmallBankSurface : public Orvane {
 public:
  SmallBankSurface() : Orvane(false) {
    SetGeometry({.dataBankSize = 1024,
                 .presetCount = 20,
                 .presetNameLength = 64,
                 .presetNameLengthStart = 64,
                 .flashBankLowSettingsStart = 20,
                 .flashBankPresetNamesStart = 21,
                 .flashBankSettingsStart = 22,
                 .flashBankParts = 42});
  }
};

TEST_F(PresetFileHandlerTest, ImportRefusesAFileOfAnotherBankSize) {
  SmallBankSurface small;
  small.SetCurrentPreset(small.lsPresets().at(1));
  // The second handler uses the same panel object, so its alert appears in the list checked below.
  TalvexImportExportPresetHandler smallHandler(&small, ui);
  // The file is valid in itself, with 2048 bytes of data. It is refused only when compared with
  // the model's 1024.
  WriteFile(QStringLiteral("big.qPres"), PresetTextFile::Format(QStringLiteral("Big"), Bank(5)));
  ui->openAnswers.push_back(Path(QStringLiteral("big.qPres")));
  EXPECT_FALSE(smallHandler.ImportPresetFile());
  EXPECT_EQ(ui->errors,
            QStringList{QStringLiteral("Error|") + TalvexImportExportPresetHandler::kInvalidFile});
  // The refused data is not kept, and the name is unchanged, so the size check comes before either
  // is stored.
  EXPECT_FALSE(smallHandler.rawBankData().has_value());
  EXPECT_EQ(small.lsPresets().at(1)->Name(), QString());
}

TEST_F(PresetFileHandlerTest, ImportOfTheSameNameWritesOnlyTheBank) {
  WriteFile(QStringLiteral("same.qPres"),
            PresetTextFile::Format(QStringLiteral("Strings"), Bank(6)));
  ui->openAnswers.push_back(Path(QStringLiteral("same.qPres")));
  EventRecorder rec({EventKeys::EventRefreshPresetCombo});
  ASSERT_TRUE(handler->ImportPresetFile());
  const auto frames = TakeFrames();
  EXPECT_EQ(CountBankWrites(frames, 2), 1);
  // The file's name equals the one given in SetUp, so there is nothing to change in the names
  // bank.
  EXPECT_EQ(CountBankWrites(frames, 21), 0);
  EXPECT_EQ(rec.Count(EventKeys::EventRefreshPresetCombo), 0u);
}

TEST_F(PresetFileHandlerTest, ImportOfATooLongNameLeavesTheNameEmpty) {
  // One character over the limit of 30. The text format does not check the name's length, so the
  // file parses and the limit applies only when the name is set.
  WriteFile(QStringLiteral("long.qPres"),
            PresetTextFile::Format(QString(31, QChar(u'L')), Bank(7)));
  ui->openAnswers.push_back(Path(QStringLiteral("long.qPres")));
  ASSERT_TRUE(handler->ImportPresetFile());
  // SetName keeps the old name when it refuses one, so an empty name here shows that the import
  // does not leave "Strings" on the new bank's data.
  EXPECT_EQ(device->CurrentPreset()->Name(), QString());
  EXPECT_EQ(device->CurrentPreset()->EncodedName(), QByteArray(60, '\xFF'));
}

TEST_F(PresetFileHandlerTest, RejectedImportsWriteNothing) {
  const QString hex = Hex(Bank(8));
  WriteFile(QStringLiteral("lf.qPres"),
            QStringLiteral("Orvane Preset\n1.0\nA\n%1\n\n").arg(hex).toUtf8());
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one.
  WriteFile(QStringLiteral("badutf8.qPres"), QByteArray("\xC3\x28"));
  {
    QFile huge(Path(QStringLiteral("huge.qPres")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Sets the length to one byte over the limit without writing any content.
    ASSERT_TRUE(huge.resize(RegularFile::kMaxBytes + 1));
  }
  // A pipe without a writer blocks a plain open for reading, which would hang the test here
  // instead of failing it.
  ASSERT_EQ(::mkfifo(qPrintable(Path(QStringLiteral("pipe.qPres"))), 0600), 0);
  // The name is a link, so the kind of file has to be judged by what it points to.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path(QStringLiteral("zero.qPres"))));
  struct Case {
    std::optional<QString> answer;
    // The number of alerts expected. Cancelled, unreadable and undecodable files end silently,
    // while the others show the message for an invalid file.
    int errors;
  };
  const Case cases[] = {
      {std::nullopt, 0},                           // cancelled
      {Path(QStringLiteral("nofile.qPres")), 0},   // unreadable
      {Path(QStringLiteral("badutf8.qPres")), 0},  // undecodable
      {Path(QStringLiteral("lf.qPres")), 1},       // invalid
      {Path(QStringLiteral("huge.qPres")), 1},     // larger than any preset file, never read
      {Path(QStringLiteral("pipe.qPres")), 1},     // no file: opening must not wait for a writer
      {Path(QStringLiteral("zero.qPres")), 1},     // a device, which would never end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or(QStringLiteral("cancelled")).toStdString());
    // The panel object lives through all passes, so the list is emptied to count the alerts of one
    // case.
    ui->errors.clear();
    ui->openAnswers.push_back(c.answer);
    handler->ImportPreset();
    EXPECT_EQ(ui->errors.size(), c.errors);
    if (c.errors == 1) {
      EXPECT_EQ(ui->errors.at(0),
                QStringLiteral("Error|") + TalvexImportExportPresetHandler::kInvalidFile);
    }
    EXPECT_TRUE(TakeFrames().empty());
    // Checked after each case: a rejected file leaves no bank data behind in the handler.
    EXPECT_FALSE(handler->rawBankData().has_value());
  }
}

TEST_F(PresetFileHandlerTest, NothingHappensWithoutACurrentPreset) {
  device->SetCurrentPreset(nullptr);
  WriteFile(QStringLiteral("ok.qPres"), PresetTextFile::Format(QStringLiteral("X"), Bank(9)));
  ui->openAnswers.push_back(Path(QStringLiteral("ok.qPres")));
  handler->ImportPreset();
  handler->ExportPreset();
  // The export does not even begin, so no flag is left waiting for a bank that nobody asked for.
  EXPECT_FALSE(handler->ExportIsInProgress());
  // The queued answer is still there, so the import stopped before the open panel.
  EXPECT_EQ(ui->openAnswers.size(), 1u) << "no panel was shown";
  EXPECT_TRUE(TakeFrames().empty());
}

}  // namespace
