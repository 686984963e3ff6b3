#include "CapturedStdout.h"
#include "InMemoryCredentialStore.h"
#include "OLEDDisplay.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "RecordingAlerts.h"
#include "RegularFile.h"
#include "ScriptedPresetFileUi.h"
#include "StaticState.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <vector>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

// The element a few tests assign: the transport's Stop key.
KeyElementPontrelPtr Stop(const PresetElementPontrel& p) {
  return PresetXML::FindKeyInPreset(p.KeysAll, 71, 0, 0, 0).front();
}

QByteArray FileOf(const PresetElementPontrel& p) {
  return (PresetXML::kDeclaration + PresetXML::Write(p)).toUtf8();
}

QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding, bool mark = true) {
  QStringEncoder encoder(encoding,
                         mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encoder(text);
}

QString Declaration(const char* encoding) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
}

// Padded past the first piece the reader is fed, the encoding named after the padding, as a
// program that leaves room to rewrite the declaration in place may write it.
QString PaddedDeclaration(const char* encoding) {
  return QStringLiteral("<?xml version=\"1.0\"") + QString(70'000, u' ') +
         QStringLiteral("encoding=\"%1\"?>").arg(QLatin1String(encoding));
}

// A smaller size cap for the test's length, so that a file past it is quick to make.
class SizeCap {
 public:
  explicit SizeCap(qint64 bytes) { RegularFile::SetMaxBytes(bytes); }
  ~SizeCap() { RegularFile::SetMaxBytes(0); }
  SizeCap(const SizeCap&) = delete;
  SizeCap& operator=(const SizeCap&) = delete;
};

// A private home with its data folder, the twenty presets, an in-memory credential store,
// scripted panels and recorded alerts.
class PresetFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    CredentialStore::SetCurrent(&store);
    PresetFiles::SetUi(&ui);
    StaticState::Reset();
  }
  void TearDown() override {
    StaticState::Reset();
    PresetFiles::SetUi(nullptr);
    CredentialStore::SetCurrent(nullptr);
  }

  // Start-up as the application does it.
  void StartUp() {
    PresetFiles::CreatePresets();
    for (int i = 0; i < PresetFiles::kPresetCount; ++i)
      PresetFiles::LoadPresetXML(i, true);
    PresetPasswords::LoadAll();
  }

  QString OwnFile(int index) const {
    return PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(index);
  }

  PresetElementPontrel& Preset(int id) {
    return *Presets::lsPresets().at(static_cast<std::size_t>(id));
  }

  // An import of the file at path into the preset whose Stop key holds "/mine": the invalid-file
  // alert, and nothing of the file taken or saved.
  void ExpectImportRefused(const QString& path, int id) {
    alerts.Lines.clear();
    ui.openAnswers = {path};
    PresetFiles::LoadPresetXML(id, false);
    EXPECT_EQ(alerts.Lines,
              QStringList{QStringLiteral(
                  "Error | Error importing file. This file isn't a valid preset file. | OK")});
    EXPECT_EQ(Stop(Preset(id))->OSCPath(), "/mine");
    EXPECT_TRUE(Preset(id).RawXMLDigest.isEmpty());
    EXPECT_FALSE(QFile::exists(OwnFile(id)));
  }

  TemporaryHome home;
  InMemoryCredentialStore store;
  ScriptedPresetFileUi ui;
  RecordingAlerts alerts;
};

TEST(PresetFilesNames, FolderAndFileNames) {
  EXPECT_EQ(PresetFiles::PresetsFolderName(QStringLiteral("com.Example-App.X")),
            "com.exampleapp.x");
  EXPECT_EQ(PresetFiles::PresetsFolderName(QString()), "morvesk");
  EXPECT_EQ(PresetFiles::PresetFileName(0), "Preset1.qPonPres");
  EXPECT_EQ(PresetFiles::PresetFileName(19), "Preset20.qPonPres");
}

TEST_F(PresetFilesTest, FolderIsMadeInTheUsersDataFolder) {
  PresetFiles::CreatePresetsFolder();
  const QString expected =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
          .filePath(PresetFiles::PresetsFolderName(QCoreApplication::applicationName())) +
      u'/';
  EXPECT_EQ(PresetFiles::PresetsFolderPath, expected);
  EXPECT_TRUE(expected.startsWith(home.path()));
  EXPECT_TRUE(QDir(expected).exists());
  EXPECT_EQ(PresetFiles::PresetsFolderURL.toLocalFile(), expected);
}

// The shipped defaults are the reset preset as this program writes it, so they read back
// whole; a second copy keeps every file and says why once per file.
TEST_F(PresetFilesTest, FirstRunCopiesTheDefaultsAndNeverOverwrites) {
  PresetFiles::CopyDefaultPresets();
  const PresetElementPontrel reset;
  for (int i = 0; i < PresetFiles::kPresetCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadAll(OwnFile(i)), FileOf(reset));
    EXPECT_TRUE(QFileInfo(OwnFile(i)).isWritable());
  }

  WriteAll(OwnFile(4), "mine");
  CapturedStdout out;
  PresetFiles::CopyDefaultPresets();
  EXPECT_EQ(out.Lines().size(), PresetFiles::kPresetCount);
  EXPECT_EQ(ReadAll(OwnFile(4)), "mine");
}

TEST_F(PresetFilesTest, UnchangedPresetIsNotWrittenAndAChangedOneIs) {
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  WriteAll(OwnFile(2), FileOf(source));
  const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-1);
  {
    QFile f(OwnFile(2));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  StartUp();
  EXPECT_EQ(Stop(Preset(2))->OSCPath(), "/stop");

  PresetFiles::SavePresetXML(2, true);
  PresetFiles::SavePresetXML(2, true);
  EXPECT_EQ(QFileInfo(OwnFile(2)).lastModified().toUTC(), old);
  EXPECT_FALSE(QFile::exists(OwnFile(3)));  // a preset that read no file is not saved either

  Stop(Preset(2))->SetOSCPath(QStringLiteral("/halt"));
  PresetFiles::SavePresetXML(2, true);
  EXPECT_EQ(ReadAll(OwnFile(2)), FileOf(Preset(2)));
}

