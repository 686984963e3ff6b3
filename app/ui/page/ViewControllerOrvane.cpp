#include "ViewControllerOrvane.h"

#include "Alerts.h"
#include "BringToFront.h"
#include "CellViewMainTable.h"
#include "ComMessage.h"
#include "ConnectionState.h"
#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "EventKeys.h"
#include "IsPontrelActive.h"
#include "LargeBlocks.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "PostToMain.h"
#include "PresetComboDelegate.h"
#include "PresetElement.h"
#include "PresetElementPontrel.h"
#include "PresetFiles.h"
#include "Presets.h"
#include "PrintLine.h"
#include "Shared.h"
#include "ShowCentered.h"
#include "UserInfoKeys.h"
#include "ViewExtensionsDraw.h"
#include "WidgetsPresetFileUi.h"
#include "WinConnections.h"
#include "WinDisplay.h"
#include "WinElementOptions.h"
#include "WinMisc.h"
#include "WinMonitor.h"
#include "WinOptions.h"
#include "WindowPressWatcher.h"
#include "ui_ViewControllerOrvane.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QWindow>

#include <utility>

namespace {

// The device a page made, shared by every page built while it lives.
std::weak_ptr<Orvane>& DeviceMadeByPage() {
  static std::weak_ptr<Orvane> device;
  return device;
}

// Runs fn on the main thread while page lives: at once on it, else later.
void OnMain(ViewControllerOrvane* page, std::function<void()> fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  PostToMain([guard = QPointer<ViewControllerOrvane>(page), fn = std::move(fn)] {
    if (guard) fn();
  });
}

// A plain title replaces an attributed one: the page's own font and colours.
void PlainTitle(QPushButton* button) {
  button->setFont(QFont());
  button->setPalette(QPalette());
}

}  // namespace

