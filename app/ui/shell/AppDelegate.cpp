#include "AppDelegate.h"

#include "ApplicationLook.h"
#include "BringToFront.h"
#include "DAWList.h"
#include "IsPontrelHost.h"
#include "LargeBlocks.h"
#include "MainWindowControllerr.h"
#include "MakerAddresses.h"
#include "NotificationCenter.h"
#include "OpenManualsFolder.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "Presets.h"
#include "Shared.h"
#include "ShowCentered.h"
#include "Talvex.h"
#include "UserDefaults.h"
#include "ViewControllerOrvane.h"
#include "WinHelp.h"
#include "WinUpdateSoftware.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
AppDelegate* instance = nullptr;

// Calls done once, when the window it watches is first exposed, then goes.
class FirstExposeWatcher : public QObject {
 public:
  FirstExposeWatcher(QWindow* window, std::function<void()> done)
      : QObject(window), window_(window), done_(std::move(done)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
      window_->removeEventFilter(this);
      done_();
      deleteLater();
    }
    return false;
  }

 private:
  QWindow* window_;
  std::function<void()> done_;
};

}  // namespace

AppDelegate::AppDelegate(PresetLoading loading)
    : dtCheckForPrograms(std::make_unique<QTimer>()), dtLoadPresets_(std::make_unique<QTimer>()) {
  instance = this;
  // Before any window or menu is made, so that alerts at start-up look as the rest does.
  ApplicationLook::Apply();
  // A tray application lives on with every window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  // The main window's close button hides the whole application, into the tray where there is one.
  NotificationCenter::Default().AddObserver(ViewControllerOrvane::EventKeyHideApplication, this,
                                            [this](const Notification&) { HideApplication(); });
  SetIsPontrelHost(true);
  lsDAWProcesses() = LoadDAWList();

  QSettings settings;
  if (settings.value(UserDefaults::FirstTimeOpening, 0).toInt() != UserDefaults::kFirstRunDone) {
    settings.setValue(UserDefaults::FirstTimeOpening, UserDefaults::kFirstRunDone);
    settings.setValue(UserDefaults::StartMinimized, false);
    PresetFiles::CopyDefaultPresets();
  }
  if (loading == PresetLoading::InConstructor) {
    LoadPresets();
  } else {
    // Started before the main page activates the surface, so due before its first watchdog tick.
    dtLoadPresets_->setSingleShot(true);
    connect(dtLoadPresets_.get(), &QTimer::timeout, this, &AppDelegate::dtLoadPresets_Tick);
    dtLoadPresets_->start(kLoadPresetsLatestMs);
  }

  CreateStatusMenu();

  dtCheckForPrograms->setInterval(kScanIntervalMs);
  connect(dtCheckForPrograms.get(), &QTimer::timeout, this, &AppDelegate::DtCheckForPrograms_Tick);
  SetAutomaticallySwitchPresets(
      settings.value(UserDefaults::AutomaticallySwitchPresets, false).toBool());
  NotificationCenter::Default().AddObserver(
      UserDefaults::EventKeyOptionsSaved, this, [this](const Notification& saved) {
        SetAutomaticallySwitchPresets(
            saved.userInfo.value(UserDefaults::AutomaticallySwitchPresets).toBool());
      });

  connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::LoadPresets() {
  if (std::exchange(presetsLoaded_, true)) return;
  dtLoadPresets_->stop();
  // No connection starts while the presets and their passwords are read: a read of the secret
  // store may wait for the user (an unlock prompt) in a loop that runs timers, the surface's
  // watchdog among them. A surface connected already still reports, and a preset it switches to
  // starts its MQTT connection once the passwords are back.
  Talvex* device = Shared::CurrentDevice;
  const bool pauseWatchdog = device != nullptr && device->IsConnectionStateTimerRunning();
  if (pauseWatchdog) device->DeactivateDevice();
  PresetFiles::CreatePresets();
  for (int i = 0; i < PresetFiles::kPresetCount; ++i)
    PresetFiles::LoadPresetXML(i, true);
  // What the reading freed would otherwise stay with the program for the run: tens of MiB where
  // a file held long sections, in pieces the heap cannot give back by itself.
  ReturnFreedMemory();
  // The files never carry the passwords: the credential store gives them back.
  PresetPasswords::LoadAll();
  if (pauseWatchdog) device->ActivateDevice();
}

void AppDelegate::LoadPresetsAfterFirstPaint(QWidget* window) {
  QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  if (handle == nullptr) return;
  if (handle->isExposed()) {
    QTimer::singleShot(0, this, &AppDelegate::LoadPresets);
    return;
  }
  // The window paints while it handles its first expose; the presets come after that.
  auto* watcher = new FirstExposeWatcher(
      handle, [this] { QTimer::singleShot(0, this, &AppDelegate::LoadPresets); });
  handle->installEventFilter(watcher);
}

void AppDelegate::dtLoadPresets_Tick() { LoadPresets(); }

AppDelegate::~AppDelegate() {
  if (instance == this) instance = nullptr;
}

AppDelegate* AppDelegate::Instance() { return instance; }

QWidget* AppDelegate::MainWindow() {
  return instance != nullptr ? instance->mainWindowController.data() : nullptr;
}

void AppDelegate::applicationDidBecomeActive() {
  if (!firstTimeShowing) return;
  firstTimeShowing = false;
  // Without a tray a hidden application could not be brought back: it starts shown.
  if (QSettings().value(UserDefaults::StartMinimized, false).toBool() && HidesIntoTray()) {
    HideApplication();
  }
}

void AppDelegate::applicationWillTerminate() {
  // The internal save writes nothing when the preset is unchanged, so only edits made since the
  // last save reach the file.
  if (const auto current = Presets::CurrentPreset()) PresetFiles::SavePresetXML(current->ID, true);
}

bool AppDelegate::HidesIntoTray() const {
  return hidesIntoTray.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void AppDelegate::HideApplication() { hider_.Hide(!HidesIntoTray()); }

void AppDelegate::UnhideApplication() { hider_.Unhide(mainWindowController.data()); }

void AppDelegate::MenuItemNewClicked() { BringToFront(mainWindowController.data()); }

void AppDelegate::MenuItemMorveskDeClick() {
  Workspace::Current().OpenWebAddress(MakerAddresses::WebSite());
}

void AppDelegate::MenuItemHelpClick() {
  // A window over the main window belongs to it and ends with it.
  WinHelpInstance = new WinHelp(mainWindowController.data());
  ShowCentered(WinHelpInstance.data());
}

void AppDelegate::MenuItemManualsClick() { OpenManualsFolder(); }

void AppDelegate::MenuItemUpdateClick() {
  winUpdateSoftware = new WinUpdateSoftware(mainWindowController.data());
  winUpdateSoftware->setAttribute(Qt::WA_DeleteOnClose);
  ShowCentered(winUpdateSoftware.data());
}