// Texts each within the editors' limit can add up to a file the reader refuses: such a file is
// never written, so the preset keeps the last file that reads back.
TEST_F(PresetFilesTest, APresetTooLargeToReadBackKeepsItsLastFile) {
  const SizeCap cap(256 * 1024);
  StartUp();
  Stop(Preset(2))->SetOSCPath(QStringLiteral("/kept"));
  PresetFiles::SavePresetXML(2, true);
  const QByteArray kept = ReadAll(OwnFile(2));
  ASSERT_FALSE(kept.isEmpty());

  const QString escaped(PresetXML::kMaxTextLength, u'&');  // five bytes each in the file
  const auto& keys = Preset(2).KeysAll;
  ASSERT_GT(keys.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    keys[i]->SetOSCPath(escaped);
  ASSERT_GT(FileOf(Preset(2)).size(), RegularFile::MaxBytes());
  {
    CapturedStdout out;
    PresetFiles::SavePresetXML(2, true);
    ASSERT_EQ(out.Lines().size(), 1);
    EXPECT_TRUE(out.Lines().front().contains(QStringLiteral("could not be read back")));
  }
  EXPECT_EQ(ReadAll(OwnFile(2)), kept);

  StaticState::Reset();
  StartUp();
  EXPECT_EQ(Stop(Preset(2))->OSCPath(), "/kept");
}

TEST_F(PresetFilesTest, ExportWritesEvenAnUnchangedPresetAndReportsAPlaceItCannotUse) {
  StartUp();
  const QString nested = home.path() + QStringLiteral("/new/folder/out.qPonPres");
  ui.saveAnswers = {nested, std::nullopt, home.path() + QStringLiteral("/file/x.qPonPres")};
  PresetFiles::SavePresetXML(5, false);
  EXPECT_EQ(ui.suggestedNames, QStringList{QStringLiteral("Preset6.qPonPres")});
  EXPECT_EQ(ReadAll(nested), FileOf(Preset(5)));

  PresetFiles::SavePresetXML(5, false);  // cancelled
  EXPECT_TRUE(alerts.Lines.isEmpty());

  WriteAll(home.path() + QStringLiteral("/file"), "a file, not a folder");
  CapturedStdout out;
  PresetFiles::SavePresetXML(5, false);
  EXPECT_EQ(out.Lines().size(), 1);
  EXPECT_EQ(alerts.Lines, QStringList{QStringLiteral(
                              "Error | Error while saving. Please choose another location! | OK")});
}

TEST_F(PresetFilesTest, ImportOfAnotherModelIsRefusedAndLeavesThePreset) {
  StartUp();
  Stop(Preset(1))->SetOSCPath(QStringLiteral("/mine"));
  const QString other = home.path() + QStringLiteral("/other.qPonPres");
  WriteAll(other,
           "<?xml version=\"1.0\"?><Preset Dev=\"Pellix\"><Eles><Ele><ExID>0</ExID><ID>71</ID>"
           "<ElType>0</ElType><EAM>0</EAM><OSCPath>/theirs</OSCPath></Ele></Eles></Preset>");
  ui.openAnswers = {other};
  PresetFiles::LoadPresetXML(1, false);
  EXPECT_EQ(alerts.Lines,
            QStringList{QStringLiteral(
                "Error | Error importing file. This file isn't a valid preset file. | OK")});
  EXPECT_EQ(alerts.shown.at(0).style, Alerts::Style::Critical);
  EXPECT_EQ(Stop(Preset(1))->OSCPath(), "/mine");
  EXPECT_TRUE(Preset(1).RawXMLDigest.isEmpty());
  EXPECT_FALSE(QFile::exists(OwnFile(1)));
}

// A file this program exported reads back exactly as the preset writes it; the import must
// still reach the preset's own file.
TEST_F(PresetFilesTest, ImportReplacesThePresetsOwnFileAndStoresItsPassword) {
  StartUp();
  PresetElementPontrel exported;
  Stop(exported)->SetOSCPath(QStringLiteral("/imported"));
  const QString path = home.path() + QStringLiteral("/in.qPonPres");
  WriteAll(path, FileOf(exported));
  ui.openAnswers = {path, std::nullopt};
  PresetFiles::LoadPresetXML(7, false);
  EXPECT_EQ(Stop(Preset(7))->OSCPath(), "/imported");
  EXPECT_EQ(ReadAll(OwnFile(7)), FileOf(exported));

  PresetFiles::LoadPresetXML(7, false);  // cancelled
  EXPECT_TRUE(alerts.Lines.isEmpty());

  QByteArray withPassword = FileOf(exported);
  withPassword.replace("MQTTUser=", "MQTTPassword=\"hunter2\" MQTTUser=");
  WriteAll(path, withPassword);
  ui.openAnswers = {path};
  PresetFiles::LoadPresetXML(7, false);
  EXPECT_EQ(Preset(7).MQTTPassword, "hunter2");
  EXPECT_EQ(store.secrets.value(PresetPasswords::Key(7)), "hunter2");
  EXPECT_FALSE(ReadAll(OwnFile(7)).contains("hunter2"));
}

TEST_F(PresetFilesTest, EntriesThatCannotBeAppliedAreSkippedWithOneLine) {
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  QByteArray data = FileOf(source);
  data.replace("<Eles>",
               "<Eles><Ele><ExID>0</ExID><ID>71</ID><ElType>7</ElType><EAM>0</EAM>"
               "<Mode>1</Mode></Ele>");
  WriteAll(OwnFile(6), data);
  CapturedStdout out;
  PresetFiles::CreatePresets();
  PresetFiles::LoadPresetXML(6, true);
  EXPECT_EQ(out.Lines(),
            QStringList{OwnFile(6) +
                        QStringLiteral(": entries skipped, malformed or matching no control: 1")});
  EXPECT_EQ(Stop(Preset(6))->OSCPath(), "/stop");
}

// A damaged file of the user's is never lost: start-up moves it aside with one line naming it and
// its copy, and the save a preset switch makes for the preset it leaves writes beside the copy.
TEST_F(PresetFilesTest, DamagedFilesAreMovedAsideAndSurviveTheNextSave) {
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel assigned;
  Stop(assigned)->SetOSCPath(QStringLiteral("/stop"));
  const QByteArray good = FileOf(assigned);
  QByteArray invalidUtf8 = good;
  invalidUtf8.replace("/stop", "/st\xFFop");
  QByteArray deep = "<Preset>";
  for (int i = 0; i < kXMLMaxDepth; ++i)
    deep += "<a>";
  QByteArray bomb = "<!DOCTYPE P [<!ENTITY a \"aaaaaaaaaa\">";
  for (char c = 'b'; c <= 'g'; ++c) {
    bomb += QByteArray("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i)
      bomb += QByteArray("&") + char(c - 1) + ';';
    bomb += "\">";
  }
  bomb += "]><Preset OSCSendIP=\"&g;\"><Eles/><Txts/></Preset>";
  struct Damaged {
    const char* name;
    QByteArray bytes;
  };
  const Damaged cases[] = {
      {"truncated", good.left(good.size() / 2)},
      {"empty", QByteArray()},
      {"invalid UTF-8", invalidUtf8},
      {"too deep", deep},
      {"entity bomb", bomb},
      {"another root", "<?xml version=\"1.0\"?><Bank><Eles/><Txts/></Bank>"},
      {"a preset inside another root",
       "<Presets>" + good.mid(good.indexOf("<Preset ")) + "</Presets>"},
      {"a root named in another case", QByteArray(good).replace("Preset", "preset")},
  };
  const int count = static_cast<int>(std::size(cases));
  for (int i = 0; i < count; ++i)
    WriteAll(OwnFile(i), cases[i].bytes);
  WriteAll(OwnFile(count), good);

  CapturedStdout out;
  StartUp();
  const QStringList lines = out.Lines();
  EXPECT_EQ(lines.size(), count) << lines.join(u'\n').toStdString();
  EXPECT_EQ(Stop(Preset(count))->OSCPath(), "/stop");

  const QByteArray defaults = FileOf(PresetElementPontrel());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].name);
    const QString aside = OwnFile(i) + QStringLiteral(".unreadable");
    EXPECT_EQ(ReadAll(aside), cases[i].bytes);
    EXPECT_TRUE(Stop(Preset(i))->OSCPath().isEmpty());
    EXPECT_TRUE(Preset(i).RawXMLDigest.isEmpty());
    const auto named = std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
      return line.startsWith(OwnFile(i) + u' ') && line.contains(aside);
    });
    EXPECT_EQ(named, 1);

    PresetFiles::SavePresetXML(i, true);  // what a preset switch does for the preset it leaves
    EXPECT_EQ(ReadAll(OwnFile(i)), defaults);
    EXPECT_EQ(ReadAll(aside), cases[i].bytes);
  }

  // Damaged again later: a second copy, the first one kept.
  WriteAll(OwnFile(0), "<Preset");
  PresetFiles::LoadPresetXML(0, true);
  EXPECT_EQ(ReadAll(OwnFile(0) + QStringLiteral(".unreadable")), cases[0].bytes);
  EXPECT_EQ(ReadAll(OwnFile(0) + QStringLiteral(".unreadable.2")), "<Preset");
  EXPECT_FALSE(QFile::exists(OwnFile(0)));
}

