// Start-up in a fresh user's folders and in one that ran before, the main window, hiding at the
// first activation, and what quitting saves.

#include "AppDelegate.h"
#include "CannedHttpServer.h"
#include "MainWindowControllerr.h"
#include "PresetXML.h"
#include "Screenshot.h"
#include "ShellEnvironment.h"
#include "SurfaceSimulator.h"
#include "Talvex.h"
#include "UserDefaults.h"
#include "WaitFor.h"
#include "WinHelp.h"
#include "WinUpdateSoftware.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  int PresetFilesOnDisk() const {
    return static_cast<int>(
        QDir(env.PresetsFolder()).entryList({QStringLiteral("*.qPonPres")}, QDir::Files).size());
  }
  void WritePresetFile(int index, const PresetElementPontrel& preset) {
    ASSERT_TRUE(QDir().mkpath(env.PresetsFolder()));
    QSaveFile file(env.PresetFile(index));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((PresetXML::kDeclaration + PresetXML::Write(preset)).toUtf8());
    ASSERT_TRUE(file.commit());
  }

  ShellEnvironment env;
};

// With the main window: its page creates the device on a simulated bus with no surface plugged
// in.
class MainWindowTest : public StartUpTest {
 protected:
  void SetUp() override {
    QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
    bus.InstallAsDefaultTransport();
  }
  void TearDown() override {
    window.reset();
    delegate.reset();
  }
  void Start() {
    delegate = std::make_unique<AppDelegate>();
    window = std::make_unique<MainWindowControllerr>();
    window->show();
  }

  SurfaceSimulator bus;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<MainWindowControllerr> window;
};

TEST_F(StartUpTest, FirstRunCopiesTheDefaultPresetsAndMarksItselfDone) {
  // 4 stands for a value an older version left; anything but 5 is a first run.
  for (const QVariant& stored : {QVariant(), QVariant(4)}) {
    ShellEnvironment fresh;
    QSettings().setValue(UserDefaults::StartMinimized, true);
    if (stored.isValid()) QSettings().setValue(UserDefaults::FirstTimeOpening, stored);
    {
      AppDelegate delegate;
      EXPECT_EQ(QSettings().value(UserDefaults::FirstTimeOpening).toInt(), 5);
      EXPECT_FALSE(QSettings().value(UserDefaults::StartMinimized).toBool());
      EXPECT_EQ(
          QDir(fresh.PresetsFolder()).entryList({QStringLiteral("*.qPonPres")}, QDir::Files).size(),
          20);
      ASSERT_EQ(Presets::lsPresets().size(), 20u);
      for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Presets::lsPresets()[static_cast<std::size_t>(i)]->ID, i);
      EXPECT_FALSE(IsPontrelActive());
    }
  }
}

TEST_F(StartUpTest, LaterRunsLoadTheUsersFilesAndCopyNothing) {
  QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
  QSettings().setValue(UserDefaults::StartMinimized, true);
  PresetElementPontrel third;
  third.OSCReceivePort = 9123;
  third.MQTTIP = QStringLiteral("10.0.0.5");
  WritePresetFile(2, third);

  AppDelegate delegate;
  EXPECT_EQ(PresetFilesOnDisk(), 1);
  EXPECT_TRUE(QSettings().value(UserDefaults::StartMinimized).toBool());
  ASSERT_EQ(Presets::lsPresets().size(), 20u);
  EXPECT_EQ(Presets::lsPresets()[2]->OSCReceivePort, 9123);
  EXPECT_EQ(Presets::lsPresets()[2]->MQTTIP, QStringLiteral("10.0.0.5"));
  EXPECT_EQ(Presets::lsPresets()[1]->OSCReceivePort, PresetElementPontrel().OSCReceivePort);
  // The workstation list of a user who never saved one.
  ASSERT_EQ(lsDAWProcesses().size(), 1u);
  EXPECT_TRUE(lsDAWProcesses()[0]->ProcessName.isEmpty());
}

