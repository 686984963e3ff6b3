// The three-second workstation scan against a fake list of running programs: which entry
// matches, when Pontrel mode switches, and which preset the surface is asked for.

#include "DialogWindow.h"
#include "DoWhenNoPresetIsActive.h"
#include "ShellSurfaceTest.h"
#include "UserDefaults.h"
#include "WinOptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

class WorkstationScanTest : public ShellSurfaceTest {
 protected:
  void SetUp() override {
    ShellSurfaceTest::SetUp();
    // The fake reads running at each call, so a test changes the programs simply by assigning to
    // it. Counting the calls lets a test prove that a tick did not even look.
    delegate->runningApplications = [this] {
      ++scans;
      std::vector<RunningApplication> apps;
      // Gives each program its own process ID, 100 for the first, 101 for the next.
      qint64 pid = 100;
      for (const auto& name : running)
        apps.push_back({pid++, name});
      return apps;
    };
  }

  void Settings(bool autoSwitch, DoWhenNoPresetIsActive choice, int fallbackPreset = 0) {
    QSettings settings;
    settings.setValue(UserDefaults::AutomaticallySwitchPresets, autoSwitch);
    settings.setValue(UserDefaults::WhenNoDAWIsActiveDo, static_cast<int>(choice));
    settings.setValue(UserDefaults::WhenNoDAWIsActivePreset, fallbackPreset);
    // The tick goes by the switch held in memory, so storing the value alone would not turn the
    // scan on or off.
    delegate->SetAutomaticallySwitchPresets(autoSwitch);
  }

  void List(const std::vector<std::pair<int, QString>>& entries) {
    // The list is shared by the whole program, so it is replaced, not added to. A preset of -1
    // stands for an entry without one.
    lsDAWProcesses().clear();
    for (const auto& [preset, name] : entries) {
      auto entry = std::make_shared<ProcessProgramElement>();
      entry->PresetID = preset;
      entry->ProcessName = name;
      lsDAWProcesses().push_back(entry);
    }
  }

  // Runs one scan at once, whether or not the timer is active.
  void Tick() { delegate->DtCheckForPrograms_Tick(); }

  // An entry without a value is a running program whose name is not known; the scan has to pass
  // over it.
  std::vector<std::optional<QString>> running;
  int scans = 0;
};