// Every file meets the same bounds in every encoding the reader takes, because they are counted
// on the text it is given: UTF-8 with or without a mark, UTF-16 and UTF-32 with theirs, a
// character split between the pieces the reader is fed read whole, and a declaration padded past
// one such piece. Any other encoding declared, a NUL byte without a mark, bytes invalid in their
// encoding, markup past a bound hidden from a count of bytes, or a text field longer than any
// editor makes it: the file is moved aside at start-up with one line naming why, and an import
// gets the invalid-file alert. Each refused file is well-formed in its encoding, one the reader
// would otherwise read.
TEST_F(PresetFilesTest, FilesInEveryEncodingMeetTheSameBounds) {
  using Encoding = QStringConverter::Encoding;
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  // U+2200 and U+4E22 each carry the byte of a quotation mark in UTF-16.
  source.MQTTUser = QStringLiteral("J\u00FCrgen \u2200\u4E22 \U0001F600");
  const QString text = PresetXML::Write(source);
  const QString utf16 = Declaration("UTF-16") + text;
  PresetElementPontrel splitSource;
  splitSource.MQTTUser = QStringLiteral("\u20AC\U0001F600 split");
  // The user name begins at character `at`: blanks before the root move it there.
  const auto userAt = [&](const QString& declaration, qsizetype at) {
    const QString written = PresetXML::Write(splitSource);
    const qsizetype from = declaration.size() + written.indexOf(QStringLiteral("MQTTUser=\"")) + 10;
    return declaration + QString(at - from, u' ') + written;
  };
  // The piece boundary falls after the first byte of the euro sign, and between the halves of
  // the pair after it (two bytes of mark, then two a character).
  const QString splitUtf8 = userAt(Declaration("utf-8"), 65535);
  const QString splitUtf16 = userAt(Declaration("utf-16"), 32765);
  struct Read {
    const char* name;
    QByteArray bytes;
    // What the reader was given, kept as the preset's document text.
    QString text;
    const PresetElementPontrel& preset;
  };
  const Read reads[] = {
      {"UTF-8 with a mark", Encoded(Declaration("utf-8") + text, Encoding::Utf8),
       Declaration("utf-8") + text, source},
      {"UTF-16LE with a mark", Encoded(utf16, Encoding::Utf16LE), utf16, source},
      {"UTF-16BE with a mark, named exactly",
       Encoded(Declaration("UTF-16BE") + text, Encoding::Utf16BE), Declaration("UTF-16BE") + text,
       source},
      {"UTF-32LE with a mark", Encoded(Declaration("UTF-32") + text, Encoding::Utf32LE),
       Declaration("UTF-32") + text, source},
      {"UTF-8 with a character split between pieces", splitUtf8.toUtf8(), splitUtf8, splitSource},
      {"UTF-16 with a pair split between pieces", Encoded(splitUtf16, Encoding::Utf16LE),
       splitUtf16, splitSource},
      {"UTF-16, its declaration padded past a piece",
       Encoded(PaddedDeclaration("UTF-16") + text, Encoding::Utf16LE),
       PaddedDeclaration("UTF-16") + text, source},
  };

  QString hidden = Declaration("UTF-16") + QStringLiteral("<Preset Dev=\"Orvane\" a0=\"\u2200\"");
  for (int i = 1; i <= kXMLMaxAttributes; ++i)
    hidden += QStringLiteral(" a%1=\"\"").arg(i);
  hidden += QStringLiteral("><Eles/><Txts/></Preset>");
  const QString entity = Declaration("UTF-16") + QStringLiteral("<!DOCTYPE Preset [<!ENTITY e \"") +
                         QString(100, u'e') +
                         QStringLiteral("\">]><Preset Dev=\"Orvane\" OSCSendIP=\"&e;&e;\">") +
                         QStringLiteral("<Eles/><Txts/></Preset>");
  PresetElementPontrel plain;
  Stop(plain)->SetOSCPath(QStringLiteral("/stop"));
  QByteArray lone = Encoded(utf16.left(utf16.indexOf(u'\u00FC')), Encoding::Utf16LE);
  lone += QByteArray("\x00\xD8", 2) +
          Encoded(utf16.mid(utf16.indexOf(u'\u00FC') + 1), Encoding::Utf16LE, false);
  QByteArray pastUnicode = Encoded(Declaration("UTF-32") + text, Encoding::Utf32LE);
  // What Qt's own decoder would make U+10000 of.
  pastUnicode.replace(QByteArray("J\0\0\0", 4), QByteArray("\0\0\x01\x04", 4));
  const QString overlong(PresetXML::kMaxTextLength + 1, u'o');
  PresetElementPontrel longUser, longPath, longLine;
  longUser.MQTTUser = overlong;
  Stop(longPath)->SetOSCPath(overlong);
  auto display = std::make_shared<OLEDDisplay>();
  display->Set_TextLineTop(overlong);
  longLine.StaticDisplayText = {display};
  struct Refused {
    const char* name;
    QByteArray bytes;
    // What the line gives as the reason.
    const char* why;
  };
  const Refused refusals[] = {
      {"UTF-16LE, attributes hidden from a count of bytes", Encoded(hidden, Encoding::Utf16LE),
       "too many attributes"},
      {"UTF-16BE, attributes hidden from a count of bytes", Encoded(hidden, Encoding::Utf16BE),
       "too many attributes"},
      {"UTF-16 with a document type declaration and an entity", Encoded(entity, Encoding::Utf16LE),
       "a document type declaration"},
      {"UTF-7 declared", FileOf(plain).replace("utf-8", "UTF-7"),
       "the encoding \"UTF-7\" declared, which this program does not read"},
      {"UTF-16 declared UTF-8", Encoded(Declaration("utf-8") + text, Encoding::Utf16LE),
       "the encoding \"utf-8\" declared behind a UTF-16LE byte-order mark"},
      {"UTF-16 without a mark", Encoded(utf16, Encoding::Utf16LE, false),
       "a NUL byte and no byte-order mark"},
      {"UTF-16 with half a pair", lone, "bytes invalid in UTF-16"},
      {"UTF-32 past U+10FFFF", pastUnicode, "bytes invalid in UTF-32"},
      {"UTF-8 cut inside a character", FileOf(source) + "\xF0\x9F", "cut off inside a character"},
      {"an attribute one past the text bound", FileOf(longUser),
       "MQTTUser longer than 32767 characters"},
      {"an element one past the text bound", FileOf(longPath),
       "OSCPath longer than 32767 characters"},
      {"a display line one past the text bound", FileOf(longLine),
       "Line1 longer than 32767 characters"},
  };
  const int readCount = static_cast<int>(std::size(reads));
  const int count = readCount + static_cast<int>(std::size(refusals));
  ASSERT_LT(count, PresetFiles::kPresetCount);
  PresetFiles::CreatePresetsFolder();
  for (int i = 0; i < count; ++i)
    WriteAll(OwnFile(i), i < readCount ? reads[i].bytes : refusals[i - readCount].bytes);

  CapturedStdout out;
  StartUp();
  const QStringList lines = out.Lines();
  for (int i = 0; i < readCount; ++i) {
    SCOPED_TRACE(reads[i].name);
    EXPECT_FALSE(QFile::exists(OwnFile(i) + QStringLiteral(".unreadable")));
    EXPECT_EQ(PresetXML::Write(Preset(i)), PresetXML::Write(reads[i].preset));
    // A save compares with that text after its declaration, and writes only where they differ.
    const bool unchanged =
        reads[i].text.sliced(reads[i].text.indexOf(u'>') + 1) == PresetXML::Write(Preset(i));
    PresetFiles::SavePresetXML(i, true);
    EXPECT_EQ(ReadAll(OwnFile(i)), unchanged ? reads[i].bytes : FileOf(Preset(i)));
  }
  EXPECT_EQ(lines.size(), count - readCount) << lines.join(u'\n').left(2000).toStdString();
  for (int i = readCount; i < count; ++i) {
    const Refused& refused = refusals[i - readCount];
    SCOPED_TRACE(refused.name);
    const QString aside = OwnFile(i) + QStringLiteral(".unreadable");
    EXPECT_EQ(ReadAll(aside), refused.bytes);
    EXPECT_FALSE(QFile::exists(OwnFile(i)));
    EXPECT_EQ(PresetXML::Write(Preset(i)), PresetXML::Write(PresetElementPontrel()));
    EXPECT_TRUE(Preset(i).RawXMLDigest.isEmpty());
    const QString line = OwnFile(i) + QStringLiteral(" cannot be read (") +
                         QLatin1String(refused.why) + QStringLiteral(") and is kept as ") + aside;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const QString& l) { return l.startsWith(line); }),
              1);
  }

  Stop(Preset(19))->SetOSCPath(QStringLiteral("/mine"));
  for (const Refused& refused : refusals) {
    SCOPED_TRACE(refused.name);
    const QString path = home.path() + QStringLiteral("/import.qPonPres");
    WriteAll(path, refused.bytes);
    ExpectImportRefused(path, 19);
  }
}