TEST_F(StartUpTest, TheFirstScanComesThreeSecondsAfterStartUp) {
  QSettings().setValue(UserDefaults::AutomaticallySwitchPresets, true);
  QSettings().setValue(UserDefaults::WhenNoDAWIsActiveDo, 1);
  AppDelegate delegate;
  int scans = 0;
  delegate.runningApplications = [&] {
    ++scans;
    return std::vector<RunningApplication>{};
  };
  ASSERT_TRUE(delegate.dtCheckForPrograms->isActive());
  EXPECT_FALSE(delegate.dtCheckForPrograms->isSingleShot());
  EXPECT_EQ(delegate.dtCheckForPrograms->interval(), 3000);
  QCoreApplication::processEvents();
  EXPECT_EQ(scans, 0);
  // The timer drives the scan itself.
  delegate.dtCheckForPrograms->setInterval(0);
  EXPECT_TRUE(WaitFor([&] { return scans > 0; }));
}

TEST_F(MainWindowTest, ThePageCreatesTheDeviceAndTheWindowRegistersItself) {
  Start();
  EXPECT_EQ(delegate->mainWindowController.data(), window.get());
  ASSERT_NE(Shared::CurrentDevice, nullptr);
  EXPECT_TRUE(Shared::CurrentDevice->IsConnectionStateTimerRunning());
  EXPECT_TRUE(SaveScreenshot(window.get(), QStringLiteral("MainWindow")));
  window.reset();
  EXPECT_EQ(Shared::CurrentDevice, nullptr);
}

// As the application starts: the presets are read once the main window has been on the screen,
// and at the latest before the surface's first watchdog tick when it never shows.
TEST_F(MainWindowTest, ThePresetsAreReadOnceTheWindowIsOnTheScreen) {
  PresetElementPontrel third;
  third.OSCReceivePort = 9123;
  WritePresetFile(2, third);
  delegate = std::make_unique<AppDelegate>(AppDelegate::PresetLoading::AfterFirstWindow);
  EXPECT_TRUE(Presets::lsPresets().empty());
  window = std::make_unique<MainWindowControllerr>();
  window->show();
  delegate->LoadPresetsAfterFirstPaint(window.get());
  EXPECT_TRUE(Presets::lsPresets().empty()) << "not before the window was exposed";
  ASSERT_TRUE(WaitFor([] { return Presets::lsPresets().size() == 20u; }));
  EXPECT_EQ(Presets::lsPresets()[2]->OSCReceivePort, 9123);
  delegate->dtLoadPresets_Tick();
  EXPECT_EQ(Presets::lsPresets().size(), 20u) << "read once";

  // Never shown: the timer reads them, due before the first watchdog tick.
  window.reset();
  delegate.reset();
  Presets::lsPresets().clear();
  delegate = std::make_unique<AppDelegate>(AppDelegate::PresetLoading::AfterFirstWindow);
  EXPECT_LT(std::chrono::milliseconds(AppDelegate::kLoadPresetsLatestMs),
            Talvex::Timing{}.watchdog);
  EXPECT_TRUE(Presets::lsPresets().empty());
  delegate->dtLoadPresets_Tick();
  EXPECT_EQ(Presets::lsPresets().size(), 20u);
  EXPECT_EQ(Presets::lsPresets()[2]->OSCReceivePort, 9123);
}

TEST_F(MainWindowTest, StartMinimizedHidesAtTheFirstActivationOnly) {
  QSettings().setValue(UserDefaults::StartMinimized, true);
  Start();
  delegate->hidesIntoTray = true;
  delegate->applicationDidBecomeActive();
  EXPECT_FALSE(window->isVisible());

  delegate->MenuItemShow_Click();
  EXPECT_TRUE(window->isVisible());
  delegate->applicationDidBecomeActive();
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, WithoutATrayTheStartShowsAndHidingMinimises) {
  QSettings().setValue(UserDefaults::StartMinimized, true);
  Start();
  delegate->hidesIntoTray = false;
  delegate->applicationDidBecomeActive();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());

  // The close button hides the application; here that minimises, and nothing quits.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isMinimized());
  delegate->MenuItemShow_Click();
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TheCloseButtonHidesEveryWindowAndShowBringsThemBack) {
  Start();
  delegate->hidesIntoTray = true;
  delegate->MenuItemHelpClick();
  QPointer<WinHelp> help = AppDelegate::WinHelpInstance;
  ASSERT_TRUE(help && help->isVisible());
  // A window as the tray icon's own: the way back stays.
  QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  trayIcon.show();
  EXPECT_FALSE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(trayIcon.isVisible());
  delegate->MenuItemShow_Click();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(help->isVisible());

  // "Main Window" in the application menu brings a hidden window back too.
  window->hide();
  delegate->MenuItemNewClicked();
  EXPECT_TRUE(window->isVisible());
}