ViewControllerOrvane::ViewControllerOrvane(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ViewControllerOrvane>()) {
  RegisterDeviceMetaTypes();
  if (Shared::CurrentDevice == nullptr) {
    ownedDevice_ = std::make_shared<Orvane>();
    DeviceMadeByPage() = ownedDevice_;
    Shared::CurrentDevice = ownedDevice_.get();
  } else if (auto made = DeviceMadeByPage().lock(); made.get() == Shared::CurrentDevice) {
    ownedDevice_ = std::move(made);
  }
  // Nothing but a page makes the device, and a page makes an Orvane.
  CurrentDevice_ = dynamic_cast<Orvane*>(Shared::CurrentDevice);
  Q_ASSERT(CurrentDevice_ != nullptr);
  CurrentPage = this;
  ViewExtensionsDraw::StatusDevice = CurrentDevice_;

  windowMakers.Misc = [](QWidget* parent) -> QWidget* { return new WinMisc(parent); };
  windowMakers.Connections = [](QWidget* parent) -> QWidget* { return new WinConnections(parent); };
  windowMakers.Options = [](QWidget* parent) -> QWidget* { return new WinOptions(parent); };
  windowMakers.Display = [](QWidget* parent) -> QWidget* { return new WinDisplay(parent); };
  windowMakers.Monitor = [](QWidget* parent) -> QWidget* { return new WinMonitor(parent); };
  windowMakers.ElementOptions = [](QWidget* parent) -> QWidget* {
    return new WinElementOptions(CellViewMainTable::EditedKey, parent);
  };
  engine_ = std::make_unique<PontrelEngine>(CurrentDevice_);
  engine_->SetPageView(this);
  engine_->SetDecimalSeparator(QLocale().decimalPoint());
  presetFileUi_ = std::make_unique<WidgetsPresetFileUi>(this, WidgetsPresetFileUi::kPontrelPresets);
  PresetFiles::SetUi(presetFileUi_.get());

  // The view loads. The page takes the application's dark look: the toolbar's white titles and
  // the status panel's faint dots are made for a dark ground.
  setAutoFillBackground(true);
  ui_->setupUi(this);
  QPalette toolbar = palette();
  toolbar.setColor(QPalette::Window, QColor(24, 24, 24));
  ui_->ViewToolbar->setPalette(toolbar);
  MenuHamburger = new QMenu(this);
  MenuHamburger->setObjectName(QStringLiteral("MenuHamburger"));
  for (const char* name :
       {"BtnHamburgerMenuImport", "BtnHamburgerMenuReset", "BtnHamburgerMenuExport"}) {
    MenuHamburger->addAction(QString())->setObjectName(QString::fromLatin1(name));
  }
  ui_->CoBPresets->setItemDelegate(new PresetComboDelegate(ui_->CoBPresets));
  SetToolbarTitles();
  SetPageTexts();
  SetUpKeyTable();

  ui_->OverlayCon->hide();
  ui_->LblDeviceNotFound->hide();
  ui_->LblMakeSureConnected->hide();
  ui_->InfoBtn1to8->hide();
  ui_->TxBPontrelMode->hide();
  //% "The surface is not in Pontrel mode. Choose a Pontrel preset on the surface to edit its
  // controls."
  ui_->TxBPontrelMode->setText(qtTrId("tMainPageNotInPontrelMode"));

  //% "Some knobs might not be available in every program."
  ui_->InfoBtnKnobsMightNotAvail->setContent(qtTrId("sKnobsMightNotAvail"));
  //% "Connections"
  ui_->BtnConnections->setText(qtTrId("cConnections"));
  PlainTitle(ui_->BtnConnections);
  const QString suffix = QStringLiteral(" (Pontrel Preset)");
  //% "Import"
  MenuHamburger->actions()[0]->setText(qtTrId("tOptionsPdDlgImport") + suffix);
  //% "Reset"
  MenuHamburger->actions()[1]->setText(qtTrId("cReset") + suffix);
  //% "Export"
  MenuHamburger->actions()[2]->setText(qtTrId("tOptionsPdDlgExport") + suffix);
  ui_->LblConnections->setText(qtTrId("cConnections"));
  // Help that holds whether or not the surface is in Pontrel mode: the label stays in sight.
  //% "The assignments made here work while a Pontrel preset is chosen on the surface."
  ui_->LblPontrelModeWarning->setText(qtTrId("cHelpTextNotInPontrelMode"));
  //% "Reset Device"
  ui_->BtnResetDevice->setText(qtTrId("sResetDevice"));
  PlainTitle(ui_->BtnResetDevice);

  connect(ui_->CoBPresets, &QComboBox::activated, this, &ViewControllerOrvane::CoBPresetChanged);
  connect(ui_->BtnHamburger, &QPushButton::clicked, this, &ViewControllerOrvane::BtnHamburgerClick);
  connect(MenuHamburger->actions()[0], &QAction::triggered, this,
          &ViewControllerOrvane::BtnHamburgerMenuImportClick);
  connect(MenuHamburger->actions()[1], &QAction::triggered, this,
          &ViewControllerOrvane::BtnHamburgerMenuResetClick);
  connect(MenuHamburger->actions()[2], &QAction::triggered, this,
          &ViewControllerOrvane::BtnHamburgerMenuExportClick);
  connect(ui_->BtnDisplay, &QPushButton::clicked, this, &ViewControllerOrvane::BtnDisplayClick);
  connect(ui_->BtnConnections, &QPushButton::clicked, this,
          &ViewControllerOrvane::BtnConnectionsClick);
  connect(ui_->BtnMisc, &QPushButton::clicked, this, &ViewControllerOrvane::BtnMiscClick);
  connect(ui_->BtnOptions, &QPushButton::clicked, this, &ViewControllerOrvane::BtnOptionsClick);
  connect(ui_->BtnMonitor, &QPushButton::clicked, this, &ViewControllerOrvane::BtnMonitorClick);
  connect(ui_->BtnResetDevice, &QPushButton::clicked, this,
          &ViewControllerOrvane::BtnResetDeviceClick);
  // The end of the desktop session closes the window for good.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { windowWillClose(); });

  AddObservers();
  if (CurrentDevice_ != nullptr) CurrentDevice_->ActivateDevice();
}