// A file is read in the encoding its declaration names, under any of its names and however far
// blanks put the name: UTF-8 under those Qt's converter knows, and without a byte-order mark
// US-ASCII and ISO-8859-1, every character intact (references where the encoding has none). Any
// other encoding, one the mark contradicts, a byte above 0x7F declared US-ASCII, or a second mark
// that would hide the declaration: the file is moved aside with one line saying what was declared
// and what the bytes are.
TEST_F(PresetFilesTest, FilesAreReadInTheEncodingTheirDeclarationNames) {
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  source.MQTTUser = QStringLiteral("J\u00FCrgen \u00E9\u00FF \u2200 \U0001F600");
  const QString text = PresetXML::Write(source);
  // The text with each character from `from` on as a reference, as a narrower writer gives it.
  const auto referenced = [&](char32_t from) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
      out += c < from ? QString::fromUcs4(&c, 1) : QStringLiteral("&#%1;").arg(quint32(c));
    }
    return out;
  };
  const auto utf8 = [&](const char* name) { return (Declaration(name) + text).toUtf8(); };
  const auto ascii = [&](const char* name) {
    return (Declaration(name) + referenced(0x80)).toLatin1();
  };
  const auto latin1 = [&](const char* name) {
    return (Declaration(name) + referenced(0x100)).toLatin1();
  };
  const QByteArray reads[] = {utf8("utf8"),
                              utf8("UTF8"),
                              ascii("us-ascii"),
                              ascii("ascii"),
                              ascii("ANSI_X3.4-1968"),
                              latin1("latin1"),
                              latin1("ISO-8859-1"),
                              latin1("l1"),
                              (PaddedDeclaration("ISO-8859-1") + referenced(0x100)).toLatin1()};
  const QByteArray twoMarks =
      "\xEF\xBB\xBF" + Encoded(Declaration("UTF-7") + text, QStringConverter::Utf8);
  const QByteArray notAscii = utf8("us-ascii");
  struct Refused {
    const char* name;
    QByteArray bytes;
    QString why;
  };
  const Refused refusals[] = {
      {"US-ASCII with a byte above 0x7F", notAscii,
       QStringLiteral("the byte 0xC3 at offset %1, outside the declared encoding \"us-ascii\"")
           .arg(notAscii.indexOf('\xC3'))},
      {"two UTF-8 marks before a declared UTF-7", twoMarks,
       QStringLiteral("more than one byte-order mark")},
      {"two UTF-16 marks",
       Encoded(QChar(0xFEFF) + Declaration("UTF-16") + text, QStringConverter::Utf16LE),
       QStringLiteral("more than one byte-order mark")},
      {"ISO-8859-1 declared behind a UTF-8 mark",
       Encoded(Declaration("latin1") + text, QStringConverter::Utf8),
       QStringLiteral("the encoding \"latin1\" declared behind a UTF-8 byte-order mark")},
      {"UTF-16 declared without a mark", utf8("UTF-16"),
       QStringLiteral("the encoding \"UTF-16\" declared, but no byte-order mark")},
      {"windows-1252 declared", latin1("windows-1252"),
       QStringLiteral("the encoding \"windows-1252\" declared, which this program does not read")},
  };
  const int readCount = static_cast<int>(std::size(reads));
  const int count = readCount + static_cast<int>(std::size(refusals));
  ASSERT_LE(count, PresetFiles::kPresetCount);
  PresetFiles::CreatePresetsFolder();
  for (int i = 0; i < count; ++i)
    WriteAll(OwnFile(i), i < readCount ? reads[i] : refusals[i - readCount].bytes);

  CapturedStdout out;
  StartUp();
  const QStringList lines = out.Lines();
  for (int i = 0; i < readCount; ++i) {
    SCOPED_TRACE(reads[i].left(60).toStdString());
    EXPECT_FALSE(QFile::exists(OwnFile(i) + QStringLiteral(".unreadable")));
    EXPECT_EQ(Preset(i).MQTTUser, source.MQTTUser);
    EXPECT_EQ(PresetXML::Write(Preset(i)), text);
  }
  ASSERT_EQ(lines.size(), count - readCount) << lines.join(u'\n').toStdString();
  for (int i = readCount; i < count; ++i) {
    const Refused& refused = refusals[i - readCount];
    SCOPED_TRACE(refused.name);
    const QString aside = OwnFile(i) + QStringLiteral(".unreadable");
    EXPECT_EQ(ReadAll(aside), refused.bytes);
    const QString& line = lines[i - readCount];
    EXPECT_TRUE(line.startsWith(OwnFile(i) + QStringLiteral(" cannot be read (") + refused.why +
                                QStringLiteral(") and is kept as ") + aside))
        << line.toStdString();
  }
}

