#pragma once
// The application's one MQTT client: it connects with the broker settings in its statics and a
// fresh client id, subscribes the receive topics of the current preset's MQTT keys, publishes
// control values retained, records every received publication in the monitor list and
// announces it as "mvk.EventKeyMQTTMessageReceived". Everything runs on the main thread.
//
// After a connection that had succeeded is lost, it starts again every four seconds, each time
// with a new client id, until a start succeeds, a caller starts it anew or it is released. A
// refused login and a first connect that fails are not retried.

#include "MQTTConnection.h"
#include "MQTTKeySource.h"
#include "MQTTMessage.h"
#include "StaticState.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MQTT : public MQTTConnection::Delegate {
 public:
  // The endpoint of the application, made on first use and kept for the whole run.
  static MQTT& Instance();

  MQTT();
  ~MQTT() override;
  MQTT(const MQTT&) = delete;
  MQTT& operator=(const MQTT&) = delete;

  // Broker settings of the next start. The password lives in memory only and is never printed.
  static inline QString IP;
  static constexpr int kDefaultPort = 1883;
  static inline int Port = kDefaultPort;
  static inline QString User;
  static inline QString Password;
  // The last connect succeeded and no disconnection came since; gate of Publish.
  static inline bool IsConnected = false;

  static constexpr std::chrono::seconds kRestartDelay{4};
  static constexpr std::chrono::seconds kKeepAlive{60};
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};

  // The current preset's keys for Subscribe; without a source there is no current preset.
  void SetKeySource(const MQTTKeySource* source) { keySource_ = source; }

  // Makes a new connection from the statics, connects without blocking and subscribes once
  // connected. finished, when given, gets IsConnected when the start is over; a start that a
  // newer one replaced never finishes.
  void StartMQTT(std::function<void(bool connected)> finished = {});
  void Subscribe();
  // Retained, quality of service 0; nothing unless connected.
  void Publish(const QString& topic, const QString& value);
  // A change of IsConnected posts "mvk.EventKeyMQTTConnectionStateChanged" later on the main
  // thread.
  static void SetConnected(bool value);
  static void ClearConnected();

  void MessageArrived(const MQTTMessagePtr& message) override;
  static void RecordMessage(const MQTTMessagePtr& message);
  void Disconnected(const std::optional<QString>& error) override;
  // The reconnect task's handler, four seconds after a disconnection.
  void RestartAfterDisconnect_Tick();

  // n characters drawn uniformly from a-z, A-Z and 0-9.
  static QString RandomString(int n);

  // The connection of the last start; replaced by every start.
  std::unique_ptr<MQTTConnection> brokerConnection;
  // A reconnect is due.
  bool restartAfterDisconnect = false;
  // How long a reconnect task waits; tests that run the task's handler themselves set it beyond
  // their own run, so that no task of an earlier disconnection starts in the middle of it.
  std::chrono::milliseconds restartDelay = kRestartDelay;

 private:
  void Start(std::function<void(bool)> finished);
  void ScheduleRestart();

  const MQTTKeySource* keySource_ = nullptr;
  // Set by a lost connection, cleared by a successful start or a caller's start: while set, a
  // failed start schedules the next one.
  bool restoringLostConnection_ = false;
  // The reconnect timers belong to this object and end with it.
  QObject context_;
};

// The statics back to their values at start, for StaticState::Reset().
inline const bool kMQTTStaticsRegistered = StaticState::Register([] {
  MQTT::IP.clear();
  MQTT::Port = MQTT::kDefaultPort;
  MQTT::User.clear();
  MQTT::Password.clear();
  MQTT::IsConnected = false;
});
