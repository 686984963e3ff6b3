// Talvex: construction, the connection watchdog, removal and activation.

#include "Talvex.h"

#include "DeviceDataPayload.h"
#include "DeviceEvents.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "PostToMain.h"
#include "PrintLine.h"
#include "UserInfoKeys.h"

#include <QTimer>

namespace {
// Ticks of silence before a connected link counts as lost (the sixth silent tick).
constexpr int kSilentTicks = 6;
// A handshake gets five ticks for its reply before the next one is sent.
constexpr int kHandshakeTicks = 5;
// Every seventh ping is followed by a keep-alive.
constexpr int kPingsPerKeepAlive = 7;
const QByteArray kPing("\x00", 1);
}  // namespace

Talvex::Talvex()
    : connectionStateTimer(std::make_unique<QTimer>()),
      dtBankReadErrorDetection(std::make_unique<QTimer>()),
      self_(std::make_shared<Talvex*>(this)),
      messageReceived_(
          NotificationCenter::Default().ChannelOf(DeviceEvents::EventKeyHIDMessageReceived)),
      midiMessageReceived_(
          NotificationCenter::Default().ChannelOf(DeviceEvents::EventKeyMidiMessageReceived)),
      messageSent_(NotificationCenter::Default().ChannelOf(DeviceEvents::EventKeyMessageSent)) {
  RawSerial.fill(QChar(u' '));
  connectionStateTimer->setSingleShot(true);
  connectionStateTimer->setInterval(timing_.watchdog);
  connectionStateTimer->callOnTimeout([this] { connectionStateTimer_Tick(); });
  dtBankReadErrorDetection->setInterval(timing_.bankRetry);
  dtBankReadErrorDetection->callOnTimeout([this] { dtBankReadErrorDetection_Tick(); });

  // Each takes only this device's notifications: another device in the process posts the
  // same names.
  auto& center = NotificationCenter::Default();
  center.AddObserver(
      DeviceEvents::EventKeyDeviceAttached,
      [this](const Notification& n) {
        if (IsSenderOf(n)) DeviceAttached(n);
      },
      this);
  center.AddObserver(
      DeviceEvents::EventKeyDeviceRemoved,
      [this](const Notification& n) {
        if (IsSenderOf(n)) DeviceRemoved(n);
      },
      this);
  center.AddObserver(
      DeviceEvents::EventKeyDeviceDataReceived,
      [this](const Notification& n) {
        if (IsSenderOf(n)) DeviceDataReceived(n);
      },
      this);
}

Talvex::~Talvex() {
  if (IsLinkRunning()) {
    // The model's own members are gone already, and the HID thread may be inside them.
    PrintLine(
        "Talvex: destroyed with the link still running; the model's destructor must call "
        "CloseUsb() first");
    Q_ASSERT_X(false, "Talvex::~Talvex", "link still running");
  }
  CloseUsb();
  RemoveObservers();
  *self_ = nullptr;
}

void Talvex::SetTimingForTesting(const Timing& timing) {
  AssertMainThread("Talvex::SetTimingForTesting");
  timing_ = timing;
  connectionStateTimer->setInterval(timing_.watchdog);
  dtBankReadErrorDetection->setInterval(timing_.bankRetry);
}

void Talvex::SetGeometry(const BankGeometry& g) {
  DataBankSize_ = g.dataBankSize;
  PresetCount_ = g.presetCount;
  PresetNameLength_ = g.presetNameLength;
  PresetNameLengthStart_ = g.presetNameLengthStart;
  FlashBankLowSettingsStart_ = g.flashBankLowSettingsStart;
  FlashBankPresetNamesStart_ = g.flashBankPresetNamesStart;
  FlashBankSettingsStart_ = g.flashBankSettingsStart;
  FlashBankParts_ = g.flashBankParts;
}

void Talvex::SetConnectionState(ConnectionState state) {
  if (_connectionState.exchange(state) == state) return;
  NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectionStateChanged,
                                     {{UserInfoKeys::State, RawValue(state)}});
}

void Talvex::ActivateDevice() {
  AssertMainThread("Talvex::ActivateDevice");
  SetIsActivated(true);
  StartConnectionStateTimer();
}

void Talvex::DeactivateDevice() {
  AssertMainThread("Talvex::DeactivateDevice");
  connectionStateTimer->stop();
}

void Talvex::StartConnectionStateTimer() {
  AssertMainThread("Talvex::StartConnectionStateTimer");
  // A fresh one-second interval from now: the next tick comes one second after this one ends.
  connectionStateTimer->start();
}

bool Talvex::IsConnectionStateTimerRunning() const { return connectionStateTimer->isActive(); }

void Talvex::connectionStateTimer_Tick() { UpdateConnectionState(); }