// A save killed between writing its temporary and renaming it leaves a file named as only this
// program names files beside the preset file: the next start removes those, and nothing of the
// user's of any name, not even one named as the temporaries of earlier versions were.
TEST_F(PresetFilesTest, StartUpRemovesWhatAKilledSaveLeftAndNothingOfTheUsers) {
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  WriteAll(OwnFile(11), FileOf(source));
  const QString folder = PresetFiles::PresetsFolderPath;
  const QStringList leftovers = {QStringLiteral(".Preset12.qPonPres.pontrel-save-SJeSiS0a"),
                                 QStringLiteral(".Preset1.qPonPres.pontrel-save-ZZZZZZZZ"),
                                 QStringLiteral(".Preset20.qPonPres.pontrel-save-q1W2e3R4")};
  const QStringList kept = {QStringLiteral("Preset12.qPonPres.backup"),
                            QStringLiteral("Preset12.qPonPres.BEFORE"),
                            QStringLiteral("Preset12.qPonPres.edited"),
                            QStringLiteral("Preset12.qPonPres.SJeSiS"),
                            QStringLiteral("Preset12.qPonPres.unreadable"),
                            QStringLiteral("Preset12.qPonPres.unreadable.2"),
                            QStringLiteral("Preset12.qPonPres.pontrel-save-SJeSiS0a"),
                            QStringLiteral(".Preset12.qPonPres.pontrel-save-SJeSiS0"),
                            QStringLiteral(".Preset12.qPonPres.pontrel-save-SJeSiS0ab"),
                            QStringLiteral(".Preset12.qPonPres.pontrel-save-SJe-iS0a"),
                            QStringLiteral(".Preset12.qPonPres.pontrel-save-SJeSiS0a.x"),
                            QStringLiteral(".Preset12.qPonPres.pontrel-saved-SJeSiS0a"),
                            QStringLiteral(".Preset21.qPonPres.pontrel-save-SJeSiS0a"),
                            QStringLiteral(".preset12.qPonPres.pontrel-save-SJeSiS0a"),
                            QStringLiteral(".Other.qPonPres.pontrel-save-SJeSiS0a")};
  for (const QString& name : leftovers + kept)
    WriteAll(folder + name, name.toUtf8());

  // What is no regular file of the running user stays under either name.
  struct Kind {
    const char* name;
    std::function<void(const QString& path)> make;
  };
  std::vector<Kind> kinds = {
      {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(qPrintable(path), 0600), 0); }},
      {"a link to nothing",
       [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x"), path)); }},
      {"a link to a file",
       [&](const QString& path) { ASSERT_TRUE(QFile::link(OwnFile(11), path)); }},
      {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
  };
  if (::geteuid() == 0) {
    kinds.push_back({"another user's file", [](const QString& path) {
                       WriteAll(path, "theirs");
                       ASSERT_EQ(::chown(qPrintable(path), 65534, 65534), 0);
                     }});
  }
  QStringList special;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const char letter = static_cast<char>('a' + i);
    special += QStringLiteral("Preset%1.qPonPres.kinds%2").arg(i + 1).arg(QLatin1Char(letter));
    special += QStringLiteral(".Preset%1.qPonPres.pontrel-save-kind000%2")
                   .arg(i + 1)
                   .arg(QLatin1Char(letter));
    for (const QString& name : special.mid(special.size() - 2))
      kinds[i].make(folder + name);
  }

  CapturedStdout out;
  StartUp();
  EXPECT_TRUE(out.Lines().isEmpty()) << out.Lines().join(u'\n').toStdString();
  for (const QString& name : leftovers)
    EXPECT_FALSE(QFile::exists(folder + name)) << name.toStdString();
  for (const QString& name : kept)
    EXPECT_EQ(ReadAll(folder + name), name.toUtf8()) << name.toStdString();
  for (qsizetype i = 0; i < special.size(); ++i) {
    struct stat info {};
    EXPECT_EQ(::lstat(qPrintable(folder + special[i]), &info), 0)
        << kinds[static_cast<std::size_t>(i / 2)].name << ": " << special[i].toStdString();
  }
  EXPECT_EQ(Stop(Preset(11))->OSCPath(), "/stop");
}

