// The tray menu, driven without a tray: its items, shortcuts, and what the refresh shows with the
// simulated surface connected and not.

#include "IsPontrelActive.h"
#include "Screenshot.h"
#include "ShellSurfaceTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// Pops up the delegate's status menu without a tray, reads its actions by position and triggers
// them. The tests set the state of the simulated surface or of Pontrel mode first, then open the
// menu, because texts, enabled states and check marks are compared as of the last opening. Results
// of a trigger are read on the other side: in the preset switches and frames sent, or in the mode
// itself. A state change therefore needs a new Open() before the menu is looked at again.
class StatusMenuTest : public ShellSurfaceTest {
 protected:
  // Opening the menu is what refreshes it.
  void Open() {
    QMenu* menu = delegate->StatusMenu();
    menu->popup(QPoint(0, 0));
    // popup() returns at once, so visibility has to be waited for. A failure here leaves only
    // Open(); the calling test goes on.
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  }
  void Close() { delegate->StatusMenu()->hide(); }
  // Counts from 0, so Preset(0) is the item "Preset 1"; at() throws for an index past the end.
  QAction* Preset(int i) const {
    return delegate->menuItemsPresets.at(static_cast<std::size_t>(i));
  }
  // Separators count as items too, which is why the named entries sit at 21, 22, 24 and 25.
  QList<QAction*> Items() const { return delegate->StatusMenu()->actions(); }
};

TEST_F(StatusMenuTest, ItemsShortcutsAndSeparatorsInOrder) {
  const QList<QAction*> items = Items();
  // 20 presets, 2 separators and 4 named items. Fatal, because the indexes below reach 25.
  ASSERT_EQ(items.size(), 26);
  for (int k = 0; k < 20; ++k) {
    // k = 0 gives 1 and k = 9 gives 10 % 10 = 0; k = 10 starts again at 1 and k = 19 ends at 0.
    const QString digit = QString::number((k < 10 ? k + 1 : k - 9) % 10);
    const QString expected =
        (k < 10 ? QStringLiteral("Ctrl+") : QStringLiteral("Ctrl+Alt+")) + digit;
    EXPECT_EQ(items[k]->shortcut().toString(), expected) << k;
    EXPECT_EQ(items[k]->data().toInt(), k);
    EXPECT_EQ(items[k], Preset(k));
  }
  EXPECT_TRUE(items[20]->isSeparator());
  EXPECT_TRUE(items[23]->isSeparator());
  const std::pair<int, const char*> named[] = {
      {21, "Is active"}, {22, "Show"}, {24, "Reset Device"}, {25, "Close"}};
  // Paired with named by position, so both arrays must keep the same order and length.
  const char* keys[] = {"Ctrl+A", "Ctrl+S", "Ctrl+R", "Ctrl+C"};
  for (std::size_t i = 0; i < std::size(named); ++i) {
    EXPECT_EQ(items[named[i].first]->text(), QString::fromUtf8(named[i].second));
    EXPECT_EQ(items[named[i].first]->shortcut().toString(), QString::fromUtf8(keys[i]));
  }
  EXPECT_EQ(items[21], delegate->menuItemIsActive);
  // Ctrl+Alt+0 is the twentieth preset, Ctrl+0 the tenth.
  EXPECT_EQ(Preset(19)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
  EXPECT_EQ(Preset(9)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST_F(StatusMenuTest, WithoutAConnectedSurfaceThePresetsAreDisabledAndUnchecked) {
  Open();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Preset(i)->text(), QStringLiteral("Preset %1").arg(i + 1));
    EXPECT_FALSE(Preset(i)->isEnabled());
    EXPECT_FALSE(Preset(i)->isChecked());
  }
  // The named commands stay enabled without a surface; 23 is left out as a separator.
  for (int i : {21, 22, 24, 25})
    EXPECT_TRUE(Items()[i]->isEnabled());
  Close();

  // Attached but not connected yet: the same.
  Shared::CurrentDevice = device.get();
  Open();
  EXPECT_FALSE(Preset(0)->isEnabled());
  // Qt ignores trigger() on a disabled action, so no switch may go out.
  Preset(0)->trigger();
  delegate->MenuItemResetDev_Click();
  EXPECT_TRUE(PresetSwitches().empty());
  Close();
}

TEST_F(StatusMenuTest, ConnectedItShowsTheSurfacesNamesAndActivePreset) {
  // Preset numbers count from 0 here: 4 is the item "Preset 5".
  firmware->SetStatus({.defaultPreset = 4, .activePreset = 4, .layer = 1, .mode = 3});
  SetSurfacePresetNames({{2, QStringLiteral("Drums and percussion group A")},
                         {0, QStringLiteral("Mix & Master")},
                         // The twentieth user-perceived character is two code units.
                         {7, QString(19, u'a') + QStringLiteral("e\u0301b")}});
  Connect();
  Open();
  // The name is cut after 20 characters, which drops " group A".
  EXPECT_EQ(Preset(2)->text(), QStringLiteral("Preset 3 (Drums and percussion)"));
  // A single & in a menu text would mark a mnemonic, so it is doubled to be shown.
  EXPECT_EQ(Preset(0)->text(), QStringLiteral("Preset 1 (Mix && Master)"));
  // 19 letters and the accented e make 20 characters but 21 code units; cutting at 20 units would
  // lose the accent.
  EXPECT_EQ(Preset(7)->text(), QStringLiteral("Preset 8 (%1e\u0301)").arg(QString(19, u'a')));
  EXPECT_EQ(Preset(3)->text(), QStringLiteral("Preset 4"));
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(Preset(i)->isEnabled()) << i;
    EXPECT_EQ(Preset(i)->isChecked(), i == 4) << i;
  }
  EXPECT_TRUE(SaveScreenshot(delegate->StatusMenu(), QStringLiteral("TrayMenu")));
  Close();

  // Choosing a preset sends the switch, the active one too; the check mark follows the surface.
  PresetSwitches();
  Preset(6)->trigger();
  // Waits until the surface has made the switch, so that the next trigger hits a preset already
  // active.
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset()->ID() == 6; }));
  Preset(6)->trigger();
  EXPECT_EQ(PresetSwitches(), (std::vector<int>{6, 6}));
  Open();
  EXPECT_TRUE(Preset(6)->isChecked());
  EXPECT_FALSE(Preset(4)->isChecked());
  Close();

  // Disconnected again: nothing checked, nothing enabled.
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return device->connectionState() != ConnectionState::connected; }));
  Open();
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(Preset(i)->isEnabled());
    EXPECT_FALSE(Preset(i)->isChecked());
    EXPECT_EQ(Preset(i)->text(), QStringLiteral("Preset %1").arg(i + 1));
  }
  Close();
}

