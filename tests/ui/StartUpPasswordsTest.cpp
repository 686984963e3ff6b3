// The MQTT passwords against the desktop's real credential store, run on a private session bus
// with an unlocked GNOME Keyring (tests/support/with-secret-service): a start-up as main() does it
// gives each preset its stored password, the preset's MQTT start logs in with it at a broker that
// wants it, and a reset or an import keeps memory and store saying the same.

#include "AppDelegate.h"
#include "CredentialStore.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "PontrelEngine.h"
#include "PresetElement.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "ScriptedPresetFileUi.h"
#include "ShellEnvironment.h"
#include "UserDefaults.h"
#include "WaitFor.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("pass wörd 5");

class StartUpPasswordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment installs a store in memory; these tests use the desktop's.
    CredentialStore::SetCurrent(nullptr);
    QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
    PresetFiles::SetUi(&ui);
  }
  void TearDown() override {
    PresetFiles::SetUi(nullptr);
    // The endpoint outlives the test; its connection must not outlive the registry of
    // connections, which ends before the endpoint at exit.
    MQTT::Instance().brokerConnection.reset();
  }

  static void WriteFile(const QString& path, const PresetElementPontrel& preset) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((PresetXML::kDeclaration + PresetXML::Write(preset)).toUtf8());
    ASSERT_TRUE(file.commit());
  }

  static QString Stored(int id) {
    QString secret;
    const auto result = CredentialStore::Current().Read(PresetPasswords::Key(id), secret);
    return result == CredentialStore::Result::Ok ? secret : QStringLiteral("<nothing stored>");
  }

  ShellEnvironment env;
  ScriptedPresetFileUi ui;
};

TEST_F(StartUpPasswordsTest, AStoredPasswordComesBackAtStartUpAndTheBrokerTakesIt) {
  MosquittoBroker broker(QStringLiteral("ann"), kPassword);
  ASSERT_TRUE(broker.Start());
  PresetElementPontrel fifth;
  fifth.OSCEnabled = false;
  fifth.MQTTEnabled = true;
  fifth.MQTTUser = QStringLiteral("ann");
  fifth.MQTTPort = broker.Port();
  WriteFile(env.PresetFile(4), fifth);
  // What an earlier run stored.
  ASSERT_EQ(CredentialStore::Current().Write(PresetPasswords::Key(4), kPassword),
            CredentialStore::Result::Ok);

  AppDelegate delegate;
  ASSERT_EQ(Presets::lsPresets().size(), 20u);
  PresetElementPontrel& preset = *Presets::lsPresets()[4];
  EXPECT_EQ(preset.MQTTPassword, kPassword);
  EXPECT_TRUE(Presets::lsPresets()[3]->MQTTPassword.isEmpty());

  // The surface switches to the preset: its MQTT start logs in.
  PontrelEngine engine(nullptr);
  PresetElement surfacePreset;
  surfacePreset.SetID(4);
  engine.ActivatePreset(surfacePreset);
  EXPECT_TRUE(WaitFor([] { return MQTT::IsConnected; }));
}

TEST_F(StartUpPasswordsTest, ResetAndImportKeepTheStoredPassword) {
  AppDelegate delegate;
  PresetElementPontrel& preset = *Presets::lsPresets()[6];
  PresetPasswords::Set(preset, kPassword);

  preset.ResetToDefaults();
  EXPECT_EQ(preset.MQTTPassword, kPassword);
  EXPECT_EQ(Stored(6), kPassword);

  // A file without a password keeps the one there is; a file with one replaces it in both.
  const QString imported = QDir(env.PresetsFolder()).filePath(QStringLiteral("../in.qPonPres"));
  PresetElementPontrel other;
  other.MQTTUser = QStringLiteral("bob");
  WriteFile(imported, other);
  ui.openAnswers = {imported};
  PresetFiles::LoadPresetXML(6, false);
  EXPECT_EQ(preset.MQTTUser, "bob");
  EXPECT_EQ(preset.MQTTPassword, kPassword);
  EXPECT_EQ(Stored(6), kPassword);

  QFile file(imported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray withPassword = file.readAll();
  file.close();
  withPassword.replace("MQTTUser=", "MQTTPassword=\"new one\" MQTTUser=");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(withPassword);
  file.close();
  ui.openAnswers = {imported};
  PresetFiles::LoadPresetXML(6, false);
  EXPECT_EQ(preset.MQTTPassword, "new one");
  EXPECT_EQ(Stored(6), "new one");
  EXPECT_TRUE(ui.errors.isEmpty());
}

}  // namespace
