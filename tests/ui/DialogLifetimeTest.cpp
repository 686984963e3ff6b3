// Dialogs that go while something they started is still to answer: the credential store, or
// their own alert. A surface preset switch closes the page's dialog at any moment. Real message
// boxes, as the application shows them.

#include "CellViewMainTable.h"
#include "CredentialStore.h"
#include "DialogWindow.h"
#include "MainPageFixture.h"
#include "PresetPasswords.h"
#include "WidgetsAlerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A store that answers a write only when the test says, as a keyring that asks to be unlocked
// answers once the user has typed.
class HeldCredentialStore final : public CredentialStore {
 public:
  Result Read(const QString&, QString&) override { return Result::NotFound; }
  void Write(const QString& key, const QString& secret, const QObject*, Done done) override {
    secrets.insert(key, secret);
    held_.push_back(std::move(done));
  }
  void Remove(const QString& key, const QObject*, Done done) override {
    secrets.remove(key);
    held_.push_back(std::move(done));
  }
  void AnswerAll() {
    for (const Done& done : std::exchange(held_, {})) {
      if (done) done(Result::Ok);
    }
  }

  QHash<QString, QString> secrets;

 private:
  std::vector<Done> held_;
};

QMessageBox* OpenAlert() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

int AlertsLeft() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    n += qobject_cast<QMessageBox*>(w) != nullptr ? 1 : 0;
  return n;
}

class DialogLifetimeTest : public MainPageFixture {
 protected:
  void SetUp() override {
    MainPageFixture::SetUp();
    Alerts::SetCurrent(&widgets);
    ShowMain();
    Connect();
    SwitchSurfacePreset();
    ASSERT_TRUE(WaitFor([] { return Presets::CurrentPreset() != nullptr; }));
  }
  void TearDown() override {
    Alerts::SetCurrent(nullptr);
    CredentialStore::SetCurrent(&store);
    MainPageFixture::TearDown();
  }

  // What a preset switch on the surface does.
  void SwitchSurfacePreset() {
    auto status = firmware->GetStatus();
    // The Pontrel host follows the surface's default preset.
    status.defaultPreset = status.activePreset = status.defaultPreset == 5 ? 6 : 5;
    firmware->SetStatus(status);
    firmware->SendStatus(*sim);
  }

  WidgetsAlerts widgets;
};

// The store answers after the window has gone: what was saved stays, in the store and the preset.
TEST_F(DialogLifetimeTest, ASavedPasswordSurvivesTheWindowGoingBeforeTheStoreAnswers) {
  HeldCredentialStore held;
  CredentialStore::SetCurrent(&held);
  const auto preset = Presets::CurrentPreset();
  page->BtnConnectionsClick();
  QPointer<QWidget> window = page->currentDialog();
  ASSERT_TRUE(window);
  ::Outlet<QLineEdit>(window.data(), "TxBMQTTPw")->setText(QStringLiteral("new secret"));
  ::Outlet<QLineEdit>(window.data(), "TxBMQTTUser")->setText(QStringLiteral("mixer"));

  ::Outlet<QPushButton>(window.data(), "BtnSave")->click();
  ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
  SettleWindows();
  held.AnswerAll();
  DrainEvents();
  EXPECT_EQ(held.secrets.value(PresetPasswords::Key(preset->ID)), QStringLiteral("new secret"));
  EXPECT_EQ(preset->MQTTPassword, QStringLiteral("new secret"));
  EXPECT_EQ(preset->MQTTUser, QStringLiteral("mixer")) << "stored together with the password";
  EXPECT_EQ(AlertsLeft(), 0);
}

TEST_F(DialogLifetimeTest, ThePageClosingAWindowWhileItsAlertIsUpLeavesNoAlert) {
  const KeyElementPontrelPtr key = Presets::CurrentPreset()->KeysTransport.at(1);
  key->SetOperatingMode(KeyElementOperatingMode::OSC);
  key->ElementType = KeyElementType::Fader;
  const struct {
    const char* name;
    std::function<void()> open;
    const char* field;
    QString text;
    QString alert;
  } cases[] = {
      {"connections", [&] { page->BtnConnectionsClick(); }, "TxBOSCReceivePort", "80",
       "Error! Invalid receive port."},
      {"element options",
       [&] {
         CellViewMainTable::EditedKey = key;
         page->ShowElementOptions();
       },
       "CobValueMin", "abc", "Error! Invalid value settings. Please make sure it is a number."},
  };
  for (const auto& c : cases) {
    c.open();
    QPointer<QWidget> window = page->currentDialog();
    ASSERT_TRUE(window) << c.name;
    if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(c.field))) {
      edit->setText(c.text);
    } else {
      ::Outlet<QComboBox>(window.data(), c.field)->setCurrentText(c.text);
    }
    if (auto* osc = window->findChild<QCheckBox*>(QStringLiteral("ChkOSCEnabled")))
      osc->setChecked(true);
    ::Outlet<QPushButton>(window.data(), "BtnSave")->click();
    ASSERT_TRUE(WaitFor([] { return OpenAlert() != nullptr; })) << c.name;
    EXPECT_EQ(OpenAlert()->informativeText(), c.alert) << c.name;
    EXPECT_EQ(OpenAlert()->parentWidget(), window.data()) << c.name;

    SwitchSurfacePreset();
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); })) << c.name;
    SettleWindows();
    EXPECT_EQ(AlertsLeft(), 0) << c.name;
  }
}

}  // namespace