void Talvex::UpdateConnectionState() {
  AssertMainThread("Talvex::UpdateConnectionState");
  connectionStateTimer->stop();
  switch (connectionState()) {
    case ConnectionState::connected:
      if (disconnectCount_.fetch_sub(1) - 1 <= 0) {
        SetConnectionState(ConnectionState::connectionLost);
      } else {
        SendCommand(kPing);
        if (++everyFewTimesCnt_ == kPingsPerKeepAlive) {
          everyFewTimesCnt_ = 0;
          SendKeepAlive();
        }
      }
      break;
    case ConnectionState::waitingForDevice:
      if (disconnectCount_.fetch_sub(1) - 1 <= 0) {
        SetConnectionState(ConnectionState::potentiallyConnected);
      }
      break;
    case ConnectionState::connectionLost:
    case ConnectionState::potentiallyConnected:
      Reconnect();
      break;
    case ConnectionState::connecting:
    case ConnectionState::disconnected:
    case ConnectionState::occupied:
    case ConnectionState::error:
      break;
  }
  StartConnectionStateTimer();
}

void Talvex::SendKeepAlive() { SendCommand(QByteArray("\x2D", 1)); }

void Talvex::Reconnect() {
  // With nothing attached there is nothing to connect to: passing through connecting would post
  // two changes every second for as long as no surface is plugged in, and wake every observer.
  // What was queued meanwhile goes on each tick, or an unplugged surface fed values would hold
  // them all until it is back.
  if (!IsAttached()) {
    ClearSendBuffer();
    SetConnectionState(ConnectionState::connectionLost);
    return;
  }
  SetConnectionState(ConnectionState::connecting);
  ResetUsbHook();
  // Messages still waiting from the lost link must never reach the surface after the handshake.
  ClearSendBuffer();
  SetConnectionState(ConnectionState::waitingForDevice);
  disconnectCount_.store(kHandshakeTicks);
  SendHandshake();
}

void Talvex::MarkDisconnected() {
  if (TransportBase_) TransportBase_->SetIsConnected(false);
  for (std::size_t i = 0; i < 8; ++i) {
    if (i < ExtensionBases_.size()) ExtensionBases_[i]->SetIsConnected(false);
    if (i < DisplayBases_.size()) DisplayBases_[i]->SetIsConnected(false);
    PostConnectedSlavesChanged();
  }
  SetConnectionState(ConnectionState::connectionLost);
  SetIsInUpdateMode(false);
  SetCurrentPreset(nullptr);
}

void Talvex::RemoveObservers() {
  NotificationCenter::Default().RemoveObserversOf(this);
  if (TransportBase_) TransportBase_->RemoveObservers();
  for (TalvexX* unit : ExtensionBases_)
    unit->RemoveObservers();
}

std::shared_ptr<TalvexF> Talvex::ActiveExtension() const {
  std::lock_guard lock(displayListsMutex_);
  return _ActiveExtension;
}

void Talvex::SetActiveExtension(std::shared_ptr<TalvexF> unit) {
  std::lock_guard lock(displayListsMutex_);
  _ActiveExtension = std::move(unit);
}

OLEDDisplayList Talvex::StaticDisplaysList() const {
  std::lock_guard lock(displayListsMutex_);
  return StaticDisplaysList_;
}

void Talvex::SetStaticDisplaysList(OLEDDisplayList list) {
  std::lock_guard lock(displayListsMutex_);
  StaticDisplaysList_ = std::move(list);
}

void Talvex::AppendStaticDisplay(std::shared_ptr<OLEDDisplay> display) {
  std::lock_guard lock(displayListsMutex_);
  StaticDisplaysList_.push_back(std::move(display));
}

OLEDDisplayList Talvex::StaticTextSaved() const {
  std::lock_guard lock(displayListsMutex_);
  return StaticTextSaved_;
}

void Talvex::SetStaticTextSaved(OLEDDisplayList list) {
  std::lock_guard lock(displayListsMutex_);
  StaticTextSaved_ = std::move(list);
}

void Talvex::DeviceAttached(const Notification&) {}

void Talvex::DeviceRemoved(const Notification&) { MarkDisconnected(); }

void Talvex::DeviceDataReceived(const Notification& n) {
  const auto* payload = n.Payload<DeviceDataPayload>();
  HandleReceivedData(payload != nullptr ? payload->Data()
                                        : n.userInfo.value(UserInfoKeys::Data).toByteArray());
}

void Talvex::HandleReceivedData(const QByteArray& report) {
  disconnectCount_.store(kSilentTicks);
  // Tagged with the connection it came from: decoded after a removal, it would set the state of
  // a surface that is gone.
  PostToMain([self = std::weak_ptr<Talvex*>(self_), report, connection = ConnectionId()] {
    if (auto alive = self.lock(); alive && *alive != nullptr)
      (*alive)->ProcessIncomingReport(report, connection);
  });
}