// A save killed while it writes leaves the file as it was and, beside it, its temporary, named as
// only this program names files, which the next start removes. A save through a link the user
// made writes the file it names and keeps that file's permissions.
TEST_F(PresetFilesTest, ASaveKilledWhileItWritesLeavesTheFileAndATemporaryTheNextStartRemoves) {
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/kept"));
  const QByteArray kept = FileOf(source);
  WriteAll(OwnFile(2), kept);
  const QString elsewhere = home.path() + QStringLiteral("/mine.qPonPres");
  WriteAll(elsewhere, kept);
  ASSERT_TRUE(QFile::setPermissions(
      elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  ASSERT_TRUE(QFile::link(elsewhere, OwnFile(3)));
  const QFileDevice::Permissions permissions = QFile::permissions(elsewhere);
  const QDir folder(PresetFiles::PresetsFolderPath);
  const auto entries = [&] {
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  const QStringList before = entries();
  StartUp();

  // Past the file size allowed below, so the write is killed in its middle.
  Stop(Preset(2))->SetOSCPath(QString(PresetXML::kMaxTextLength, u'x'));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit noCore{0, 0};
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &small);
    PresetFiles::SavePresetXML(2, true);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadAll(OwnFile(2)), kept);
  QStringList left = entries();
  for (const QString& name : before)
    left.removeOne(name);
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral(R"(^\.Preset3\.qPonPres\.pontrel-save-[A-Za-z0-9]{8}$)"))
          .match(left.front())
          .hasMatch())
      << left.front().toStdString();

  StaticState::Reset();
  StartUp();
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(Stop(Preset(2))->OSCPath(), "/kept");

  Stop(Preset(3))->SetOSCPath(QStringLiteral("/through"));
  PresetFiles::SavePresetXML(3, true);
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(QFileInfo(OwnFile(3)).symLinkTarget(), elsewhere);
  EXPECT_EQ(ReadAll(elsewhere), FileOf(Preset(3)));
  EXPECT_EQ(QFile::permissions(elsewhere), permissions);
}