ViewControllerOrvane::~ViewControllerOrvane() {
  NotificationCenter::Default().RemoveObserversOf(this);
  engine_.reset();
  PresetFiles::SetUi(nullptr);
  // The device stays published while another page or its maker still holds it.
  const bool deviceEnds = ownedDevice_.use_count() == 1;
  if (ViewExtensionsDraw::StatusDevice == CurrentDevice_ && (deviceEnds || !ownedDevice_)) {
    ViewExtensionsDraw::StatusDevice = nullptr;
  }
  if (deviceEnds && Shared::CurrentDevice == ownedDevice_.get()) Shared::CurrentDevice = nullptr;
}

void ViewControllerOrvane::SetToolbarTitles() {
  QFont font = QGuiApplication::font();
  font.setPixelSize(11);
  font.setWeight(QFont::ExtraLight);
  const auto attributed = [&font](QPushButton* button, const QString& title) {
    button->setText(title);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
  };
  attributed(ui_->BtnDisplay, QStringLiteral("Display"));
  attributed(ui_->BtnConnections, QStringLiteral("Connections"));
  attributed(ui_->BtnMonitor, QStringLiteral("Monitor"));
  attributed(ui_->BtnResetDevice, QStringLiteral("Reset Device"));
  attributed(ui_->BtnMisc, qtTrId("sMisc"));
  //% "Options"
  attributed(ui_->BtnOptions, qtTrId("sOptions"));
}

void ViewControllerOrvane::SetPageTexts() {
  //% "Preset:"
  ui_->LblActivePreset->setText(qtTrId("sMainPreset"));
  //% "Make sure the surface is connected to this computer by USB and switched on."
  ui_->LblMakeSureConnected->setText(qtTrId("tMainPageMakeSureConnection"));
  //% "No surface found"
  ui_->LblDeviceNotFound->setText(qtTrId("tMainPageNoDeviceFound"));
}

void ViewControllerOrvane::AddObservers() {
  // The engine observes the events it handles itself; the page only those that are its own.
  engine_->AddPresetObservers();
  engine_->AddDeviceObservers();
  engine_->AddFeedbackObservers();
  auto& center = NotificationCenter::Default();
  center.AddObserver(DeviceEvents::EventKeyDefaultPresetChanged, this,
                     [this](const Notification& n) { currentDevice_DefaultPresetChanged(n); });
  center.AddObserver(DeviceEvents::EventKeyConnectedInUpdateMode, this,
                     [this](const Notification& n) { CurrentDevice_ConnectedInUpdateMode(n); });
  // The firmware warning reads frames only.
  center.AddObserver(
      DeviceEvents::EventKeyHIDMessageReceived, this,
      [this](const Notification& n) { CurrentDevice_HIDMessageReceived(n); },
      DeviceEventKinds::kFrame);
  center.AddObserver(DeviceEvents::EventKeyPresetNameChanged, this,
                     [this](const Notification& n) { CurrentDevice_PresetNameChanged(n); });
  center.AddObserver(EventKeys::EventRefreshPresetCombo, this,
                     [this](const Notification&) { RefreshPresetComboTrigger(); });
  new WindowPressWatcher(this, [this] { MainWindowPressed(); });
}

// --- Device state

void ViewControllerOrvane::SetToolbarButtonsEnabled(bool enabled) {
  OnMain(this, [this, enabled] {
    for (QPushButton* button : {ui_->BtnMonitor, ui_->BtnResetDevice, ui_->BtnOptions,
                                ui_->BtnDisplay, ui_->BtnConnections, ui_->BtnMisc}) {
      button->setEnabled(enabled);
    }
  });
}

void ViewControllerOrvane::ShowOverlay(bool visible) {
  PostToMain([guard = QPointer<ViewControllerOrvane>(this), visible] {
    if (guard) guard->ShowOverlayNow(visible);
  });
}

void ViewControllerOrvane::ShowOverlayNow(bool visible) {
  ui_->OverlayCon->setGeometry(rect());
  // Each loss of the surface asks for the overlay again; raising repaints all of it, and once it
  // is on top there is nothing to raise.
  if (children().constLast() != ui_->OverlayCon) ui_->OverlayCon->raise();
  ui_->OverlayCon->setVisible(visible);
  ui_->LblDeviceNotFound->show();
  ui_->LblMakeSureConnected->show();
}

