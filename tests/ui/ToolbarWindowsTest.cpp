// The toolbar's windows and the key table's options windows asked for again after the user
// minimised them or put them away.

#include "CellViewMainTable.h"
#include "KeyTableView.h"
#include "MainPageFixture.h"
#include "WinElementOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ToolbarWindowsTest : public MainPageFixture {
 protected:
  // Fader 1 and Fader 2 as two rows of the key table, both sending OSC.
  KeyElementList ShowFaders() {
    KeyElementList faders;
    for (int n = 1; n <= 2; ++n) {
      auto fader = std::make_shared<KeyElementPontrel>();
      fader->ReadableName = QStringLiteral("Fader %1").arg(n);
      fader->ElementType = KeyElementType::Fader;
      fader->SetOperatingMode(KeyElementOperatingMode::OSC);
      fader->SetOSCPath(QStringLiteral("/fader/%1").arg(n));
      faders.push_back(fader);
    }
    page->ShowTableKeys(faders);
    page->SelectTableContent(0);
    DrainEvents();
    return faders;
  }
  // The options button of the row, as the user clicks it.
  void PressOptionsOf(int row) {
    auto* cell =
        qobject_cast<CellViewMainTable*>(Outlet<KeyTableView>("tableMain")->ViewAtRow(row));
    ASSERT_NE(cell, nullptr) << row;
    QTest::mouseClick(cell->findChild<QPushButton*>(QStringLiteral("BtnOptionsOSC")),
                      Qt::LeftButton);
    DrainEvents();
  }
};

// Each press brings its window back in front of the others, ready for the keyboard: the monitor
// and the open dialog are the ones left, the others new.
TEST_F(ToolbarWindowsTest, AMinimisedWindowComesBackWhenItsButtonIsPressedAgain) {
  const struct {
    const char* button;
    std::function<QWidget*()> window;
  } cases[] = {
      {"BtnMonitor", [this] { return page->winMonitor.data(); }},
      {"BtnConnections", [this] { return page->winConnections.data(); }},
      {"BtnMisc", [this] { return page->winMisc.data(); }},
      {"BtnDisplay", [this] { return page->winDisplay.data(); }},
      {"BtnOptions", [this] { return page->winOptions.data(); }},
  };
  // The connections window closes itself without a preset to show.
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = Outlet<QPushButton>(c.button);
    button->click();
    DrainEvents();
    QPointer<QWidget> window = c.window();
    ASSERT_TRUE(window && window->isVisible());
    window->showMinimized();
    DrainEvents();
    ASSERT_TRUE(window->isMinimized());

    button->click();
    DrainEvents();
    window = c.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    // The one dialog goes before the next button's; the monitor and options windows stay.
    page->CloseCurrentDialog();
    DrainEvents();
  }
}

// Every row's options window names no control: with Fader 1's put away, Fader 2's button must not
// bring it back for Fader 2's values, and a Save in whatever window stands in front leaves
// Fader 1 as it was.
TEST_F(ToolbarWindowsTest, AnotherControlsOptionsButtonNeverBringsBackTheFirstControlsWindow) {
  ShowMain();
  const KeyElementList faders = ShowFaders();
  const KeyElementPontrelPtr fader1 = faders[0];
  const double max1 = fader1->ValueMax;
  const QString receive1 = fader1->OSCPathReceive();

  PressOptionsOf(0);
  const QPointer<WinElementOptions> first = dynamic_cast<WinElementOptions*>(page->currentDialog());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->CurrentElement, fader1);
  QTest::keyClicks(first->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress")), "/one");
  first->showMinimized();
  DrainEvents();

  PressOptionsOf(1);
  // The user types Fader 2's values into the window in front, if any, and saves.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* front = dynamic_cast<WinElementOptions*>(top);
    if (front == nullptr || !front->isVisible() || front->isMinimized()) continue;
    auto* address = front->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress"));
    address->clear();
    QTest::keyClicks(address, "/two/in");
    front->findChild<QComboBox*>(QStringLiteral("CobValueMax"))->setCurrentText("100");
    QTest::mouseClick(front->findChild<QPushButton*>(QStringLiteral("BtnSave")), Qt::LeftButton);
    DrainEvents();
  }
  EXPECT_EQ(fader1->OSCPathReceive(), receive1);
  EXPECT_EQ(fader1->ValueMax, max1);

  // Its own button brings Fader 1's window back, with what was typed into it.
  ASSERT_TRUE(first);
  PressOptionsOf(0);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(page->currentDialog(), first.data());
  EXPECT_TRUE(
      first->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress"))->text().endsWith("/one"));
}

}  // namespace
