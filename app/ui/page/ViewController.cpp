/*
 * Runs the page of one Pellix device: notifications from the device change what the page shows,
 * and the user's actions become commands to it. Connection changes drive the overlay, test mode
 * and key states, while a change of the active preset decides whether the toolbar is usable.
 * switchState mirrors the keys of the active fader unit and is cleared or copied as a whole when
 * its source changes. At most one dialog is tracked, in currentDialog, and ShowDialog and
 * CloseCurrentDialog keep it up to date. Work that may start on another thread is posted to the
 * main thread behind a QPointer guard.
 */
#include "ViewController.h"

#include "Alerts.h"
#include "BringToFront.h"
#include "ByteList.h"
#include "ComMessage.h"
#include "ConnectionState.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "EventKeys.h"
#include "LedRingElement.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "Pellix.h"
#include "PostToMain.h"
#include "PresetComboDelegate.h"
#include "PresetElement.h"
#include "PrintLine.h"
#include "Shared.h"
#include "ShowCentered.h"
#include "TalvexF.h"
#include "TalvexT.h"
#include "UserInfoKeys.h"
#include "ViewExtensionsDraw.h"
#include "WinDisplay.h"
#include "WinMonitor.h"
#include "ui_ViewController.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

// switchState entries of the active fader unit's keys, strips 0 to 7 from left to right.
constexpr std::array<int, 8> kLeftKeys{189, 177, 186, 179, 169, 172, 160, 162};
// Indexed by strip like the table above: strip 0 has its left, right and lower right keys at
// entries 189, 190 and 191, strip 1 at 177, 178 and 176. The order is irregular, so an entry must
// be looked up, not computed.
constexpr std::array<int, 8> kRightKeys{190, 178, 185, 180, 170, 173, 161, 164};
constexpr std::array<int, 8> kLowerRightKeys{191, 176, 184, 181, 168, 171, 175, 163};
// Both ends are included: 113 to 120 are eight entries.
constexpr int kFirstKey1To8 = 113;
constexpr int kLastKey1To8 = 120;
constexpr int kKeyEQShift = 121;

// Gives nothing for a missing, non-numeric or out-of-range state, so the caller casts only 0 to 7
// to ConnectionState.
std::optional<int> ConnectionStateOf(const Notification& notification) {
  const QVariant v = notification.userInfo.value(UserInfoKeys::State);
  bool ok = false;
  const int state = v.toInt(&ok);
  if (!v.isValid() || !ok || state < 0 || state > 7) return std::nullopt;
  return state;
}

// A window marked this way is deleted after it closes, so pointers to it must be QPointers, which
// turn null by themselves.
QWidget* WithDeleteOnClose(QWidget* window) {
  if (window != nullptr) window->setAttribute(Qt::WA_DeleteOnClose);
  return window;
}

}  // namespace

// Returns null when there is no current device or it is of another kind, so the page's methods can
// use CurrentDevice_ without a check.
std::unique_ptr<ViewController> ViewController::Make(QWidget* parent) {
  auto* pellix = dynamic_cast<Pellix*>(Shared::CurrentDevice);
  if (pellix == nullptr) return nullptr;
  return std::unique_ptr<ViewController>(new ViewController(pellix, parent));
}

ViewController::ViewController(Pellix* device, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ViewController>()), CurrentDevice_(device) {
  RegisterDeviceMetaTypes();
  ViewExtensionsDraw::StatusDevice = CurrentDevice_;
  // The page takes the application's dark look, as the larger model's page does: its white
  // titles are made for a dark ground.
  ui_->setupUi(this);
  // The combo does not take ownership of a delegate; being its child is what deletes this one.
  ui_->CoBPresets->setItemDelegate(new PresetComboDelegate(ui_->CoBPresets));
  viewDidLoad();
}

// The observers capture this page, so they are removed before its members go. StatusDevice is
// cleared only while it still points to this page's device, as another page may have set its own
// by then.
ViewController::~ViewController() {
  NotificationCenter::Default().RemoveObserversOf(this);
  if (ViewExtensionsDraw::StatusDevice == CurrentDevice_)
    ViewExtensionsDraw::StatusDevice = nullptr;
}