TEST_F(WorkstationScanTest, TheFirstEntryInListOrderMatchesTheFirstRunningProgram) {
  struct Case {
    std::vector<QString> entries;
    std::vector<std::optional<QString>> running;
    QString remembered;
  };
  // An entry matches when its name, without ".exe", is contained in the running name, and the
  // running name is what gets remembered. List order comes before running order: with Live before
  // Logic, "Live 12" wins although "Logic Pro" runs first. Within one entry the first running
  // program wins, hence "Ableton Live 11". "CUBASE.EXE" keeps its ending, and "Cubase 13" does not
  // contain that.
  const Case cases[] = {
      {{"Cubase.exe"}, {"Cubase 13"}, "Cubase 13"},
      // ".exe" goes only in that spelling; the comparison itself ignores case.
      {{"CUBASE.EXE"}, {"Cubase 13"}, ""},
      {{"cubase"}, {"Cubase 13"}, "Cubase 13"},
      {{"Cubase.exe"}, {"Cubase13.exe"}, "Cubase13.exe"},
      {{"Live", "Logic"}, {"Logic Pro", "Live 12"}, "Live 12"},
      {{"Live"}, {"Ableton Live 11", "Live 12"}, "Ableton Live 11"},
      {{"", "reaper"}, {"REAPER"}, "REAPER"},
      // A name that is empty once ".exe" is gone is contained in nothing.
      {{".exe"}, {"wine.exe"}, ""},
      {{"bitwig"}, {std::nullopt, "bitwig-studio"}, "bitwig-studio"},
      {{"Ardour"}, {"reaper"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, QString>> entries;
    for (const QString& name : c.entries)
      entries.emplace_back(-1, name);
    List(entries);
    running = c.running;
    // What the last case left must not decide this one: a remembered program that still runs would
    // keep its place.
    delegate->currentlyActiveProcess.clear();
    delegate->actionNoPresetDone = true;
    // Starting from off, the mode can only be on below if this tick found a match.
    SetIsPontrelActive(false);
    Settings(true, DoWhenNoPresetIsActive::Deactivate);
    Tick();
    EXPECT_EQ(delegate->currentlyActiveProcess, c.remembered) << c.entries.front().toStdString();
    EXPECT_EQ(IsPontrelActive(), !c.remembered.isEmpty()) << c.entries.front().toStdString();
  }
}

TEST_F(WorkstationScanTest, OffOrChoiceNothingLooksAtNothing) {
  List({{-1, "Live"}});
  running = {"Live 12"};
  Settings(false, DoWhenNoPresetIsActive::Deactivate);
  Tick();
  Settings(true, DoWhenNoPresetIsActive::Nothing);
  Tick();
  // Live 12 would match the entry, so a count of 0 shows that both ticks stopped before asking for
  // the running programs.
  EXPECT_EQ(scans, 0);
  EXPECT_FALSE(IsPontrelActive());
  EXPECT_TRUE(delegate->currentlyActiveProcess.isEmpty());
}

// The switch lives in memory from start-up on and changes as the options window saves it; while
// it is off the scan's timer rests.
TEST_F(WorkstationScanTest, TheScanRestsWhileTheSwitchIsOffAndFollowsTheOptionsWindow) {
  Settings(false, DoWhenNoPresetIsActive::Deactivate);
  List({{-1, "Live"}});
  running = {"Live 12"};
  const auto saveOptions = [](bool autoSwitch) {
    QPointer<WinOptions> options = new WinOptions;
    options->show();
    Outlet<QCheckBox>(options, "ChkAutoSwitchPresets")->setChecked(autoSwitch);
    Outlet<QPushButton>(options, "BtnSave")->click();
    SettleWindows();
    // The pointer turns null if closing deletes the window; a window that is merely hidden counts
    // as closed too.
    EXPECT_TRUE(options.isNull() || !options->isVisible());
  };
  // A fresh user: off by default.
  EXPECT_FALSE(delegate->AutomaticallySwitchPresets());
  EXPECT_FALSE(delegate->dtCheckForPrograms->isActive());

  saveOptions(true);
  EXPECT_TRUE(delegate->AutomaticallySwitchPresets());
  EXPECT_TRUE(delegate->dtCheckForPrograms->isActive());
  EXPECT_EQ(delegate->dtCheckForPrograms->interval(), AppDelegate::kScanIntervalMs);
  // The settings are not read again at each tick.
  QSettings().setValue(UserDefaults::AutomaticallySwitchPresets, false);
  Tick();
  EXPECT_EQ(scans, 1);
  EXPECT_TRUE(IsPontrelActive());

  saveOptions(false);
  EXPECT_FALSE(delegate->dtCheckForPrograms->isActive());
  // The tick checks the switch itself, so even a direct call with the timer at rest scans nothing.
  Tick();
  EXPECT_EQ(scans, 1);
}

TEST_F(WorkstationScanTest, DeactivateSwitchesOnWithTheWorkstationAndOffOnceAfterIt) {
  Settings(true, DoWhenNoPresetIsActive::Deactivate);
  List({{-1, "Live"}});
  running = {"Live 12"};
  Tick();
  EXPECT_TRUE(IsPontrelActive());
  EXPECT_EQ(delegate->currentlyActiveProcess, QStringLiteral("Live 12"));

  // The remembered program is gone. One tick forgets its name, switches the mode off and sets the
  // flag that keeps later scans from doing it again.
  running = {};
  Tick();
  EXPECT_FALSE(IsPontrelActive());
  EXPECT_TRUE(delegate->currentlyActiveProcess.isEmpty());
  EXPECT_TRUE(delegate->actionNoPresetDone);

  // Once per absence: the user's own switch stays.
  SetIsPontrelActive(true);
  Tick();
  Tick();
  EXPECT_TRUE(IsPontrelActive());
}

TEST_F(WorkstationScanTest, TheUsersSwitchStaysOffWhileTheWorkstationRuns) {
  Settings(true, DoWhenNoPresetIsActive::Deactivate);
  List({{-1, "Live"}});
  running = {"Live 12"};
  Tick();
  ASSERT_TRUE(IsPontrelActive());
  // The mode is switched on only at the moment a program is found. While that program stays
  // remembered, further ticks leave the mode as the user set it.
  SetIsPontrelActive(false);
  Tick();
  Tick();
  EXPECT_FALSE(IsPontrelActive());
}

TEST_F(WorkstationScanTest, EmptyListStopsButTheDefaultListRunsTheNoWorkstationAction) {
  Settings(true, DoWhenNoPresetIsActive::Deactivate);
  SetIsPontrelActive(true);
  // With no entries the tick ends before the no-workstation action, so the mode stays on and the
  // action is not marked as done.
  lsDAWProcesses().clear();
  Tick();
  EXPECT_TRUE(IsPontrelActive());
  EXPECT_FALSE(delegate->actionNoPresetDone);

  // What start-up loads when nothing is stored: one entry without a name.
  lsDAWProcesses() = LoadDAWList();
  Tick();
  EXPECT_FALSE(IsPontrelActive());
}

TEST_F(WorkstationScanTest, ARememberedWorkstationKeepsItsPlaceUntilItEnds) {
  Settings(true, DoWhenNoPresetIsActive::Deactivate);
  List({{-1, "Live"}, {-1, "Logic"}});
  running = {"Logic Pro"};
  Tick();
  EXPECT_EQ(delegate->currentlyActiveProcess, QStringLiteral("Logic Pro"));

  // Live stands first in the list, yet it is not looked for while the remembered Logic Pro still
  // runs.
  running = {"Logic Pro", "Live 12"};
  Tick();
  EXPECT_EQ(delegate->currentlyActiveProcess, QStringLiteral("Logic Pro"));

  // Its end runs the no-workstation action, and the same scan finds the other one.
  running = {"Live 12"};
  Tick();
  EXPECT_EQ(delegate->currentlyActiveProcess, QStringLiteral("Live 12"));
  EXPECT_TRUE(IsPontrelActive());
  // After the new match the action counts as not done, so it is due again when Live 12 ends.
  EXPECT_FALSE(delegate->actionNoPresetDone);
}

TEST_F(WorkstationScanTest, SelectPresetSwitchesTheSurfaceToTheEntrysAndThenTheFallbackPreset) {
  firmware->SetStatus({.defaultPreset = 0, .activePreset = 0, .layer = 1, .mode = 3});
  Connect();
  Settings(true, DoWhenNoPresetIsActive::SelectPreset, 3);
  List({{-1, "Reaper"}, {5, "Bitwig"}});
  // Each call returns the switches recorded since the last one and empties the record. This one
  // drops whatever connecting may have left.
  PresetSwitches();

  running = {"bitwig-studio"};
  Tick();
  EXPECT_EQ(PresetSwitches(), std::vector<int>{5});
  EXPECT_TRUE(IsPontrelActive());
  // The command is on record at once, but the device shows the new preset only after events have
  // run. The next step has to start from preset 5.
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset()->ID() == 5; }));

  // The workstation ends: the fallback preset, once.
  running = {};
  Tick();
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset()->ID() == 3; }));
  // A second scan with nothing running must not ask again, so exactly one 3 is on record.
  Tick();
  EXPECT_EQ(PresetSwitches(), std::vector<int>{3});
  // Unlike Deactivate, this choice leaves the mode on when the workstation ends.
  EXPECT_TRUE(IsPontrelActive());

  // An entry without a preset switches Pontrel mode on and selects nothing.
  SetIsPontrelActive(false);
  running = {"reaper"};
  Tick();
  EXPECT_TRUE(IsPontrelActive());
  EXPECT_TRUE(PresetSwitches().empty());
}

