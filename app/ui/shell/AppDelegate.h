#pragma once
// The application's root: its constructor performs the start-up (settings, workstation list,
// the twenty presets with their passwords, unless they are to follow the main window, the tray
// menu, the workstation scan), and it carries the actions of
// the application menu and the tray menu and the three-second workstation scan. One per process;
// it lives until the end. Main thread only.

#include "ApplicationHider.h"
#include "ProcessProgramElement.h"
#include "RunningApplications.h"
#include "StaticState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MainWindowControllerr;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;
class WinHelp;
class WinUpdateSoftware;

class AppDelegate : public QObject {
 public:
  // When the start-up makes and reads the twenty presets: in the constructor, or once the main
  // window is on the screen, which does not need them (they are most of the time to the first
  // window).
  enum class PresetLoading { InConstructor, AfterFirstWindow };

  explicit AppDelegate(PresetLoading loading = PresetLoading::InConstructor);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // The delegate that registered itself last; none before start-up and after its end.
  static AppDelegate* Instance();
  // The application's main window; none without a delegate or before the window exists.
  static QWidget* MainWindow();

  // Makes the twenty presets and reads each from its file, once; later calls do nothing.
  void LoadPresets();
  // With AfterFirstWindow: loads the presets once window has been exposed and painted.
  void LoadPresetsAfterFirstPaint(QWidget* window);
  bool PresetsLoaded() const { return presetsLoaded_; }
  // Loads the presets should the window not appear in time (started hidden, no screen): still
  // before the surface's first connection, which comes at the first watchdog tick, a second
  // after the main page is made.
  void dtLoadPresets_Tick();
  static constexpr int kLoadPresetsLatestMs = 500;

  // --- Application events.
  // The first activation hides the application when "StartMinimized" is on and a tray leads
  // back to it; later activations do nothing.
  void applicationDidBecomeActive();
  // Saves the current preset when it changed; an unchanged one writes nothing.
  void applicationWillTerminate();
  void HideApplication();
  void UnhideApplication();

  // --- The application menu.
  void MenuItemNewClicked();
  void MenuItemMorveskDeClick();
  void MenuItemHelpClick();
  void MenuItemManualsClick();
  // A new update window, with a new check, on every choice.
  void MenuItemUpdateClick();

  // --- The tray menu.
  void CreateStatusMenu();
  void RefreshStatusMenu();
  void menuWillOpen();
  void ContextMenuNotify_Opening();
  void MenuItemPresets_Click(QAction* sender);
  void MenuItemIsActive_Click();
  void MenuItemShow_Click();
  void MenuItemResetDev_Click();
  void MenuItemClose_Click();
  QMenu* StatusMenu() const { return statusMenu_.get(); }

  // --- The workstation scan.
  // Whether the scan runs: read from the settings at start, then taken from each save of the
  // options window (UserDefaults::EventKeyOptionsSaved). Its timer rests while the switch is off.
  bool AutomaticallySwitchPresets() const { return automaticallySwitchPresets_; }
  void SetAutomaticallySwitchPresets(bool on);
  void DtCheckForPrograms_Tick();
  void DoWhenNoDAWIsActive();
  std::vector<RunningApplication> FindRunningAppsNamed(
      const std::vector<RunningApplication>& apps) const;
  static std::vector<RunningApplication> FindRunningAppsContaining(
      const std::vector<RunningApplication>& apps, const QString& name);
  // Selects the surface's preset with that 0-based ID, when connected and not active already.
  static void SelectPresetOnDevice(int id);

  // Where the scan gets the running programs from; tests replace it.
  std::function<std::vector<RunningApplication>()> runningApplications = [] {
    return RunningApplications::List();
  };

  // The help window last opened from the application menu.
  static inline QPointer<WinHelp> WinHelpInstance;
  static inline QPointer<WinUpdateSoftware> winUpdateSoftware;

  QPointer<MainWindowControllerr> mainWindowController;
  std::unique_ptr<QTimer> dtCheckForPrograms;
  std::unique_ptr<QSystemTrayIcon> statusBarIcon;
  QString currentlyActiveProcess;
  bool actionNoPresetDone = false;
  std::vector<QAction*> menuItemsPresets;
  QAction* menuItemIsActive = nullptr;
  bool firstTimeShowing = true;
  // Whether hiding goes into the tray; without a tray windows are minimised instead. None asks
  // the desktop at each hiding, since a panel may start after the application; tests set it.
  std::optional<bool> hidesIntoTray;

  static constexpr int kScanIntervalMs = 3000;

 private:
  bool HidesIntoTray() const;

  std::unique_ptr<QMenu> statusMenu_;
  ApplicationHider hider_;
  bool presetsLoaded_ = false;
  bool automaticallySwitchPresets_ = false;
  std::unique_ptr<QTimer> dtLoadPresets_;
};

// No help or update window, as at start, for StaticState::Reset(); a window still open stays.
inline const bool kAppDelegateStaticsRegistered = StaticState::Register([] {
  AppDelegate::WinHelpInstance.clear();
  AppDelegate::winUpdateSoftware.clear();
});