void ViewController::viewDidLoad() {
  SetToolbarTitles();
  SetPageTexts();
  // The page starts covered until a connected state arrives. The two labels stay hidden until the
  // first ShowOverlayNow, so no missing device is reported before a state is known.
  ui_->ViewMenuMore->hide();
  ui_->OverlayCon->show();
  ui_->LblDeviceNotFound->hide();
  ui_->LblMakeSureConnected->hide();
  ui_->OverlayUpdate->hide();

  // activated is emitted for the user's choice only, so RefreshPresetCombo can clear and reselect
  // without sending a preset to the device.
  connect(ui_->CoBPresets, &QComboBox::activated, this, &ViewController::CoBPresetChanged);
  // clicked, unlike toggled, is not emitted by setChecked, so SetTestMode can untick the box
  // without being called again.
  connect(ui_->ChkTestMode, &QCheckBox::clicked, this, &ViewController::ChkTestModeChanged);
  connect(ui_->BtnPellixBackOverlay, &QPushButton::clicked, this,
          &ViewController::BtnPellixBackOverlayClick);
  connect(ui_->BtnMore, &QPushButton::clicked, this, &ViewController::BtnMoreClick);
  connect(ui_->BtnUpdate, &QPushButton::clicked, this, &ViewController::BtnUpdateClick);
  connect(ui_->BtnConnectionHelp, &QPushButton::clicked, this,
          &ViewController::BtnConnectionHelpClick);
  connect(ui_->BtnCompatibility, &QPushButton::clicked, this,
          &ViewController::BtnCompatibilityClick);
  connect(ui_->BtnDisplay, &QPushButton::clicked, this, &ViewController::BtnDisplayClick);

  // Observers come before the activation, so notifications posted while the device starts are not
  // missed. SetTestMode comes last and brings both page and device to test mode off.
  AddObservers();
  CurrentDevice_->ActivateDevice();
  SetTestMode(false, false);
}

// Each observer is registered with this page as its owner, which is how the destructor finds them.
// The Qt connection at the end is dropped by Qt itself when the page is destroyed.
void ViewController::AddObservers() {
  auto& center = NotificationCenter::Default();
  // A removal posts the connection state on the HID thread; the handler moves to the main
  // thread itself, in the order the states were posted.
  center.AddObserver(
      DeviceEvents::EventKeyConnectionStateChanged,
      [this](const Notification& n) { currentDevice_ConnectionStateChanged(n); }, this);
  center.AddObserver(DeviceEvents::EventKeyMidiMessageReceived, this, [](const Notification&) {});
  center.AddObserver(DeviceEvents::EventKeyDefaultPresetChanged, this,
                     [this](const Notification&) { RefreshPresetCombo(); });
  center.AddObserver(DeviceEvents::EventKeyActivePresetChanged, this,
                     [this](const Notification& n) { CurrentDevice_ActivePresetChanged(n); });
  center.AddObserver(DeviceEvents::EventKeyConnectedInUpdateMode, this,
                     [](const Notification&) { UpdateModeActive = true; });
  center.AddObserver(DeviceEvents::EventKeyHIDMessageReceived, this,
                     [this](const Notification& n) { CurrentDevice_HIDMessageReceived(n); });
  center.AddObserver(DeviceEvents::EventKeyConnectedSlavesChanged, this,
                     [this](const Notification&) { MarkStatusPanelForRedraw(); });
  center.AddObserver(DeviceEvents::EventKeyPresetNameChanged, this,
                     [this](const Notification&) { RefreshPresetCombo(); });
  center.AddObserver(EventKeys::EventRefreshPresetCombo, this, [this](const Notification&) {
    RefreshPresetCombo();
    PrintLine("refreshed");
  });
  center.AddObserver(EventKeys::EventKeyButtonClicked, this, [](const Notification&) {});
  center.AddObserver(EventKeys::EventKeyActiveExtensionChanged, this,
                     [this](const Notification&) { CopyActiveExtensionKeyStates(); });
  center.AddObserver(EventKeys::EventKeyShowEnableTestMode, this,
                     [this](const Notification&) { ShowEnableTestModeHint(); });
  center.AddObserver(DeviceEvents::EventKeyFaderPositionChanged, this, [](const Notification&) {});
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &ViewController::winBecameKey);
}

