#include "CapturedStdout.h"
#include "InMemoryCredentialStore.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "RecordingAlerts.h"
#include "ScriptedPresetFileUi.h"
#include "TemporaryHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A private home with its data folder, the twenty presets, an in-memory credential store,
// scripted panels and recorded alerts.
class PresetFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    CredentialStore::SetCurrent(&store);
    PresetFiles::SetUi(&ui);
    PresetFiles::PresetsFolderPath.clear();
    PresetFiles::PresetsFolderURL.clear();
    Presets::lsPresets().clear();
  }
  void TearDown() override {
    Presets::lsPresets().clear();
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
  EXPECT_EQ(Preset(1).RawXML, QString::fromUtf8(ReadAll(other)));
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

TEST_F(PresetFilesTest, UnreadableFilesLeaveThePresetsDefaults) {
  PresetFiles::CreatePresetsFolder();
  WriteAll(OwnFile(0), "<Preset");
  WriteAll(OwnFile(1), "");
  StartUp();
  EXPECT_TRUE(Stop(Preset(0))->OSCPath().isEmpty());
  EXPECT_TRUE(Preset(0).RawXML.isEmpty());
  EXPECT_EQ(ReadAll(OwnFile(0)), "<Preset");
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
