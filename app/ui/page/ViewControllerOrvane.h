#pragma once
// The main window's page and the hub of the running application: it makes the one surface
// device, holds the Pontrel-mode engine and is the page that engine drives, follows the
// connection with its overlay and toolbar, offers the surface's presets, the hamburger menu
// (import, export, reset of the current Pontrel preset) and the toolbar windows, of which at
// most one dialog is open at a time. Main thread only, except where a method says otherwise.

#include "Alerts.h"
#include "KeyTableDataSource.h"
#include "PageView.h"
#include "StaticState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Orvane;
class PontrelEngine;
class QMenu;
class WidgetsPresetFileUi;
struct Notification;

namespace Ui {
class ViewControllerOrvane;
}

class ViewControllerOrvane : public QWidget, public PageView, public KeyTableDataSource {
  Q_OBJECT

 public:
  // Makes the device when Shared::CurrentDevice holds none, observes the device's and the
  // endpoints' events and activates the device.
  explicit ViewControllerOrvane(QWidget* parent = nullptr);
  ~ViewControllerOrvane() override;

  // The live page.
  static inline QPointer<ViewControllerOrvane> CurrentPage;

  Orvane* CurrentDevice() const { return CurrentDevice_; }
  PontrelEngine& Engine() { return *engine_; }

  // --- Device state. Both may be called from any thread.
  void SetToolbarButtonsEnabled(bool enabled) override;
  // Shows or hides the overlay later, on the main thread.
  void ShowOverlay(bool visible) override;
  void ShowOverlayNow(bool visible);
  void ShowFirmwareWarning();
  void CurrentDevice_HIDMessageReceived(const Notification& notification);
  // The transport unit's version report of a firmware from 1.01 to 1.07.
  static bool IsUnsupportedFirmwareReport(const QByteArray& data);

  // --- The key table's content and the Pontrel-mode view.
  void SelectTableContent(int code) override;
  void ShowTableKeys(const KeyElementList& keys) override;
  void ShowPontrelModeViews(bool on) override;
  void SetStatusPanelNeedsDisplay() override;
  // The transport content button's action: the current preset's transport keys.
  void BtnTableContentTransport();

  // Content codes of the key table: the transport keys and the strips 1-8 template; 1 to 8
  // are the fader units.
  static constexpr int kTransportContent = 0;
  static constexpr int kStripsContent = 9;

  // --- The key table: which list, which layer, which search, and the rows that pass.
  void BtnTableContent1to8();
  // The action of fader unit n's content button, n from 1 to 8.
  void BtnTableContentClick(int n);
  void CoBLayerSelectionChanged();
  void TxBSearchChanged();
  bool RowPassesFilter(const KeyElementPontrel& key) const;
  // Index in the shown list of the key in row; the list's length when fewer keys pass.
  int VisibleRowToKeyIndex(int row) const;
  int numberOfRowsInTableView(KeyTableView& table) override;
  bool tableViewIsGroupRow(KeyTableView& table, int row) override;
  QWidget* tableViewViewFor(KeyTableView& table, int row) override;
  KeyTableView* Table() const;
  // The element options window for CellViewMainTable::EditedKey, when no dialog is open; the
  // open one comes back only when it was opened for that key.
  void ShowElementOptions();

  // --- Presets and the hamburger menu.
  void RefreshPresetCombo() override;
  void CurrentDevice_PresetNameChanged(const Notification& notification);
  void RefreshPresetComboTrigger();
  // The user's choice in the combo; a selection made by code never gets here.
  void CoBPresetChanged(int index);
  void BtnHamburgerClick();
  void BtnHamburgerMenuImportClick();
  void BtnHamburgerMenuExportClick();
  void BtnHamburgerMenuResetClick();

  // --- Windows. A dialog is forgotten as soon as its window closes. A window the user minimised
  // comes back, edits and all, when its button is pressed again.
  void ShowDialog(QWidget* dialog);
  // What the engine calls as the current preset changes or the surface goes: the open dialog
  // closes, and an unanswered reset question, whose preset may be about to go, is taken back.
  // May be called from any thread; off the main thread it closes them a moment later.
  void CloseCurrentDialog() override;
  void ShowWindowCentered(QWidget* window, bool centre);
  QWidget* currentDialog() const { return currentDialog_; }

