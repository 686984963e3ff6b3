#pragma once
// One MQTT 3.1.1 client connection to a broker over TCP (no TLS), over libmosquitto.
//
// Each connection runs a network thread of its own, which hands every event to the main
// thread, where the connect completion and the delegate run. It takes publications as they come,
// whatever the main thread is doing: while the main thread is behind, a publication takes the
// place of a waiting one of its topic and shape (as its owner's shape function tells them apart),
// and the waiting ones reach the delegate in the order of their latest arrival, at most
// kMaxWaitingTopics of them (the oldest going first). Each connection carries a generation number;
// events of a connection that was released are dropped on the main thread, so replacing or
// releasing a connection ends it without any callback. The library never reconnects by itself here,
// and the connect time-out is ours (libmosquitto has none).
//
// No network thread outlives its connection: releasing one, or its connect failing or timing
// out, ends and joins its thread and closes its socket, and the application object's end does
// the same for every connection still alive. The join is short because the thread never
// blocks: a host name is looked up on a thread that posts nothing, and the connect does not
// wait for the broker.

#include "LatestValueQueue.h"
#include "MQTTMessage.h"
#include "RefusalNotices.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct mosquitto;

class MQTTConnection {
 public:
  struct Error {
    QString Description;
    // The broker answered and refused (bad credentials, client id, protocol), as opposed to a
    // broker that could not be reached or stopped answering.
    bool Refused = false;
  };
  using Completion = std::function<void(const std::optional<Error>& error)>;
  // Which payloads of one topic the owner treats alike: a publication takes the place of a
  // waiting one of its topic only where both have the same shape. Called on the network thread.
  using ShapeOf = std::uint32_t (*)(const QByteArray& payload);

  // Receives the connection's events on the main thread, after its connect succeeded.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void MessageArrived(const MQTTMessagePtr& message) = 0;
    // error: nothing when the connection ended without one.
    virtual void Disconnected(const std::optional<QString>& error) = 0;
  };

  MQTTConnection(QString host, std::uint16_t port, QString clientId, bool cleanSession,
                 std::chrono::seconds keepAlive, std::chrono::milliseconds connectTimeout,
                 ShapeOf shapeOf);
  ~MQTTConnection();
  MQTTConnection(const MQTTConnection&) = delete;
  MQTTConnection& operator=(const MQTTConnection&) = delete;

  void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
  void SetUserName(QString user) { user_ = std::move(user); }
  void SetPassword(QString password) { password_ = std::move(password); }

  // Connects once, without blocking; done runs on the main thread with no error once the
  // broker accepted, or with the error, at most once. Call once per connection. A user name or
  // password the library refuses prints one line and fails the connect as a refused login.
  void Connect(Completion done);
  // Quality of service 0 or 1; neither waits for an acknowledgement. Dropped while there is no
  // connection. A topic MQTT or the library refuses (longer than kMaxStringBytes, empty, a
  // wildcard out of place, a control character) prints one line naming it, once per connection
  // until that topic goes through or is refused for another reason.
  void Subscribe(const QString& topic, int qos);
  void Publish(const QByteArray& payload, const QString& topic, int qos, bool retain);

  // A topic, a user name and a password each hold at most this many bytes of UTF-8: MQTT gives
  // them a 16-bit length.
  static constexpr qsizetype kMaxStringBytes = 65535;

  // What waits for the main thread: at most this many topics and about this many bytes.
  static constexpr std::size_t kMaxWaitingTopics = 16384;
  static constexpr std::size_t kMaxWaitingBytes = std::size_t{4} << 20;
  // What one waiting publication weighs beside its topic and payload.
  static constexpr std::size_t kWaitingEntryBytes = 200;
  // How long one turn of the main thread hands waiting publications on.
  static constexpr std::chrono::milliseconds kTurn{2};

  // The connect time-out's handler: a connect still pending fails with a time-out.
  void ConnectTimeout_Tick();

  const QString& ClientId() const { return clientId_; }
  std::uint64_t Generation() const { return generation_; }
  bool IsConnectPending() const { return static_cast<bool>(done_); }
  // What waits for the main thread and the most that ever did; nothing before the connect.
  std::optional<LatestValueFigures> Waiting() const;

 private:
  struct Link;
  struct Event;
  // The settings the library takes before connecting; the error, printed, when it refused one.
  std::optional<QString> Configure(mosquitto* mosq);
  void TellRefusal(bool subscribing, const QString& topic, const QByteArray& name, int rc);
  static void Run(std::shared_ptr<Link> link);
  static void Deliver(std::uint64_t generation, Event event);
  static void EndEveryLink();
  void Handle(const Event& event);
  // The main thread's turn at the publications that wait, for at most budget.
  void TakeReceived(std::chrono::steady_clock::duration budget);
  void Complete(const std::optional<Error>& error);
  // Stops the network thread, waits for it to end and closes the socket.
  void EndLink();

  const QString host_;
  const std::uint16_t port_;
  const QString clientId_;
  const bool cleanSession_;
  const std::chrono::seconds keepAlive_;
  const ShapeOf shapeOf_;
  const std::uint64_t generation_;
  QString user_;
  QString password_;
  Delegate* delegate_ = nullptr;
  std::shared_ptr<Link> link_;
  std::thread thread_;
  Completion done_;
  bool connected_ = false;
  QTimer dtConnectTimeout_;
  RefusalNotices refusedPublications_;
  RefusalNotices refusedSubscriptions_;
};