bool ViewControllerOrvane::IsUnsupportedFirmwareReport(const QByteArray& data) {
  if (data.size() < 7) return false;
  const auto at = [&data](int i) { return static_cast<quint8>(data[i]); };
  // Byte 6 is the transport unit's firmware version in hundredths.
  return at(1) == 0x2A && at(2) == 0x20 && at(3) == 0x0B && at(5) == 1 && at(6) >= 101 &&
         at(6) <= 107;
}

void ViewControllerOrvane::CurrentDevice_HIDMessageReceived(const Notification& notification) {
  const auto message = notification.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>();
  if (!message || !IsUnsupportedFirmwareReport(message->Data())) return;
  PostToMain([guard = QPointer<ViewControllerOrvane>(this)] {
    if (guard) guard->ShowFirmwareWarning();
  });
}

void ViewControllerOrvane::ShowFirmwareWarning() {
  if (window() == this) return;
  Alerts::Current().ShowOK(
      window(), Alerts::Style::Warning, QStringLiteral("Attention!"),
      QStringLiteral("Please use firmware v1.08 or later, or use an older version of this app."));
}

// --- Key table content and the Pontrel-mode view

void ViewControllerOrvane::SelectTableContent(int code) {
  currentlyDisplayedIsTransport =
      code == kTransportContent || code == PontrelEngine::kTransportTableContent;
  ui_->InfoBtn1to8->setVisible(code == kStripsContent);
  if (code != kTransportContent) ui_->BtnTableContentTransport->setChecked(false);
  if (code == PontrelEngine::kTransportTableContent)
    ui_->BtnTableContentTransport->setChecked(true);
  if (code != kStripsContent) ui_->BtnTableContent1to8->setChecked(false);
  QPushButton* units[] = {ui_->BtnTableContent1, ui_->BtnTableContent2, ui_->BtnTableContent3,
                          ui_->BtnTableContent4, ui_->BtnTableContent5, ui_->BtnTableContent6,
                          ui_->BtnTableContent7, ui_->BtnTableContent8};
  for (int n = 1; n <= 8; ++n) {
    if (code != n) units[n - 1]->setChecked(false);
  }
}

void ViewControllerOrvane::ShowTableKeys(const KeyElementList& keys) {
  // Copies of the shared elements: a reset or import replaces the preset's lists, and the
  // table keeps the old elements alive until it takes the new list.
  tableKeys = keys;
  CellViewMainTable::TableKeys = keys;
  ReloadTableFromTop();
}

void ViewControllerOrvane::ShowPontrelModeViews(bool on) {
  ui_->tableMainOuter->setVisible(on);
  ui_->TxBSearch->setVisible(on);
  ui_->StackViewSelectExtension->setVisible(on);
  ui_->TxBPontrelMode->setVisible(!on);
}

void ViewControllerOrvane::SetStatusPanelNeedsDisplay() { ui_->ViewExtensionsDisp->update(); }

void ViewControllerOrvane::BtnTableContentTransport() {
  if (const auto preset = Presets::CurrentPreset())
    ShowTableContent(kTransportContent, preset->KeysTransport);
}

// --- Presets and the hamburger menu

void ViewControllerOrvane::RefreshPresetCombo() {
  QComboBox* combo = ui_->CoBPresets;
  combo->clear();
  if (CurrentDevice_ == nullptr) return;
  for (const auto& preset : CurrentDevice_->lsPresets()) {
    const QString number = QString::number(preset->ID() + 1) + QStringLiteral(". ");
    combo->addItem(number + preset->Name().value_or(QString()));
    combo->setItemData(combo->count() - 1, static_cast<int>(number.size()),
                       PresetComboDelegate::kNumberLengthRole);
  }
  const auto current = CurrentDevice_->CurrentPreset();
  combo->setCurrentIndex(current ? current->ID() : -1);
  // The list opens as wide as its longest name, beyond the combo's own width.
  QAbstractItemView* list = combo->view();
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
}

void ViewControllerOrvane::CurrentDevice_PresetNameChanged(const Notification&) {
  PostToMain([guard = QPointer<ViewControllerOrvane>(this)] {
    if (guard) guard->RefreshPresetCombo();
  });
}