void ViewController::SetPageTexts() {
  //% "Active preset:"
  ui_->LblActivePreset->setText(qtTrId("sActivePreset"));
  //% "Test mode lets you try every key, encoder and fader of the surface: the surface shows what it
  // receives."
  ui_->HelpBtnTestMode->setContent(qtTrId("hTestMode"));
  ui_->LblMakeSureConnected->setText(qtTrId("tMainPageMakeSureConnection"));
  ui_->LblDeviceNotFound->setText(qtTrId("tMainPageNoDeviceFound"));
}

// The lambda reads font by reference, so a change to font affects the titles set after it, while
// buttons already done keep their copy.
void ViewController::SetToolbarTitles() {
  QFont font = QGuiApplication::font();
  font.setPointSize(11);
  font.setWeight(QFont::Thin);
  const auto attributed = [&font](QAbstractButton* button, const QString& title) {
    button->setText(title);
    button->setFont(font);
    QPalette palette = button->palette();
    // Both roles are set because push buttons draw their text with ButtonText and check boxes with
    // WindowText.
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    button->setPalette(palette);
  };
  attributed(ui_->BtnJog, QStringLiteral("Jog / Shuttle"));
  //% "Connection help"
  attributed(ui_->BtnConnectionHelp, qtTrId("sConnectionHelp"));
  //% "Compatibility"
  attributed(ui_->BtnCompatibility, qtTrId("sCompatibility"));
  attributed(ui_->BtnUpdate, QStringLiteral("Update"));
  attributed(ui_->BtnDisplay, QStringLiteral("Display"));
  attributed(ui_->BtnEncoderLeds, QStringLiteral("Encoder / LED"));
  attributed(ui_->BtnCodes, QStringLiteral("Codes"));
  attributed(ui_->BtnMisc, qtTrId("sMisc"));
  //% "Pedals"
  attributed(ui_->BtnPedals, qtTrId("sPedals"));
  attributed(ui_->BtnEQ, QStringLiteral("EQ"));
  //% "More"
  attributed(ui_->BtnMore, qtTrId("sMore"));
  attributed(ui_->BtnOptions, qtTrId("sOptions"));

  // From here on the larger size applies, which only the test mode box gets.
  font.setPointSize(17);
  font.setWeight(QFont::ExtraLight);
  //% "Test mode"
  attributed(ui_->ChkTestMode, u' ' + qtTrId("sTestMode"));
  ui_->ChkTestMode->setFont(font);
}

// --- Events

void ViewController::currentDevice_ConnectionStateChanged(const Notification& notification) {
  const auto state = ConnectionStateOf(notification);
  if (!state) return;
  // The notification is captured by value since the original may be gone when the posted call
  // runs; the guard covers a page deleted in between.
  if (!IsMainThread()) {
    PostToMain([guard = QPointer<ViewController>(this), notification] {
      if (guard) guard->currentDevice_ConnectionStateChanged(notification);
    });
    return;
  }
  switch (static_cast<ConnectionState>(*state)) {
    // The toolbar stays disabled here: it is enabled only when a preset is announced, in
    // CurrentDevice_ActivePresetChanged.
    case ConnectionState::connected:
      ShowOverlay(false);
      ClearKeyStates();
      SetTestMode(false, false);
      CurrentDevice_->SendCmd0AA1();
      CurrentDevice_->SendCmd0AA2();
      CurrentDevice_->SendCmd0AA3();
      break;
    case ConnectionState::connecting:
      ShowOverlay(true);
      break;
    // Without a device no preset is current, so dialogs and toolbar buttons that work on one are
    // shut off before the overlay covers the page.
    case ConnectionState::disconnected:
    case ConnectionState::connectionLost:
    case ConnectionState::error:
      CloseCurrentDialog();
      SetToolbarButtonsEnabled(false);
      CurrentDevice_->SetCurrentPreset(nullptr);
      ShowOverlay(true);
      break;
    default:
      break;
  }
}