// A file that can be neither read nor moved aside, every name for its copy taken, stays as it is:
// one line says the preset is not saved in this run, and neither a save nor an import writes over
// the file. The other presets are saved as ever.
TEST_F(PresetFilesTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  PresetFiles::CreatePresetsFolder();
  const QByteArray damaged = "<Preset Dev=\"Orvane\"><Eles>";
  WriteAll(OwnFile(4), damaged);
  // Every name the start-up tries for the copy.
  WriteAll(OwnFile(4) + QStringLiteral(".unreadable"), "1");
  for (int n = 2; n <= 1000; ++n)
    WriteAll(OwnFile(4) + QStringLiteral(".unreadable.%1").arg(n), QByteArray::number(n));
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/imported"));
  const QString imported = home.path() + QStringLiteral("/imported.qPonPres");
  WriteAll(imported, FileOf(source));

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    StaticState::Reset();
    CapturedStdout out;
    StartUp();
    const QStringList lines = out.Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(OwnFile(4) + QStringLiteral(" cannot be read (")));
    EXPECT_TRUE(lines.front().contains(QStringLiteral("cannot be moved aside (no free name)")));
    EXPECT_TRUE(lines.front().contains(QStringLiteral("not saved")));

    Stop(Preset(4))->SetOSCPath(QStringLiteral("/edited"));
    PresetFiles::SavePresetXML(4, true);
    ui.openAnswers = {imported};
    PresetFiles::LoadPresetXML(4, false);
    EXPECT_EQ(Stop(Preset(4))->OSCPath(), "/imported");
    EXPECT_EQ(ReadAll(OwnFile(4)), damaged);
    EXPECT_EQ(ReadAll(OwnFile(4) + QStringLiteral(".unreadable")), "1");

    Stop(Preset(5))->SetOSCPath(QStringLiteral("/saved"));
    PresetFiles::SavePresetXML(5, true);
    EXPECT_EQ(ReadAll(OwnFile(5)), FileOf(Preset(5)));
    QFile::remove(OwnFile(5));
  }
}

// The unchanged test compares with what the file holds now: a change undone after a save is
// saved, whether the preset came from its own file, was reset to the defaults its file was first
// copied from, or was imported, and the next start reads what was undone.
TEST_F(PresetFilesTest, AChangeUndoneAfterASaveIsSavedAndReadAtTheNextStart) {
  PresetFiles::CopyDefaultPresets();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  WriteAll(OwnFile(0), FileOf(source));
  const QString imported = home.path() + QStringLiteral("/imported.qPonPres");
  WriteAll(imported, FileOf(source));
  StartUp();
  ui.openAnswers = {imported};
  PresetFiles::LoadPresetXML(2, false);
  ASSERT_EQ(ReadAll(OwnFile(2)), FileOf(source));

  struct Case {
    const char* name;
    int id;
    std::function<void(PresetElementPontrel&)> undo;
    const char* stop;
  };
  const Case cases[] = {
      {"its own file", 0,
       [](PresetElementPontrel& p) { Stop(p)->SetOSCPath(QStringLiteral("/stop")); }, "/stop"},
      {"reset to the defaults", 1, [](PresetElementPontrel& p) { p.ResetToDefaults(); }, ""},
      {"imported", 2, [](PresetElementPontrel& p) { Stop(p)->SetOSCPath(QStringLiteral("/stop")); },
       "/stop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stop(Preset(c.id))->SetOSCPath(QStringLiteral("/y"));
    PresetFiles::SavePresetXML(c.id, true);
    ASSERT_EQ(ReadAll(OwnFile(c.id)), FileOf(Preset(c.id)));
    c.undo(Preset(c.id));
    PresetFiles::SavePresetXML(c.id, true);
    EXPECT_EQ(ReadAll(OwnFile(c.id)), FileOf(Preset(c.id)));
  }

  StaticState::Reset();
  StartUp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Stop(Preset(c.id))->OSCPath(), c.stop);
  }
}

// What stands where a file belongs, but is no file a preset can come from: the start-up moves it
// aside without reading it, an import refuses it with the invalid-file alert and changes nothing.
class NoPresetFileTest : public PresetFilesTest {
 protected:
  struct Case {
    const char* name;
    std::function<void(const QString& path)> make;
    // Whether what is at path is still what make put there.
    std::function<bool(const QString& path)> is;
  };
  static std::vector<Case> Cases() {
    return {
        {"larger than the limit",
         [](const QString& path) {
           QFile file(path);
           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
           ASSERT_TRUE(file.resize(RegularFile::kMaxBytes + 1));
         },
         [](const QString& path) { return QFileInfo(path).size() == RegularFile::kMaxBytes + 1; }},
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(qPrintable(path), 0600), 0); },
         [](const QString& path) {
           struct stat info {};
           return ::lstat(qPrintable(path), &info) == 0 && S_ISFIFO(info.st_mode);
         }},
        {"a link to a device",
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         [](const QString& path) {
           return QFileInfo(path).symLinkTarget() == QStringLiteral("/dev/zero");
         }},
        {"more elements than a preset holds",
         [](const QString& path) {
           QFile file(path);
           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
           ASSERT_TRUE(file.write("<Preset><Eles>" + QByteArray("<a/>").repeated(kXMLMaxElements) +
                                  "</Eles></Preset>") > 0);
         },
         [](const QString& path) {
           return QFileInfo(path).size() == 14 + 4 * kXMLMaxElements + 16;
         }},
        {"a link to nothing",
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x"), path)); },
         [](const QString& path) {
           return QFileInfo(path).symLinkTarget() == QStringLiteral("/nowhere/x");
         }},
    };
  }
};