void ViewControllerOrvane::RefreshPresetComboTrigger() {
  RefreshPresetCombo();
  PrintLine("refreshed");
}

void ViewControllerOrvane::CoBPresetChanged(int index) {
  if (index < 0 || CurrentDevice_ == nullptr) return;
  CurrentDevice_->SetActivePreset(index);
}

void ViewControllerOrvane::BtnHamburgerClick() { MenuHamburger->popup(QCursor::pos()); }

void ViewControllerOrvane::BtnHamburgerMenuImportClick() {
  const auto preset = CurrentDevice_ != nullptr ? CurrentDevice_->CurrentPreset() : nullptr;
  if (!preset) return;
  // The open panel runs a nested event loop, which may outlive the page.
  const QPointer<ViewControllerOrvane> self(this);
  PresetFiles::LoadPresetXML(preset->ID(), false);
  // An imported file may be as large as the start's, and the user asks for one at a time.
  ReturnFreedMemory();
  if (self) BtnTableContentTransport();
}

void ViewControllerOrvane::BtnHamburgerMenuExportClick() {
  const auto preset = CurrentDevice_ != nullptr ? CurrentDevice_->CurrentPreset() : nullptr;
  if (!preset) return;
  PresetFiles::SavePresetXML(preset->ID(), false);
}

void ViewControllerOrvane::BtnHamburgerMenuResetClick() {
  const auto preset = Presets::CurrentPreset();
  if (!preset) return;
  // The question resets the preset it was asked about, and the answer comes later: only while
  // the page lives. The question goes with its preset or the surface (CloseCurrentDialog), never
  // because the main window becomes active again, as it does when this menu closes.
  resetQuestion_ = Alerts::Current().Show(
      window(), Alerts::Style::Warning, QStringLiteral("?"),
      QStringLiteral("This will reset your Preset. All settings will be lost. Are you sure?"),
      {QStringLiteral("OK"), QStringLiteral("Cancel")},
      [self = QPointer<ViewControllerOrvane>(this), preset](int button) {
        if (!self || button != 0) return;
        preset->ResetToDefaults();
        self->BtnTableContentTransport();
      });
}

// --- Windows

void ViewControllerOrvane::ShowDialog(QWidget* dialog) {
  if (dialog == nullptr) return;
  CloseDialogKeepingResetQuestion();
  if (window() != this) CentreOn(dialog, window());
  currentDialog_ = dialog;
  // Still the main window's when the last window closes, though not its transient (below).
  dialog->setAttribute(Qt::WA_QuitOnClose, false);
  // Closing a dialog does not give the main window the focus back on every desktop, so the
  // dialog is forgotten when it closes rather than when the main window becomes active.
  dialog->installEventFilter(this);
  BringToFront(dialog);
}

void ViewControllerOrvane::CloseCurrentDialog() {
  OnMain(this, [this] {
    Alerts::Current().Close(std::exchange(resetQuestion_, 0));
    CloseDialogKeepingResetQuestion();
  });
}

void ViewControllerOrvane::CloseDialogKeepingResetQuestion() {
  QPointer<QWidget> dialog = currentDialog_;
  currentDialog_ = nullptr;
  if (dialog) dialog->close();
}

void ViewControllerOrvane::ShowWindowCentered(QWidget* window, bool centre) {
  if (window == nullptr) return;
  if (centre && this->window() != this) CentreOn(window, this->window());
  BringToFront(window);
}

QWidget* ViewControllerOrvane::MakeWindow(const std::function<QWidget*(QWidget*)>& maker,
                                          bool deleteOnClose) {
  if (!maker) return nullptr;
  QWidget* window = maker(this->window());
  if (window != nullptr && deleteOnClose) window->setAttribute(Qt::WA_DeleteOnClose);
  return window;
}

void ViewControllerOrvane::BtnDisplayClick() {
  if (BringBackMinimised(winDisplay)) return;
  QWidget* window = MakeWindow(windowMakers.Display, true);
  if (window == nullptr) return;
  winDisplay = window;
  ShowDialog(window);
}