void ViewController::CurrentDevice_ActivePresetChanged(const Notification& notification) {
  CloseCurrentDialog();
  const auto preset = notification.userInfo.value(UserInfoKeys::Preset).value<PresetElementPtr>();
  // A notification that carries no preset disables the buttons.
  SetToolbarButtonsEnabled(preset != nullptr);
  RefreshPresetCombo();
}

// Handles messages of at least five bytes with 0x2A and 0x0A at positions 1 and 2; byte 3 chooses
// the case and byte 4 is its value. Byte 0 is not looked at.
void ViewController::CurrentDevice_HIDMessageReceived(const Notification& notification) {
  const auto message = notification.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>();
  if (!message) return;
  const QByteArray& data = message->Data();
  if (data.size() < 5) return;
  // char may be signed: 0xA1 would then read as -95 and never match the case 0xA1, which is 161.
  const auto at = [&data](int i) { return static_cast<quint8>(data[i]); };
  if (at(1) != 0x2A || at(2) != 0x0A) return;
  const int value = at(4);
  switch (at(3)) {
    case 0xA1:
      ApplyKeys1To8Reply(value);
      break;
    case 0xA2:
      // Only a changed value costs a redraw, so repeated equal replies do nothing.
      if (value != LastReplyA2Value) {
        LastReplyA2Value = value;
        MarkStatusPanelForRedraw();
      }
      break;
    case 0xA3:
      BtnEQShiftDisabled = value != 0;
      switchState[kKeyEQShift] = false;
      break;
    default:
      break;
  }
}

void ViewController::winBecameKey(QWindow* window) {
  // Qt passes null when the whole application loses focus, so switching to another program leaves
  // the dialog open. The main window is recognised by its title, which must therefore stay equal
  // to kMainWindowTitle.
  if (window == nullptr || window->title() != kMainWindowTitle) return;
  // The click that brings the main window forward can also land on the back overlay. Blocking the
  // hint for kHintBlockMs keeps that one click from both closing the dialog and opening the hint.
  if (currentDialog) {
    blockHintEnableTestMode = true;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kHintBlockMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
      timer->deleteLater();
      dtUnblockHintEnableTestMode_Tick();
    });
    timer->start();
    dtUnblockHintEnableTestMode = timer;
  }
  CloseCurrentDialog();
}

void ViewController::dtUnblockHintEnableTestMode_Tick() { blockHintEnableTestMode = false; }

void ViewController::MarkStatusPanelForRedraw() { ui_->ViewExtensionsDisp->update(); }

// --- Actions

void ViewController::CoBPresetChanged(int index) {
  PresetElementPtr chosen;
  // The combo index is taken as a preset ID, which holds only while lsPresets lists the IDs from 0
  // upwards without gaps. An index that matches no ID sends nothing.
  for (const auto& preset : CurrentDevice_->lsPresets()) {
    if (preset->ID() == index) {
      chosen = preset;
      break;
    }
  }
  if (!chosen) return;
  // The preset becomes current here first, then the device is told by its ID: the item shown as
  // "3. " has ID 2 and sends 0x20, 0x03, 0x02.
  CurrentDevice_->SetCurrentPreset(chosen);
  // Command 3 is this surface's own activation, not the larger model's host variant.
  CurrentDevice_->SendCommand(ByteList({0x20, 0x03, chosen->ID()}));
  CurrentDevice_->SendCmd0AA1();
  CurrentDevice_->SendCmd0AA3();
}

void ViewController::ChkTestModeChanged() { SetTestMode(ui_->ChkTestMode->isChecked(), true); }

void ViewController::BtnPellixBackOverlayClick() {
  // A click beside the open menu only closes it; the hint needs a further click. SetTestMode hides
  // this overlay button while test mode is on, so the hint cannot appear then.
  if (ui_->ViewMenuMore->isHidden()) {
    if (!blockHintEnableTestMode) ShowEnableTestModeHint();
  } else {
    ui_->ViewMenuMore->hide();
  }
}

void ViewController::BtnMoreClick() {
  ui_->ViewMenuMore->setVisible(ui_->ViewMenuMore->isHidden());
}

