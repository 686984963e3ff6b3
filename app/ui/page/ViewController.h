#pragma once
// The main page for the smaller surface model, the Pellix: its presets, its test mode, the
// status answers it is asked for on every connection, and the connections, monitor and display
// windows as its one dialog. It has no Pontrel-mode engine and never makes a device: it binds to
// a Pellix that start-up already put into Shared::CurrentDevice, and is made only where that is
// so (Make gives none otherwise). Main thread only, except where a method says otherwise.

#include "StaticState.h"
#include "WinConnections.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class Pellix;
class QTimer;
class QWindow;
struct Notification;

namespace Ui {
class ViewController;
}

class ViewController : public QWidget {
 public:
  // None unless Shared::CurrentDevice holds a Pellix.
  static std::unique_ptr<ViewController> Make(QWidget* parent = nullptr);
  ~ViewController() override;

  // The main window's title, by which its activation is recognised.
  static inline const QString kMainWindowTitle = QStringLiteral("Morvesk Pontrel");
  static constexpr int kHintBlockMs = 200;

  // Set by a surface that connects in update mode, cleared by the update button.
  static inline bool UpdateModeActive = false;
  // The value of the last distinct answer to the 0xA2 status request, for the whole process.
  static constexpr int kInitialReplyA2Value = 9;
  static inline int LastReplyA2Value = kInitialReplyA2Value;

  Pellix* CurrentDevice() const { return CurrentDevice_; }

  // --- Events. The connection state may come on any thread.
  void currentDevice_ConnectionStateChanged(const Notification& notification);
  void CurrentDevice_ActivePresetChanged(const Notification& notification);
  void CurrentDevice_HIDMessageReceived(const Notification& notification);
  void winBecameKey(QWindow* window);
  void dtUnblockHintEnableTestMode_Tick();

  // --- Actions.
  void CoBPresetChanged(int index);
  void ChkTestModeChanged();
  void BtnPellixBackOverlayClick();
  void BtnMoreClick();
  void BtnUpdateClick();
  void BtnConnectionHelpClick();
  void BtnCompatibilityClick();
  void BtnDisplayClick();
  void ClickBT();
  // For a layout that makes the page its window's delegate: the window goes, and its dialog.
  void windowWillClose() { CloseCurrentDialog(); }

  // --- Page operations.
  void RefreshPresetCombo();
  void SetToolbarButtonsEnabled(bool on);
  // Later on the main thread, also when called there.
  void ShowOverlay(bool visible);
  void ShowOverlayNow(bool visible);
  void ShowEnableTestModeHint();
  void ShowDialog(QWidget* dialog);
  // May be called from any thread; off the main thread it closes the dialog a moment later.
  void CloseCurrentDialog();
  void OpenDialogIfNone(const std::function<QWidget*(QWidget*)>& maker, QPointer<QWidget>& field);
  void SetTestMode(bool on, bool fromCheckBox);
  void ResetTransportRings();
  void ClearKeyStates();
  void CopyActiveExtensionKeyStates();
  void ApplyKeys1To8Reply(int value);

  // Tests put a stand-in here; without a maker the button does nothing.
  std::function<QWidget*(QWidget*)> MakeConnectionsWindow = [](QWidget* parent) -> QWidget* {
    return new WinConnections(parent);
  };

  std::array<bool, 256> switchState{};
  bool blockHintEnableTestMode = false;
  bool Btn1To8Disabled = false;
  bool BtnEQShiftDisabled = false;
  // The last unblocking timer; an earlier one still runs out and unblocks at its own time.
  QPointer<QTimer> dtUnblockHintEnableTestMode;
  QPointer<QWidget> currentDialog;
  QPointer<QWidget> winEConnectionHelp;
  QPointer<QWidget> winCompatibility;
  QPointer<QWidget> winDisplay;

 private:
  ViewController(Pellix* device, QWidget* parent);
  void viewDidLoad();
  void AddObservers();
  void SetPageTexts();
  void SetToolbarTitles();
  void MarkStatusPanelForRedraw();

  std::unique_ptr<Ui::ViewController> ui_;
  Pellix* const CurrentDevice_;
};

// No update mode and no answer yet, as at start, for StaticState::Reset().
inline const bool kViewControllerStaticsRegistered = StaticState::Register([] {
  ViewController::UpdateModeActive = false;
  ViewController::LastReplyA2Value = ViewController::kInitialReplyA2Value;
});
