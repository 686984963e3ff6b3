// The engine's preset activation and its handling of the surface's mode and connection.

#include "PontrelEngine.h"

#include "ConnectionState.h"
#include "CurrentPresetMQTTKeys.h"
#include "DeviceEvents.h"
#include "EngineEvents.h"
#include "IsPontrelActive.h"
#include "MQTT.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "Orvane.h"
#include "PageView.h"
#include "PostToMain.h"
#include "PresetElement.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "Presets.h"
#include "UserInfoKeys.h"

#include <QSettings>

namespace {

// The surface's mode byte while it runs a preset in Pontrel mode.
constexpr int kPontrelMode = 3;
// The user's choice for when no workstation program runs; 1 switches Pontrel mode off, so a
// connection must not switch it on.
const QString kWhenNoDAWIsActiveDo = QStringLiteral("WhenNoDAWIsActiveDo");
constexpr int kDeactivate = 1;

// Stands in for the page while no view is set: each call does nothing, so the engine can drive its
// view without asking first whether there is one.
class NoPageView final : public PageView {
 public:
  void CloseCurrentDialog() override {}
  void SetToolbarButtonsEnabled(bool) override {}
  void ShowOverlay(bool) override {}
  void RefreshPresetCombo() override {}
  void SelectTableContent(int) override {}
  void ShowTableKeys(const KeyElementList&) override {}
  void ShowPontrelModeViews(bool) override {}
  void SetStatusPanelNeedsDisplay() override {}
};

// The OSC endpoint follows the preset: its listener first, then its sender, and it runs when
// both started.
void StartOSC(const PresetElementPontrel& preset) {
  auto& osc = OSC::Instance();
  // The sender is tried only after the listener has started; a receive port that fails to open
  // marks OSC as not running without touching the send side.
  if (osc.StartListener(preset.OSCReceivePort)) {
    OSC::SetRunning(osc.StartSender(preset.OSCSendPort, preset.OSCSendIP));
  } else {
    OSC::SetRunning(false);
  }
}

// Accepts a state only when it is held as an integer type and lies in 0 to 7. A QVariant would
// also convert text or a bool to a number, so the stored type is checked first: an int 3 gives 3,
// while an int 8, a -1 or the text "3" gives nullopt.
std::optional<int> IntegerState(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
      return v.toLongLong() >= 0 && v.toLongLong() <= 7 ? std::optional<int>(v.toInt())
                                                        : std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Falls back to the shared do-nothing view when view_ is null, so the returned reference can be
// used at once.
PageView& PontrelEngine::View() {
  static NoPageView none;
  return view_ != nullptr ? *view_ : none;
}

void PontrelEngine::AddPresetObservers() {
  auto& center = NotificationCenter::Default();
  // A connection state may come on the HID thread: its handler takes it there and hands it on to
  // the main thread itself.
  center.AddObserver(
      DeviceEvents::EventKeyConnectionStateChanged,
      [this](const Notification& n) { currentDevice_ConnectionStateChanged(n); }, this);
  center.AddObserver(DeviceEvents::EventKeyActivePresetChanged, workContext_.get(),
                     [this](const Notification& n) { CurrentDevice_ActivePresetChanged(n); });
  center.AddObserver(
      DeviceEvents::EventKeyCurrentPresetOptionsChanged, workContext_.get(),
      [this](const Notification& n) { CurrentDevice_CurrentPresetOptionsChanged(n); });
  center.AddObserver(EngineEvents::EventKeyOSCConnectionStateChanged, workContext_.get(),
                     [this](const Notification& n) { OSC_ConnectionStateChanged(n); });
  center.AddObserver(EngineEvents::EventKeyMQTTConnectionStateChanged, workContext_.get(),
                     [this](const Notification& n) { MQTT_ConnectionStateChanged(n); });
}

void PontrelEngine::CurrentDevice_ActivePresetChanged(const Notification& notification) {
  const QVariant entry = notification.userInfo.value(UserInfoKeys::Preset);
  // The stored type must match exactly. Anything else counts as no preset: dialogs close and the
  // toolbar is disabled, but the preset already current in Presets stays current.
  const auto preset = entry.metaType() == QMetaType::fromType<PresetElementPtr>()
                          ? entry.value<PresetElementPtr>()
                          : nullptr;
  View().CloseCurrentDialog();
  View().SetToolbarButtonsEnabled(preset != nullptr);
  if (preset) ActivatePreset(*preset);
}

// Switches from the current preset to the one with the same ID: the old one is handed over for
// saving, the new one becomes current, then its connections, key table and device texts follow.
// Later steps read what earlier ones set, so keep the order.
void PontrelEngine::ActivatePreset(const PresetElement& preset) {
  View().CloseCurrentDialog();
  if (const auto previous = Presets::CurrentPreset()) {
    // Only the number goes into the posted save, as the current preset is replaced further down.
    const int id = previous->ID;
    PostToMain([id] { PresetFiles::SavePresetXML(id, true); });
  }
  View().RefreshPresetCombo();

  // The argument serves only for its ID; the object used from here on is the one in the preset
  // list. Without a match the current preset becomes null and the rest is skipped, though the old
  // preset has been handed over for saving by then.
  PresetElementPontrelPtr next;
  for (const auto& p : Presets::lsPresets()) {
    if (p->ID == preset.ID()) {
      next = p;
      break;
    }
  }
  Presets::SetCurrentPreset(next);
  if (!next) return;

  lsMonitorElements().Clear();
  if (next->OSCEnabled) StartOSC(*next);
  if (next->MQTTEnabled) {
    // A broker refuses a login without the stored password for good, and start-up may still be
    // reading it.
    PresetPasswords::AfterLoading([next] {
      // The address, login and key source must be in place before StartMQTT is posted. The lambda
      // holds next by shared pointer, so the preset outlives a wait for the passwords.
      MQTT::IP = next->MQTTIP;
      MQTT::Port = next->MQTTPort;
      MQTT::User = next->MQTTUser;
      MQTT::Password = next->MQTTPassword;
      MQTT::Instance().SetKeySource(&CurrentPresetMQTTKeys::Instance());
      PostToMain([] { MQTT::Instance().StartMQTT(); });
    });
  }

  View().SelectTableContent(kTransportTableContent);
  currentlyDisplayedKeys = next->KeysTransport;
  View().ShowTableKeys(next->KeysTransport);

  // The static texts go to the device before ShowPontrelModeUI, whose reset puts them on the
  // surface; the other way round, the reset would run with the previous preset's texts.
  if (CurrentDevice_ != nullptr) {
    CurrentDevice_->SetDisplayIsStatic(next->StaticTextActive);
    CurrentDevice_->SetStaticTextSaved(next->StaticDisplayText);
  }
  ShowPontrelModeUI(CurrentDevice_ != nullptr && CurrentDevice_->IsInPontrelMode());
}

void PontrelEngine::CurrentDevice_CurrentPresetOptionsChanged(const Notification& notification) {
  const QVariant mode = notification.userInfo.value(UserInfoKeys::mode);
  // A missing mode, or one held as another type than uchar, counts as off: a uchar 3 shows the
  // Pontrel views, an int 3 hides them.
  ShowPontrelModeUI(mode.typeId() == QMetaType::UChar && mode.value<uchar>() == kPontrelMode);
}

void PontrelEngine::ShowPontrelModeUI(bool on) {
  View().ShowPontrelModeViews(on);
  // The reset also brings the preset's static display texts back onto the surface.
  if (on && CurrentDevice_ != nullptr) CurrentDevice_->ResetDevice();
}

void PontrelEngine::currentDevice_ConnectionStateChanged(const Notification& notification) {
  const auto state = IntegerState(notification.userInfo.value(UserInfoKeys::State));
  if (!state) return;
  // The posted call may run after the engine is gone, so it carries a weak pointer to alive_ and
  // touches this only while that can still be locked.
  std::weak_ptr<bool> alive = alive_;
  PostToMain([this, alive, s = *state] {
    if (alive.lock()) ConnectionStateChanged(s);
  });
}

void PontrelEngine::ConnectionStateChanged(int state) {
  switch (static_cast<ConnectionState>(state)) {
    case ConnectionState::connected:
      firstTimeConnecting = false;
      View().ShowOverlay(false);
      if (CurrentDevice_ != nullptr) CurrentDevice_->SendCmd0AA2();
      // With nothing stored the setting reads as 0, which differs from 1, so connecting switches
      // Pontrel mode on by default.
      if (QSettings().value(kWhenNoDAWIsActiveDo, 0).toInt() != kDeactivate) {
        SetIsPontrelActive(true);
      }
      break;
    case ConnectionState::connecting:
      // The overlay stays away during the first attempt; once a connection has succeeded, a later
      // attempt brings it up.
      if (!firstTimeConnecting) View().ShowOverlay(true);
      break;
    case ConnectionState::disconnected:
    case ConnectionState::connectionLost:
    case ConnectionState::error:
      View().CloseCurrentDialog();
      View().SetToolbarButtonsEnabled(false);
      // Clears the preset on the device only; the current one in Presets is left as it is.
      if (CurrentDevice_ != nullptr) CurrentDevice_->SetCurrentPreset(nullptr);
      View().ShowOverlay(true);
      break;
    // These states leave the overlay, toolbar and mode alone and only have the status panel
    // redrawn below.
    case ConnectionState::waitingForDevice:
    case ConnectionState::occupied:
    case ConnectionState::potentiallyConnected:
      break;
  }
  View().SetStatusPanelNeedsDisplay();
}

void PontrelEngine::OSC_ConnectionStateChanged(const Notification&) {
  RefreshConnectionIndicators();
}

void PontrelEngine::MQTT_ConnectionStateChanged(const Notification&) {
  RefreshConnectionIndicators();
}

// Both connection handlers end here without reading their notification; it only marks the panel
// for redrawing.
void PontrelEngine::RefreshConnectionIndicators() { View().SetStatusPanelNeedsDisplay(); }