void ViewController::BtnUpdateClick() {
  ui_->ViewMenuMore->hide();
  UpdateModeActive = false;
}

void ViewController::BtnConnectionHelpClick() {
  // The maker is a replaceable function; while none is set the button does nothing.
  if (!MakeConnectionsWindow) return;
  OpenDialogIfNone(
      [this](QWidget* parent) { return WithDeleteOnClose(MakeConnectionsWindow(parent)); },
      winEConnectionHelp);
}

void ViewController::BtnCompatibilityClick() {
  OpenDialogIfNone([](QWidget* parent) { return WithDeleteOnClose(new WinMonitor(parent)); },
                   winCompatibility);
}

void ViewController::BtnDisplayClick() {
  ui_->ViewMenuMore->hide();
  winDisplay = WithDeleteOnClose(new WinDisplay(window()));
  // Unlike the two buttons above, this replaces whatever dialog is open, since ShowDialog closes
  // it first.
  ShowDialog(winDisplay);
}

void ViewController::ClickBT() { ui_->lbl1->setText(QStringLiteral("hjaja")); }

// --- Page operations

void ViewController::RefreshPresetCombo() {
  QComboBox* combo = ui_->CoBPresets;
  combo->clear();
  for (const auto& preset : CurrentDevice_->lsPresets()) {
    const QString number = QString::number(preset->ID() + 1) + QStringLiteral(". ");
    QString text = number + preset->Name().value_or(QString());
    //% "Default"
    if (preset->IsDefault()) text += QStringLiteral(" (") + qtTrId("sDefault") + u')';
    combo->addItem(text);
    // The delegate splits the text at this length: ID 0 gives "1. " with 3 characters, ID 9 gives
    // "10. " with 4.
    combo->setItemData(combo->count() - 1, static_cast<int>(number.size()),
                       PresetComboDelegate::kNumberLengthRole);
  }
  const auto current = CurrentDevice_->CurrentPreset();
  // Selects by ID, as CoBPresetChanged reads the index back; -1 leaves nothing selected.
  combo->setCurrentIndex(current ? current->ID() : -1);
}

// The update, display, compatibility and connection help buttons are not in the list, so they are
// unaffected by a missing preset.
void ViewController::SetToolbarButtonsEnabled(bool on) {
  for (QPushButton* button : {ui_->BtnCodes, ui_->BtnEncoderLeds, ui_->BtnOptions, ui_->BtnJog,
                              ui_->BtnPedals, ui_->BtnEQ, ui_->BtnMore, ui_->BtnMisc}) {
    button->setEnabled(on);
  }
}

void ViewController::ShowOverlay(bool visible) {
  PostToMain([guard = QPointer<ViewController>(this), visible] {
    if (guard) guard->ShowOverlayNow(visible);
  });
}

void ViewController::ShowOverlayNow(bool visible) {
  ui_->OverlayCon->setHidden(!visible);
  // Shown for either value, which ends the hidden state that viewDidLoad gave them.
  ui_->LblDeviceNotFound->show();
  ui_->LblMakeSureConnected->show();
}

void ViewController::ShowEnableTestModeHint() {
  // A page that is its own window is not placed in the main window, and gets no hint.
  if (window() == this) return;
  //% "Switch on the test mode first: tick Test mode at the top of the page."
  Alerts::Current().ShowOK(window(), Alerts::Style::Warning, QStringLiteral("!"),
                           qtTrId("sHintEnableTestMode"));
}

// Expects a dialog that is not already the current one, because the current one is closed first.
// currentDialog is assigned after that, or the new dialog would be the one closed.
void ViewController::ShowDialog(QWidget* dialog) {
  if (dialog == nullptr) return;
  CloseCurrentDialog();
  ui_->ViewMenuMore->hide();
  if (window() != this) {
    if (const auto origin = CentreOn(dialog, window())) {
      PrintLine("%d", origin->x());
      PrintLine("%d", origin->y());
    }
  }
  currentDialog = dialog;
  BringToFront(dialog);
}