// The user minimised the main window; the tray's Show and the application menu's Main Window
// bring it back, not merely raise it.
TEST_F(MainWindowTest, AMinimisedMainWindowComesBackFromTheTrayAndTheMenu) {
  Start();
  delegate->hidesIntoTray = true;
  QAction* show = nullptr;
  for (QAction* item : delegate->StatusMenu()->actions())
    if (item->text() == QStringLiteral("Show")) show = item;
  auto* mainWindowItem = window->findChild<QAction*>(QStringLiteral("MenuItemNew"));
  ASSERT_TRUE(show && mainWindowItem);
  for (QAction* item : {show, mainWindowItem}) {
    SCOPED_TRACE(item->text().toStdString());
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    item->trigger();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
  }
}

TEST_F(MainWindowTest, HelpOpensAnotherCentredWindowEachTime) {
  Start();
  window->setGeometry(100, 200, 800, 600);
  delegate->MenuItemHelpClick();
  QPointer<WinHelp> first = AppDelegate::WinHelpInstance;
  delegate->MenuItemHelpClick();
  QPointer<WinHelp> second = AppDelegate::WinHelpInstance;
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->frameGeometry().center(), window->frameGeometry().center());
}

TEST_F(MainWindowTest, TheApplicationMenuOpensANewCentredUpdateCheckEachTime) {
  CannedHttpServer server;
  ASSERT_TRUE(server.IsListening());
  server.Answer(200, "text/html", "NewestVersionMac:0.1\r\n");
  const QString endpoint = WinUpdateSoftware::Endpoint();
  WinUpdateSoftware::Endpoint() = server.Endpoint();
  Start();
  window->setGeometry(100, 200, 800, 600);
  auto* item = window->findChild<QAction*>(QStringLiteral("MenuItemUpdate"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  QPointer<WinUpdateSoftware> first = AppDelegate::winUpdateSoftware;
  item->trigger();
  QPointer<WinUpdateSoftware> second = AppDelegate::winUpdateSoftware;
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->frameGeometry().center(), window->frameGeometry().center());
  EXPECT_TRUE(WaitFor([&] { return server.RequestLines().size() == 2; }));
  WinUpdateSoftware::Endpoint() = endpoint;
}

TEST(MenuItemNewClicked, WithoutAMainWindowItDoesNothing) {
  ShellEnvironment env;
  AppDelegate delegate;
  delegate.MenuItemNewClicked();
  EXPECT_TRUE(delegate.mainWindowController.isNull());
}

TEST_F(StartUpTest, QuittingSavesTheCurrentPresetOnlyWhenItChanged) {
  QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
  WritePresetFile(3, PresetElementPontrel());
  AppDelegate delegate;
  Presets::SetCurrentPreset(Presets::lsPresets()[3]);

  // Unchanged since start-up read it: nothing is written (the file removed stays away).
  ASSERT_TRUE(QFile::remove(env.PresetFile(3)));
  delegate.applicationWillTerminate();
  EXPECT_FALSE(QFile::exists(env.PresetFile(3)));

  // An edit, then "Close" from the tray menu: the event loop ends and the edit is on disk.
  Presets::lsPresets()[3]->OSCSendPort = 9555;
  QTimer::singleShot(0, &delegate, &AppDelegate::MenuItemClose_Click);
  EXPECT_EQ(QApplication::exec(), 0);
  QFile file(env.PresetFile(3));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("9555"));
}

}  // namespace
