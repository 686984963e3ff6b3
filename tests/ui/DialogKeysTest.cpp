// The keys of the toolbar's windows, as a user presses them into the window with the focus in a
// field: Escape closes each window without saving, Enter saves where Save is the default button.

#include "CellViewMainTable.h"
#include "DialogWindow.h"
#include "MainPageFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class DialogKeysTest : public MainPageFixture {
 protected:
  void SetUp() override {
    MainPageFixture::SetUp();
    ShowMain();
    Connect();
    auto status = firmware->GetStatus();
    status.defaultPreset = status.activePreset = 4;
    firmware->SetStatus(status);
    firmware->SendStatus(*sim);
    ASSERT_TRUE(WaitFor([] { return Presets::CurrentPreset() != nullptr; }));
  }

  // Opens the window and puts the focus into a field of it, or on the window itself.
  QPointer<QWidget> Open(const std::function<void()>& open, const char* field) {
    open();
    QPointer<QWidget> window =
        page->currentDialog() ? page->currentDialog() : page->winOptions.data();
    if (!window) return window;
    window->activateWindow();
    QWidget* focus = field != nullptr ? ::Outlet<QWidget>(window.data(), field) : window.data();
    focus->setFocus();
    WaitFor([&] { return window && QApplication::focusWidget() == focus; });
    return window;
  }
};

TEST_F(DialogKeysTest, EscapeClosesEveryWindowAndEnterSavesTheConnections) {
  const auto key = Presets::CurrentPreset()->KeysTransport.at(1);
  const struct {
    const char* name;
    std::function<void()> open;
    const char* field;
  } windows[] = {
      {"connections", [&] { page->BtnConnectionsClick(); }, "TxBMQTTUser"},
      {"display", [&] { page->BtnDisplayClick(); }, nullptr},
      {"misc", [&] { page->BtnMiscClick(); }, nullptr},
      {"options", [&] { page->BtnOptionsClick(); }, nullptr},
      {"element options",
       [&] {
         CellViewMainTable::EditedKey = key;
         page->ShowElementOptions();
       },
       nullptr},
  };
  const auto preset = Presets::CurrentPreset();
  for (const auto& w : windows) {
    QPointer<QWidget> window = Open(w.open, w.field);
    ASSERT_TRUE(window) << w.name;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << w.name;
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->setText(QStringLiteral("escaped"));
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return window.isNull() || window->isHidden(); })) << w.name;
    SettleWindows();
  }
  EXPECT_NE(preset->MQTTUser, QStringLiteral("escaped")) << "Escape saves nothing";

  // Enter in a field saves what the window holds.
  QPointer<QWidget> window = Open([&] { page->BtnConnectionsClick(); }, "TxBMQTTUser");
  ASSERT_TRUE(window);
  auto* user = ::Outlet<QLineEdit>(window.data(), "TxBMQTTUser");
  user->setText(QStringLiteral("mixer"));
  QTest::keyClick(user, Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return preset->MQTTUser == QStringLiteral("mixer"); }));
  EXPECT_TRUE(WaitFor([&] { return window.isNull() || window->isHidden(); }))
      << "saved with MQTT off, the window closes";
}

}  // namespace
