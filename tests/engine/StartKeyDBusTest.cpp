// A Start key that shows a folder, against a file manager on a private session bus
// (tests/support/with-private-bus) that takes every call and never replies, as a hung one would.

#include "DesktopWorkspace.h"
#include "EngineFixture.h"
#include "RecordingAlerts.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace {

using namespace Qt::StringLiterals;

// SetUp can claim this name only while no other process on the bus owns it, as a desktop's real
// file manager might.
const QString kService = u"org.freedesktop.FileManager1"_s;

class SilentFileManager final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    calls << message.member() + u' ' + message.arguments().value(0).toStringList().join(u',');
    // Returning false would make QtDBus send an error reply, and the caller would then have its
    // answer.
    return true;  // taken, and never answered
  }
  QStringList calls;
};

class StartKeyDBusTest : public EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
        << "run on a private session bus: tests/support/with-private-bus";
    EngineFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    // The object goes up before the name, so whoever sees the name can already reach the path.
    ASSERT_TRUE(own.registerVirtualObject(u"/org/freedesktop/FileManager1"_s, &fileManager));
    ASSERT_TRUE(own.registerService(kService));
    key = Key(kTransport, kPlay, Type::Knob);
    key->SetOperatingMode(Mode::Start);
  }
  void TearDown() override {
    own.unregisterService(kService);
    own.unregisterObject(u"/org/freedesktop/FileManager1"_s);
    // connectToBus hands back an existing connection of the same name, so this one is dropped for
    // the next test to get a fresh one.
    QDBusConnection::disconnectFromBus(own.name());
    EngineFixture::TearDown();
  }

  void Press() {
    Dispatch(MidiMessageType::noteOn, 0, 0, kPlay, 2);
    Dispatch(MidiMessageType::noteOn, 0, 0, kPlay, 0);
  }
  static QString Url(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  }

  static constexpr int kPlay = 76;
  QDBusConnection own =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"pontrel-test-file-manager"_s);
  SilentFileManager fileManager;
  QTemporaryDir folder;
  RecordingAlerts alerts;
  KeyElementPontrelPtr key;
};

TEST_F(StartKeyDBusTest, AFileManagerThatNeverRepliesHoldsUpNothing) {
  key->SetStartProgramPath(folder.path());
  Press();
  ASSERT_TRUE(WaitFor([&] { return !fileManager.calls.isEmpty(); }));
  EXPECT_EQ(fileManager.calls, QStringList{u"ShowFolders "_s + Url(folder.path())});
  // An alert could still be waiting in the event loop; without this turn the empty list would
  // prove little.
  DrainEvents();
  EXPECT_TRUE(alerts.Lines.isEmpty()) << "the file manager took it";

  // A file is selected in its folder; the answer comes from the event loop, not the call.
  const QString file = QDir(folder.path()).filePath(u"notes.txt"_s);
  QFile(file).open(QIODevice::WriteOnly);
  DesktopWorkspace workspace;
  std::optional<bool> taken;
  workspace.RevealPath(file, nullptr, [&](bool t) { taken = t; });
  EXPECT_FALSE(taken.has_value());
  ASSERT_TRUE(WaitFor([&] { return taken.has_value(); }));
  // True although the file manager stays silent: a missing reply is not counted as a refusal.
  EXPECT_TRUE(*taken);
  // The key press left its entry at index 0, so this call adds the second.
  ASSERT_TRUE(WaitFor([&] { return fileManager.calls.size() == 2; }));
  EXPECT_EQ(fileManager.calls.at(1), u"ShowItems "_s + Url(file));
}

TEST_F(StartKeyDBusTest, WithNoFileManagerAndNothingToOpenTheFolderTheKeyAlerts) {
  own.unregisterService(kService);
  // Neither gio nor xdg-open can be found: nothing would show the folder.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  key->SetStartProgramPath(folder.path());
  Press();
  const bool alerted = WaitFor([&] { return !alerts.Lines.isEmpty(); });
  // Put back before the assertion, which on failure leaves the test at once and would pass the
  // changed PATH on to later tests in this process.
  qputenv("PATH", path);
  ASSERT_TRUE(alerted);
  EXPECT_EQ(alerts.Lines,
            QStringList{u"Error | Can't start this. Please make sure it exists. | OK"_s});
  EXPECT_TRUE(fileManager.calls.isEmpty());
}

}  // namespace