TEST_F(NoPresetFileTest, StartUpMovesItAsideWithOneLine) {
  PresetFiles::CreatePresetsFolder();
  const auto cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i)
    cases[i].make(OwnFile(static_cast<int>(i)));
  CapturedStdout out;
  StartUp();
  const QStringList lines = out.Lines();
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const int index = static_cast<int>(i);
    const QString aside = OwnFile(index) + QStringLiteral(".unreadable");
    EXPECT_TRUE(lines[index].startsWith(OwnFile(index) + u' '));
    EXPECT_TRUE(lines[index].contains(aside));
    EXPECT_TRUE(cases[i].is(aside));
    PresetFiles::SavePresetXML(index, true);
    EXPECT_EQ(ReadAll(OwnFile(index)), FileOf(PresetElementPontrel()));
    EXPECT_TRUE(cases[i].is(aside));
  }
}

TEST_F(NoPresetFileTest, ImportRefusesItWithTheAlert) {
  StartUp();
  Stop(Preset(2))->SetOSCPath(QStringLiteral("/mine"));
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    const QString path = home.path() + QStringLiteral("/") + QLatin1String(c.name);
    c.make(path);
    ExpectImportRefused(path, 2);
  }
}

// A read cut short by a signal at the start of a file and one told to try again in its middle:
// the file is read whole and stays where it is.
TEST_F(PresetFilesTest, ReadsInterruptedOrToldToTryAgainAreRetried) {
  static int calls = 0;
  struct Interrupting {
    Interrupting() {
      calls = 0;
      RegularFile::SetReadCall([](int fd, void* buffer, size_t size) -> ssize_t {
        const int call = ++calls;
        if (call == 1 || call == 3) {
          errno = call == 1 ? EINTR : EAGAIN;
          return -1;
        }
        // Small pieces, so that the second failure falls inside the file.
        return ::read(fd, buffer, std::min<size_t>(size, 100));
      });
    }
    ~Interrupting() { RegularFile::SetReadCall(nullptr); }
  };
  PresetFiles::CreatePresetsFolder();
  PresetElementPontrel source;
  Stop(source)->SetOSCPath(QStringLiteral("/stop"));
  WriteAll(OwnFile(0), FileOf(source));
  CapturedStdout out;
  {
    const Interrupting interrupting;
    PresetFiles::CreatePresets();
    PresetFiles::LoadPresetXML(0, true);
  }
  EXPECT_GT(calls, 4);
  EXPECT_TRUE(out.Lines().isEmpty()) << out.Lines().join(u'\n').toStdString();
  EXPECT_EQ(Stop(Preset(0))->OSCPath(), "/stop");
  EXPECT_EQ(ReadAll(OwnFile(0)), FileOf(source));
  EXPECT_FALSE(QFile::exists(OwnFile(0) + QStringLiteral(".unreadable")));
}

TEST_F(PresetFilesTest, PasswordSurvivesARestartButNeverReachesTheFile) {
  StartUp();
  PresetPasswords::Set(Preset(4), QStringLiteral("pw4"));
  Preset(4).MQTTEnabled = true;
  PresetFiles::SavePresetXML(4, true);
  EXPECT_FALSE(ReadAll(OwnFile(4)).contains("pw4"));

  Presets::lsPresets().clear();
  StartUp();
  EXPECT_EQ(Preset(4).MQTTPassword, "pw4");
  EXPECT_TRUE(Preset(4).MQTTEnabled);
  EXPECT_TRUE(Preset(3).MQTTPassword.isEmpty());

  PresetPasswords::Set(Preset(4), QString());
  EXPECT_FALSE(store.secrets.contains(PresetPasswords::Key(4)));
}

TEST_F(PresetFilesTest, WithoutAStoreThePasswordLivesInMemoryAndOneLineSaysSo) {
  StartUp();
  store.available = false;
  CapturedStdout out;
  PresetPasswords::Set(Preset(0), QStringLiteral("secret-pw"));
  PresetPasswords::Set(Preset(1), QStringLiteral("secret-pw"));
  PresetPasswords::LoadAll();
  const QStringList lines = out.Lines();
  EXPECT_EQ(lines.size(), 1);
  EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("secret-pw")));
  EXPECT_EQ(Preset(0).MQTTPassword, "secret-pw");
}

// Without a presets folder nothing is read from or written to the working directory.
TEST_F(PresetFilesTest, NoPresetsFolderSkipsInternalLoadsAndSaves) {
  WriteAll(home.path() + QStringLiteral("/.qttest"), "a file where the data folder goes");
  QTemporaryDir cwd;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  WriteAll(cwd.filePath(PresetFiles::PresetFileName(0)),
           FileOf(PresetElementPontrel()).replace("7000", "7100"));
  CapturedStdout out;
  PresetFiles::CreatePresets();
  PresetFiles::LoadPresetXML(0, true);
  Stop(Preset(1))->SetOSCPath(QStringLiteral("/x"));
  PresetFiles::SavePresetXML(1, true);
  const QStringList lines = out.Lines();
  QDir::setCurrent(previous);
  EXPECT_TRUE(PresetFiles::PresetsFolderPath.isEmpty());
  EXPECT_EQ(Preset(0).OSCReceivePort, 7000);
  EXPECT_FALSE(QFile::exists(cwd.filePath(PresetFiles::PresetFileName(1))));
  EXPECT_EQ(lines.size(), 2);
}

}  // namespace