TEST_F(WorkstationScanTest, NoCommandForThePresetAlreadyActiveNorWithChoiceDeactivate) {
  // The surface starts on preset 3, which is both the entry's preset and the fallback, so neither
  // the start nor the end of Live 12 needs a command.
  firmware->SetStatus({.defaultPreset = 3, .activePreset = 3, .layer = 1, .mode = 3});
  Connect();
  PresetSwitches();
  Settings(true, DoWhenNoPresetIsActive::SelectPreset, 3);
  List({{3, "Live"}});
  running = {"Live 12"};
  Tick();
  running = {};
  Tick();
  EXPECT_TRUE(PresetSwitches().empty());

  Settings(true, DoWhenNoPresetIsActive::Deactivate);
  // The entry's preset 7 differs from the active 3, so only the choice Deactivate can keep it from
  // being sent.
  List({{7, "Live"}});
  running = {"Live 12"};
  Tick();
  EXPECT_TRUE(IsPontrelActive());

  // An entry's ID or a fallback index out of the surface's range is never sent.
  AppDelegate::SelectPresetOnDevice(256);
  AppDelegate::SelectPresetOnDevice(-1);
  EXPECT_TRUE(PresetSwitches().empty());
  // 255 is the highest ID that is sent; 256 and -1 above fall just outside the range on either
  // side.
  AppDelegate::SelectPresetOnDevice(255);
  EXPECT_EQ(PresetSwitches(), std::vector<int>{255});
}

TEST_F(WorkstationScanTest, WithoutAConnectedSurfaceItSwitchesModeAndSelectsNothing) {
  Shared::CurrentDevice = device.get();  // attached, never connected
  Settings(true, DoWhenNoPresetIsActive::SelectPreset, 3);
  List({{5, "Live"}});
  running = {"Live 12"};
  Tick();
  // The mode and the remembered name do not depend on the surface; only the entry's preset 5 is
  // dropped.
  EXPECT_TRUE(IsPontrelActive());
  EXPECT_EQ(delegate->currentlyActiveProcess, QStringLiteral("Live 12"));
  EXPECT_TRUE(PresetSwitches().empty());
}

}  // namespace