void ViewControllerOrvane::ShowDialogWhenNoneIsOpen(const std::function<QWidget*(QWidget*)>& maker,
                                                    QPointer<QWidget>& field) {
  if (currentDialog_) {
    // Asked for again, the open one comes back, also from minimised; another kind stays shut.
    if (currentDialog_ == field) BringToFront(currentDialog_);
    return;
  }
  QWidget* window = MakeWindow(maker, true);
  if (window == nullptr) return;
  field = window;
  ShowDialog(window);
}

void ViewControllerOrvane::BtnConnectionsClick() {
  ShowDialogWhenNoneIsOpen(windowMakers.Connections, winConnections);
}

void ViewControllerOrvane::BtnMiscClick() { ShowDialogWhenNoneIsOpen(windowMakers.Misc, winMisc); }

void ViewControllerOrvane::BtnOptionsClick() {
  if (BringBackMinimised(winOptions)) return;
  if (winOptions) {
    winOptions->close();
    winOptions->deleteLater();
  }
  winOptions = MakeWindow(windowMakers.Options, false);
  ShowWindowCentered(winOptions, true);
}

void ViewControllerOrvane::BtnMonitorClick() {
  if (!winMonitor) winMonitor = MakeWindow(windowMakers.Monitor, false);
  BringToFront(winMonitor);
}

void ViewControllerOrvane::BtnResetDeviceClick() {
  Talvex* device = Shared::CurrentDevice;
  if (device != nullptr && device->connectionState() == ConnectionState::connected) {
    device->ResetDevice();
  }
}

bool ViewControllerOrvane::BringBackMinimised(QWidget* window) {
  if (window == nullptr || !window->isMinimized()) return false;
  BringToFront(window);
  return true;
}

void ViewControllerOrvane::MainWindowPressed() {
  if (currentDialog_ && !currentDialog_->isMinimized()) CloseDialogKeepingResetQuestion();
}

bool ViewControllerOrvane::windowShouldClose() {
  // The application is the shell's to hide; a page without one hides its own window.
  auto& center = NotificationCenter::Default();
  if (center.ObserverCount(EventKeyHideApplication) > 0) {
    center.Post(EventKeyHideApplication);
  } else {
    window()->hide();
  }
  return false;
}

void ViewControllerOrvane::windowWillClose() {
  Orvane* device = CurrentDevice_;
  if (device != nullptr && device->connectionState() == ConnectionState::connected &&
      device->CurrentPreset()) {
    device->SendWindowClosing();
    device->ProcessSendBuffer();
    device->ProcessSendBuffer();
  }
  if (Talvex* shared = Shared::CurrentDevice) {
    if (shared->connectionState() == ConnectionState::connected && shared->IsInPontrelMode() &&
        IsPontrelActive()) {
      shared->SendReset();
      shared->SendCmd0AB003(1);
    }
    if (const auto preset = shared->CurrentPreset()) PresetFiles::SavePresetXML(preset->ID(), true);
  }
  CloseCurrentDialog();
}

// --- Qt events

bool ViewControllerOrvane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == currentDialog_ && event->type() == QEvent::Show) {
    // A dialog's alert is modal to the dialog alone: were the main window the dialog's transient
    // parent, Qt would count the main window as blocked too and never hand on the press that
    // closes both. The window system's window exists by now and is not yet on screen; asking for
    // it earlier (winId) would make every widget of the main window a native window of its own.
    if (QWindow* handle = currentDialog_->windowHandle()) handle->setTransientParent(nullptr);
  } else if (watched == currentDialog_ && event->type() == QEvent::Hide && !event->spontaneous()) {
    currentDialog_ = nullptr;
  } else if (isWindowDelegate_ && watched == window() && event->type() == QEvent::Close) {
    // The application never closes its main window itself, and a close by the window system
    // looks the same as one by the close button here: every close request is the user's.
    windowShouldClose();
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ViewControllerOrvane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui_->OverlayCon->setGeometry(rect());
}

void ViewControllerOrvane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (window() != this && !isWindowDelegate_) {
    window()->installEventFilter(this);
    isWindowDelegate_ = true;
  }
  ui_->CoBPresets->setFocus();
}
