/*
 * Drives a single broker connection and turns its callbacks into shared state, monitor entries and
 * events. A start clears IsConnected and replaces the connection, whose completion sets the flag
 * again and sends the subscriptions. Publications are posted to the main thread, recorded, then
 * announced. A loss leads through a timer back into the same start, with restoringLostConnection_
 * deciding whether a failure schedules another.
 */
#include "MQTT.h"

#include "EngineEvents.h"
#include "FeedbackShape.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "PostToMain.h"
#include "PrintLine.h"
#include "SetFlagAndPostChange.h"
#include "UserInfoKeys.h"
#include "Zeugs.h"

#include <QStringDecoder>
#include <QTimer>

#include <random>

namespace {

constexpr int kMaxPort = 65535;
constexpr char kClientIdPrefix[] = "MorveskPontrelX";
// With the 15 characters of the prefix the id has 20, within the 23 that MQTT 3.1.1 obliges a
// server to accept.
constexpr int kClientIdRandomLength = 5;

void LogConnected() {
  Zeugs::DebugPrint(QStringLiteral("MQTT IsConnected: ") +
                    (MQTT::IsConnected ? QStringLiteral("true") : QStringLiteral("false")));
}

}  // namespace

MQTT& MQTT::Instance() {
  static MQTT instance;
  return instance;
}

MQTT::MQTT() = default;

MQTT::~MQTT() = default;

void MQTT::StartMQTT(std::function<void(bool)> finished) {
  restoringLostConnection_ = false;
  Start(std::move(finished));
}

void MQTT::Start(std::function<void(bool)> finished) {
  Zeugs::DebugPrint(QStringLiteral("StartMQTT"));
  ClearConnected();
  // Checked before the cast to 16 bits below, which would turn 70000 into port 4464.
  if (Port < 0 || Port > kMaxPort) {
    PrintLine("MQTT: broker port %d is out of range 0 to 65535; not connecting", Port);
    brokerConnection.reset();
    restoringLostConnection_ = false;
    LogConnected();
    if (finished) finished(false);
    return;
  }
  const QString clientId = QLatin1String(kClientIdPrefix) + RandomString(kClientIdRandomLength);
  brokerConnection =
      std::make_unique<MQTTConnection>(IP, static_cast<std::uint16_t>(Port), clientId, true,
                                       kKeepAlive, kConnectTimeout, &FeedbackShape::OfMQTT);
  // The delegate, user name and password must be set before Connect, which hands the login to the
  // library at once.
  brokerConnection->SetDelegate(this);
  brokerConnection->SetUserName(User);
  brokerConnection->SetPassword(Password);
  // The connection calls back only while it is the current one, so this outlives the call.
  brokerConnection->Connect(
      [this, finished = std::move(finished)](const std::optional<MQTTConnection::Error>& error) {
        SetConnected(!error);
        // The session is clean and the client id new, so the broker holds no earlier subscriptions
        // and each successful connect sends them again.
        if (IsConnected) Subscribe();
        LogConnected();
        if (IsConnected || (error && error->Refused)) {
          restoringLostConnection_ = false;
        } else if (restoringLostConnection_) {
          ScheduleRestart();
        }
        if (finished) finished(IsConnected);
      });
}

void MQTT::Subscribe() {
  if (keySource_ == nullptr || !brokerConnection) return;
  const auto keys = keySource_->CurrentPresetKeys();
  if (!keys) return;
  for (const auto& key : *keys) {
    if (key.OperatingMode != KeyElementOperatingMode::MQTT) continue;
    const QString& topic = key.MQTTTopicReceive.isEmpty() ? key.MQTTTopic : key.MQTTTopicReceive;
    if (!topic.isEmpty()) brokerConnection->Subscribe(topic, 0);
  }
}

void MQTT::Publish(const QString& topic, const QString& value) {
  if (!IsConnected || !brokerConnection) return;
  // An empty value makes an empty retained payload, on which the broker drops what it had retained
  // for the topic.
  brokerConnection->Publish(value.toUtf8(), topic, 0, true);
}

void MQTT::SetConnected(bool value) {
  SetFlagAndPostChange(IsConnected, value, EngineEvents::EventKeyMQTTConnectionStateChanged);
}

void MQTT::ClearConnected() { SetConnected(false); }

void MQTT::MessageArrived(const MQTTMessagePtr& message) {
  if (message->Topic.isEmpty()) return;
  PostToMain([message] { RecordMessage(message); });
}

void MQTT::RecordMessage(const MQTTMessagePtr& message) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // Converting to QString here runs the decoder, so hasError below is meaningful only afterwards.
  // Stateless makes a sequence cut off at the end an error too: a payload ending in a lone byte C3
  // is recorded without a value text.
  const QString text = decoder.decode(message->Payload);
  std::optional<QString> value;
  if (!decoder.hasError()) value = text;
  lsMonitorElements().Record(message->Topic, value);
  NotificationCenter::Default().Post(EngineEvents::EventKeyMQTTMessageReceived,
                                     {{UserInfoKeys::Msg, QVariant::fromValue(message)}});
}

void MQTT::Disconnected(const std::optional<QString>& error) {
  Zeugs::DebugPrint(QStringLiteral("MQTT DidDisconnect"));
  if (error) Zeugs::DebugPrint(QStringLiteral("MQTT DidDisconnect with Error: ") + *error);
  SetConnected(false);
  restoringLostConnection_ = true;
  ScheduleRestart();
}

void MQTT::ScheduleRestart() {
  // Several timers can be pending; the first to fire clears this flag, and the others then do
  // nothing.
  restartAfterDisconnect = true;
  QTimer::singleShot(restartDelay, &context_, [this] { RestartAfterDisconnect_Tick(); });
}

void MQTT::RestartAfterDisconnect_Tick() {
  if (!restartAfterDisconnect) return;
  restartAfterDisconnect = false;
  // Not StartMQTT, which would clear restoringLostConnection_ and so end the retries after one
  // failed attempt.
  Start({});
}

QString MQTT::RandomString(int n) {
  static constexpr char kCharacters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  // Both bounds are included: 62 characters and the terminating zero make sizeof 63, so the last
  // index is 61.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kCharacters) - 2);
  QString out;
  if (n <= 0) return out;
  out.reserve(n);
  for (int i = 0; i < n; ++i)
    out += QLatin1Char(kCharacters[pick(generator)]);
  return out;
}