void ViewController::CloseCurrentDialog() {
  if (!IsMainThread()) {
    PostToMain([guard = QPointer<ViewController>(this)] {
      if (guard) guard->CloseCurrentDialog();
    });
    return;
  }
  QPointer<QWidget> dialog = currentDialog;
  // Cleared before close(), because closing can give the focus back to the main window:
  // winBecameKey then finds no dialog and neither closes it twice nor blocks the hint.
  currentDialog = nullptr;
  if (dialog) dialog->close();
}

void ViewController::OpenDialogIfNone(const std::function<QWidget*(QWidget*)>& maker,
                                      QPointer<QWidget>& field) {
  if (currentDialog) {
    // Asked for again, the open one comes back, also from minimised; another kind stays shut.
    if (currentDialog == field) BringToFront(currentDialog);
    return;
  }
  ui_->ViewMenuMore->hide();
  // The field remembers which kind of dialog this is, so the next request can tell its own from
  // another. If the maker returns null, ShowDialog ignores it and nothing is open.
  field = maker(window());
  ShowDialog(field);
}

void ViewController::SetTestMode(bool on, bool fromCheckBox) {
  // Only the check box can switch test mode on: SetTestMode(true, false) still gives false,
  // unticks the box and sends the off command.
  const bool switchOn = on && fromCheckBox;
  CurrentDevice_->SetTestModeEnabled(switchOn);
  ui_->BtnPellixBackOverlay->setHidden(switchOn);
  if (!fromCheckBox) {
    // When called from code the output is already off while the rings are reset below.
    CurrentDevice_->SetMidiAppOutputDisabled(true);
    ui_->ChkTestMode->setChecked(false);
  }
  ResetTransportRings();
  // The final setting for both callers: application output is enabled exactly while test mode is
  // on.
  CurrentDevice_->SetMidiAppOutputDisabled(!switchOn);
  if (!switchOn) ClearKeyStates();
  CurrentDevice_->SendCmd0AB3();
  CurrentDevice_->SendCommand(ByteList({0x2F, switchOn ? 0x01 : 0x00}));
}

void ViewController::ResetTransportRings() {
  const auto& transport = CurrentDevice_->Transport();
  if (!transport) return;
  // Empty entries and group rings are skipped; the others go back to 0.
  for (const auto& ring : transport->Encoders()) {
    if (ring && !ring->isGroup()) ring->SetCurrentValue(0);
  }
}

// Clears the keys of every fader unit, not just the active one, and then the page's own copy, so a
// later CopyActiveExtensionKeyStates cannot bring old states back.
void ViewController::ClearKeyStates() {
  const std::array<bool, 8> off{};
  for (const auto& unit : CurrentDevice_->Extensions()) {
    unit->SetKnobsLeftsIsOn(off);
    unit->SetKnobsRightsIsOn(off);
    unit->SetKnobsLowerRightsIsOn(off);
    unit->SetKnobsLowerLeftsIsOn(off);
  }
  switchState.fill(false);
}

void ViewController::CopyActiveExtensionKeyStates() {
  const auto unit = CurrentDevice_->ActiveExtension();
  // Without an active unit switchState keeps what it held.
  if (!unit) return;
  const auto lefts = unit->KnobsLeftsIsOn();
  const auto rights = unit->KnobsRightsIsOn();
  const auto lowerRights = unit->KnobsLowerRightsIsOn();
  // Strip 0 writes entries 189, 190 and 191. Off states are written too, so they overwrite what
  // the previously active unit left there.
  for (std::size_t strip = 0; strip < 8; ++strip) {
    switchState[static_cast<std::size_t>(kLeftKeys[strip])] = lefts[strip];
    switchState[static_cast<std::size_t>(kRightKeys[strip])] = rights[strip];
    switchState[static_cast<std::size_t>(kLowerRightKeys[strip])] = lowerRights[strip];
  }
}

void ViewController::ApplyKeys1To8Reply(int value) {
  // A value other than 0 disables the keys. Either way the reply resets all key states, those of
  // the fader units included, not just entries 113 to 120.
  Btn1To8Disabled = value != 0;
  for (int key = kFirstKey1To8; key <= kLastKey1To8; ++key)
    switchState[static_cast<std::size_t>(key)] = false;
  ClearKeyStates();
}