  void BtnDisplayClick();
  void BtnConnectionsClick();
  void BtnMiscClick();
  void BtnOptionsClick();
  void BtnMonitorClick();
  void BtnResetDeviceClick();

  // A mouse button or a key pressed anywhere in the main window closes the open dialog, and an
  // alert of its own, when it is in view, before the pressed widget or key acts: a click on a
  // toolbar button finds no dialog open. One the user minimised keeps its edits. The main window
  // becoming active closes nothing, since minimising a dialog makes it active too, before or
  // after the dialog reads as minimised; nor does a key that only modifies others, such as the
  // Alt of Alt+Tab.
  void MainWindowPressed();
  // A request to close the main window: the application hides (where nobody observes
  // EventKeyHideApplication, the main window alone) and the window stays.
  bool windowShouldClose();
  // The window goes for good, at the end of the desktop session.
  void windowWillClose();

  // The windows the toolbar opens, made by their own classes; a button without a maker does
  // nothing. Each maker gets the main window as parent.
  struct WindowMakers {
    std::function<QWidget*(QWidget*)> Display;
    std::function<QWidget*(QWidget*)> Connections;
    std::function<QWidget*(QWidget*)> Misc;
    std::function<QWidget*(QWidget*)> Options;
    std::function<QWidget*(QWidget*)> Monitor;
    // The element options window; the row editors' options buttons open it.
    std::function<QWidget*(QWidget*)> ElementOptions;
  };
  WindowMakers windowMakers;

  // The main window's title.
  static inline const QString kMainWindowTitle = QStringLiteral("Morvesk Pontrel");
  // Posted when the main window's close button asks for the whole application to hide.
  static inline const QString EventKeyHideApplication =
      QStringLiteral("mvk.EventKeyHideApplication");

  // The layer filter lives in the engine, whose knob feedback follows it.
  bool currentlyDisplayedIsTransport = true;
  QString SearchFilterText;
  // The keys the key table shows.
  KeyElementList tableKeys;

  QPointer<QWidget> winElementOptions;
  QPointer<QWidget> winOptions;
  QPointer<QWidget> winMisc;
  QPointer<QWidget> winConnections;
  QPointer<QWidget> winMonitor;
  QPointer<QWidget> winDisplay;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetToolbarTitles();
  void SetUpKeyTable();
  // Shows keys under content code; nothing without a current preset.
  void ShowTableContent(int code, const KeyElementList& keys);
  void ReloadTableFromTop();
  void SetPageTexts();
  void AddObservers();
  void CurrentDevice_ConnectedInUpdateMode(const Notification&) {}
  void currentDevice_DefaultPresetChanged(const Notification&) {}
  // The open dialog alone: a press into the main window, or another dialog opening, leaves the
  // reset question up, since its preset is still the current one.
  void CloseDialogKeepingResetQuestion();
  // Restores window when the user minimised it; false when there is nothing to bring back.
  bool BringBackMinimised(QWidget* window);
  QWidget* MakeWindow(const std::function<QWidget*(QWidget*)>& maker, bool deleteOnClose);
  void ShowDialogWhenNoneIsOpen(const std::function<QWidget*(QWidget*)>& maker,
                                QPointer<QWidget>& field);

  std::unique_ptr<Ui::ViewControllerOrvane> ui_;
  QMenu* MenuHamburger = nullptr;
  // Set when this page made the device: pages share it, and the last one ends it.
  std::shared_ptr<Orvane> ownedDevice_;
  Orvane* CurrentDevice_ = nullptr;
  std::unique_ptr<PontrelEngine> engine_;
  std::unique_ptr<WidgetsPresetFileUi> presetFileUi_;
  QPointer<QWidget> currentDialog_;
  // The key the element options window was opened for.
  std::weak_ptr<KeyElementPontrel> elementOptionsKey_;
  Alerts::Id resetQuestion_ = 0;
  bool isWindowDelegate_ = false;
};

// No page, as at start, for StaticState::Reset().
inline const bool kViewControllerOrvaneStaticsRegistered =
    StaticState::Register([] { ViewControllerOrvane::CurrentPage = nullptr; });