TEST_F(StatusMenuTest, ResetDeviceResetsTheConnectedSurface) {
  // The reset command of this host: [8, '*', 0x0A, 0xB2, 2].
  const QByteArray reset = Bytes({0x08, 0x2A, 0x0A, 0xB2, 0x02});
  auto resets = [&] {
    const auto frames = TakeFrames();
    // Compares only the start of each frame, so bytes after the command don't matter.
    return std::count_if(frames.begin(), frames.end(),
                         [&](const QByteArray& f) { return f.left(reset.size()) == reset; });
  };
  Shared::CurrentDevice = device.get();
  Items()[24]->trigger();
  // The item is enabled even now, yet without a connection it sends no reset.
  EXPECT_EQ(resets(), 0);
  Connect();
  TakeFrames();
  Items()[24]->trigger();
  EXPECT_EQ(resets(), 1);
}

TEST_F(StatusMenuTest, IsActiveInvertsPontrelModeAndTheCheckMarkFollowsAtOpening) {
  Open();
  EXPECT_FALSE(delegate->menuItemIsActive->isChecked());
  Close();
  delegate->menuItemIsActive->trigger();
  EXPECT_TRUE(IsPontrelActive());
  delegate->menuItemIsActive->trigger();
  EXPECT_FALSE(IsPontrelActive());

  // Changes the mode without going through the menu item, so the check mark has to come from the
  // refresh at opening.
  SetIsPontrelActive(true);
  Open();
  EXPECT_TRUE(delegate->menuItemIsActive->isChecked());
  Close();
}

}  // namespace
