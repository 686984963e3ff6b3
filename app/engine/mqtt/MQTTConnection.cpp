#include "MQTTConnection.h"

#include "HostLookup.h"
#include "PostToMain.h"
#include "PrintLine.h"
#include "SystemHostResolver.h"

#include <QCoreApplication>
#include <QHash>

#include <mosquitto.h>
#include <netdb.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <variant>

namespace {

// How long the network thread waits in one round of the library's loop when nothing happens;
// publishing, subscribing and releasing wake it earlier.
constexpr int kLoopWaitMs = 1000;

std::atomic<std::uint64_t> nextGeneration{1};

// Refusals found before the library is asked, beside its own codes (none below -10).
constexpr int kTopicTooLong = -1000;
constexpr int kTopicEmpty = -1001;

constexpr char kNotAllowed[] = "a control character or a noncharacter";

// The connections alive on the main thread, by generation. Never destroyed: the application's
// endpoint is a static too, and its connection may outlive this table at exit.
QHash<std::uint64_t, MQTTConnection*>& Live() {
  static auto* live = new QHash<std::uint64_t, MQTTConnection*>;
  return *live;
}

// error: errno right after the call that returned rc.
QString Describe(int rc, int error) {
  if (rc == MOSQ_ERR_ERRNO) return QString::fromLocal8Bit(std::strerror(error));
  return QString::fromUtf8(mosquitto_strerror(rc));
}

// What MQTT refuses, checked before the library is asked: the library names a topic too long
// "invalid arguments" or "malformed UTF-8", and lets an empty one through to a subscription
// for which the broker ends the connection.
int CheckTopic(const QByteArray& name) {
  if (name.isEmpty()) return kTopicEmpty;
  return name.size() > MQTTConnection::kMaxStringBytes ? kTopicTooLong : MOSQ_ERR_SUCCESS;
}

// Why a topic was refused, in words about the topic rather than about the call.
QString TopicRefusal(int rc, const QByteArray& name, bool subscribing) {
  switch (rc) {
    case kTopicTooLong:
      return QStringLiteral("the topic is %1 bytes, more than the %2 MQTT allows")
          .arg(name.size())
          .arg(MQTTConnection::kMaxStringBytes);
    case kTopicEmpty:
      return QStringLiteral("the topic is empty");
    case MOSQ_ERR_INVAL:
      if (!name.contains('+') && !name.contains('#')) break;
      return subscribing ? QStringLiteral("+ and # stand only for a whole level, and # only last")
                         : QStringLiteral("a topic to publish to cannot hold + or #");
    case MOSQ_ERR_MALFORMED_UTF8:
      return QStringLiteral("the topic holds a character MQTT does not allow (%1)")
          .arg(QLatin1String(kNotAllowed));
    default:
      break;
  }
  return QString::fromUtf8(mosquitto_strerror(rc));
}

// The address as text the library reads without a lookup of its own.
QByteArray NumericHost(const HostResolver::Address& address) {
  char text[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address.storage), address.length, text,
                    sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) {
    return {};
  }
  return QByteArray(text);
}

}  // namespace

// What the network thread and the main thread share. The main thread destroys it, after the
// thread has ended.
struct MQTTConnection::Link {
  Link(std::uint64_t g, int p, int k, ShapeOf s)
      : generation(g), port(p), keepAlive(k), shapeOf(s) {}
  ~Link() {
    if (mosq != nullptr) mosquitto_destroy(mosq);
  }
  const std::uint64_t generation;
  const int port;
  const int keepAlive;
  const ShapeOf shapeOf;
  mosquitto* mosq = nullptr;
  // The broker's addresses; a name is looked up on a thread of its own, which is never waited
  // for on the main thread.
  std::shared_ptr<HostLookup> lookup;
  // Set by the main thread when the connection is released or timed out, and by the network
  // thread when the broker refused: the network thread then ends and posts nothing more.
  std::atomic<bool> stop{false};
  // Held while a connect attempt starts and while the main thread sets stop and wakes the
  // thread, so the wake-up never falls between the thread's check and its connect.
  std::mutex startMutex;
  // Network thread only: the reason the library gave for losing the connection, and whether
  // the broker accepted (after that no other address is tried).
  int disconnectRc = MOSQ_ERR_SUCCESS;
  bool accepted = false;
  // Publications on their way to the main thread: while it is behind, the last of each topic
  // and shape.
  LatestValueQueue<MQTTMessagePtr> received{kMaxWaitingTopics, kMaxWaitingBytes};
};

struct MQTTConnection::Event {
  struct Connected {
    int connackCode;
  };
  struct Ended {
    std::optional<QString> error;
    // A setting the broker would never take: not worth another start.
    bool refused = false;
  };
  // Publications wait in the link's queue.
  struct Received {};
  std::variant<Connected, Received, Ended> what;
};

MQTTConnection::MQTTConnection(QString host, std::uint16_t port, QString clientId,
                               bool cleanSession, std::chrono::seconds keepAlive,
                               std::chrono::milliseconds connectTimeout, ShapeOf shapeOf)
    : host_(std::move(host)),
      port_(port),
      clientId_(std::move(clientId)),
      cleanSession_(cleanSession),
      keepAlive_(keepAlive),
      shapeOf_(shapeOf),
      generation_(nextGeneration++) {
  static std::once_flag init;
  std::call_once(init, [] {
    // Each connection's own start fails after this and says so.
    if (const int rc = mosquitto_lib_init(); rc != MOSQ_ERR_SUCCESS)
      PrintLine("MQTT: the library did not start: %s", mosquitto_strerror(rc));
    // Network threads post to the main thread: they end while the application object and
    // everything it posts into still exist.
    qAddPostRoutine(&MQTTConnection::EndEveryLink);
  });
  Live().insert(generation_, this);
  dtConnectTimeout_.setSingleShot(true);
  dtConnectTimeout_.setInterval(connectTimeout);
  dtConnectTimeout_.callOnTimeout([this] { ConnectTimeout_Tick(); });
}

MQTTConnection::~MQTTConnection() {
  Live().remove(generation_);
  EndLink();
}

void MQTTConnection::EndLink() {
  if (!link_) return;
  {
    std::lock_guard lock(link_->startMutex);
    link_->stop = true;
    // Wakes the network thread's wait in the library's loop. Nothing in the thread blocks
    // beyond that wait: the connect does not wait for the broker, and the lookup of a name is
    // not waited for once stopped. So the join is short. Its result is of no use: a link not
    // connected yet answers MOSQ_ERR_NO_CONN, and a thread that was not woken sees stop after
    // its wait of at most kLoopWaitMs.
    if (link_->mosq != nullptr) static_cast<void>(mosquitto_disconnect(link_->mosq));
  }
  if (link_->lookup) link_->lookup->Cancel();
  if (thread_.joinable()) thread_.join();
  link_.reset();
}

void MQTTConnection::EndEveryLink() {
  for (MQTTConnection* connection : std::as_const(Live()))
    connection->EndLink();
}

void MQTTConnection::Connect(Completion done) {
  if (link_ || !done) return;
  done_ = std::move(done);
  auto link = std::make_shared<Link>(generation_, int{port_}, static_cast<int>(keepAlive_.count()),
                                     shapeOf_);
  const QByteArray id = clientId_.toUtf8();
  link->mosq = mosquitto_new(id.constData(), cleanSession_, link.get());
  if (link->mosq == nullptr) {
    Deliver(generation_, {Event::Ended{Describe(MOSQ_ERR_ERRNO, errno)}});
    return;
  }
  if (const auto error = Configure(link->mosq)) {
    PrintLine("MQTT: cannot connect: %s", qUtf8Printable(*error));
    Deliver(generation_, {Event::Ended{*error, true}});
    return;
  }
  mosquitto_connect_callback_set(link->mosq, [](mosquitto*, void* data, int rc) {
    auto* l = static_cast<Link*>(data);
    if (l->stop) return;
    // A refused connect ends the thread: nothing retries it.
    if (rc != 0) l->stop = true;
    l->accepted = rc == 0;
    Deliver(l->generation, {Event::Connected{rc}});
  });
  mosquitto_disconnect_callback_set(link->mosq, [](mosquitto*, void* data, int rc) {
    static_cast<Link*>(data)->disconnectRc = rc;
  });
  mosquitto_message_callback_set(link->mosq, [](mosquitto*, void* data,
                                                const mosquitto_message* m) {
    auto* l = static_cast<Link*>(data);
    if (l->stop) return;
    auto message = std::make_shared<MQTTMessage>();
    message->Topic = QString::fromUtf8(m->topic != nullptr ? m->topic : "");
    if (m->payload != nullptr && m->payloadlen > 0 && m->payloadlen <= MQTTMessage::kMaxPayload) {
      message->Payload = QByteArray(static_cast<const char*>(m->payload), m->payloadlen);
    }
    message->MessageId = m->mid;
    message->Retain = m->retain;
    const std::uint32_t shape = l->shapeOf(message->Payload);
    const std::size_t weight = kWaitingEntryBytes +
                               static_cast<std::size_t>(message->Topic.size()) * sizeof(QChar) +
                               static_cast<std::size_t>(message->Payload.size());
    const QString& topic = message->Topic;
    if (l->received.Push(topic, shape, std::move(message), weight))
      Deliver(l->generation, {Event::Received{}});
  });
  link->lookup = HostLookup::Start(SystemHostResolver::Instance(), host_.toUtf8(), SOCK_STREAM);
  link_ = link;
  dtConnectTimeout_.start();
  thread_ = std::thread(Run, std::move(link));
}

std::optional<QString> MQTTConnection::Configure(mosquitto* mosq) {
  int rc = mosquitto_threaded_set(mosq, true);
  if (rc == MOSQ_ERR_SUCCESS)
    rc = mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  // Control values are small packets sent in bursts; with Nagle's algorithm each one after
  // the first waits for the broker's delayed acknowledgement (about 40 ms).
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
  if (rc != MOSQ_ERR_SUCCESS) {
    return QStringLiteral("the client's options: %1")
        .arg(QString::fromUtf8(mosquitto_strerror(rc)));
  }
  const QByteArray user = user_.toUtf8();
  const QByteArray password = password_.toUtf8();
  // The library checks the user name's length, not the password's, which it would send cut.
  for (const auto& [text, what] : {std::pair{&user, "user name"}, {&password, "password"}}) {
    if (text->size() > kMaxStringBytes) {
      return QStringLiteral("the %1 is %2 bytes, more than the %3 MQTT allows")
          .arg(QLatin1String(what))
          .arg(text->size())
          .arg(kMaxStringBytes);
    }
  }
  rc = mosquitto_username_pw_set(mosq, user.constData(), password.constData());
  if (rc == MOSQ_ERR_MALFORMED_UTF8) {
    return QStringLiteral("the user name holds a character MQTT does not allow (%1)")
        .arg(QLatin1String(kNotAllowed));
  }
  if (rc != MOSQ_ERR_SUCCESS) {
    return QStringLiteral("the user name and password: %1")
        .arg(QString::fromUtf8(mosquitto_strerror(rc)));
  }
  return std::nullopt;
}

void MQTTConnection::Run(std::shared_ptr<Link> link) {
  pthread_setname_np(pthread_self(), "mqtt-network");
  if (!link->lookup->Wait() || link->stop) return;
  // As a blocking connect would, each address in turn until the broker answers; a broker that
  // does not answer at all is left to the connect time-out.
  std::optional<QString> error = QString::fromUtf8(mosquitto_strerror(MOSQ_ERR_EAI));
  for (const HostResolver::Address& address : link->lookup->Result()) {
    int rc = MOSQ_ERR_SUCCESS;
    int rcErrno = 0;
    {
      std::lock_guard lock(link->startMutex);
      if (link->stop) return;
      link->disconnectRc = MOSQ_ERR_SUCCESS;
      // Does not wait for the broker: the socket connects while the loop below waits.
      rc = mosquitto_connect_async(link->mosq, NumericHost(address).constData(), link->port,
                                   link->keepAlive);
      rcErrno = errno;
    }
    while (rc == MOSQ_ERR_SUCCESS && !link->stop) {
      rc = mosquitto_loop(link->mosq, kLoopWaitMs, 1);
      rcErrno = errno;
    }
    if (link->stop) return;
    const int reason = link->disconnectRc != MOSQ_ERR_SUCCESS ? link->disconnectRc : rc;
    error = Describe(reason, rcErrno);
    if (link->accepted) break;
  }
  Deliver(link->generation, {Event::Ended{error}});
}

void MQTTConnection::Deliver(std::uint64_t generation, Event event) {
  PostToMain([generation, event = std::move(event)] {
    if (MQTTConnection* connection = Live().value(generation)) connection->Handle(event);
  });
}

void MQTTConnection::Handle(const Event& event) {
  if (const auto* connected = std::get_if<Event::Connected>(&event.what)) {
    if (!done_) return;
    if (connected->connackCode == 0) {
      connected_ = true;
      Complete(std::nullopt);
    } else {
      Complete(Error{QString::fromUtf8(mosquitto_connack_string(connected->connackCode)), true});
    }
  } else if (std::holds_alternative<Event::Received>(event.what)) {
    TakeReceived(kTurn);
  } else if (const auto* ended = std::get_if<Event::Ended>(&event.what)) {
    if (done_) {
      Complete(
          Error{ended->error.value_or(QStringLiteral("The connection was lost.")), ended->refused});
    } else if (connected_) {
      // What arrived before the end reaches the delegate before it, also where a turn's budget
      // left some of it for a later turn.
      TakeReceived(std::chrono::steady_clock::duration::max());
      connected_ = false;
      EndLink();
      if (delegate_ != nullptr) delegate_->Disconnected(ended->error);
    }
  }
}

std::optional<LatestValueFigures> MQTTConnection::Waiting() const {
  if (!link_) return std::nullopt;
  return link_->received.Now();
}

void MQTTConnection::TakeReceived(std::chrono::steady_clock::duration budget) {
  if (!link_) return;
  const bool done = link_->received.TakeAll(budget, [this](const MQTTMessagePtr& message) {
    if (connected_ && delegate_ != nullptr) delegate_->MessageArrived(message);
  });
  // The rest keeps its place, where newer publications can still take theirs.
  if (!done) Deliver(generation_, {Event::Received{}});
}

void MQTTConnection::Complete(const std::optional<Error>& error) {
  dtConnectTimeout_.stop();
  if (error) EndLink();
  // The completion may release this connection (a new start replaces it): call it last.
  const Completion done = std::move(done_);
  done_ = nullptr;
  done(error);
}

void MQTTConnection::ConnectTimeout_Tick() {
  if (!done_) return;
  Complete(Error{QStringLiteral("The connection timed out."), false});
}

void MQTTConnection::Subscribe(const QString& topic, int qos) {
  if (!link_) return;
  const QByteArray name = topic.toUtf8();
  int rc = CheckTopic(name);
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_subscribe(link_->mosq, nullptr, name.constData(), qos);
  if (rc == MOSQ_ERR_SUCCESS) {
    refusedSubscriptions_.Sent(topic);
  } else {
    TellRefusal(true, topic, name, rc);
  }
}

void MQTTConnection::Publish(const QByteArray& payload, const QString& topic, int qos,
                             bool retain) {
  if (!link_) return;
  const QByteArray name = topic.toUtf8();
  int rc = CheckTopic(name);
  if (rc == MOSQ_ERR_SUCCESS) {
    rc = mosquitto_publish(link_->mosq, nullptr, name.constData(), static_cast<int>(payload.size()),
                           payload.constData(), qos, retain);
  }
  if (rc == MOSQ_ERR_SUCCESS) [[likely]] {
    refusedPublications_.Sent(topic);
  } else {
    TellRefusal(false, topic, name, rc);
  }
}

void MQTTConnection::TellRefusal(bool subscribing, const QString& topic, const QByteArray& name,
                                 int rc) {
  // A connection that is going is reported as lost on its own; what it drops meanwhile is not
  // told.
  if (rc == MOSQ_ERR_NO_CONN) return;
  RefusalNotices& told = subscribing ? refusedSubscriptions_ : refusedPublications_;
  if (!told.IsNew(topic, rc)) return;
  PrintLine("MQTT: cannot %s \"%s\": %s", subscribing ? "subscribe to" : "publish to",
            RefusalNotices::Shown(topic).toUtf8().constData(),
            TopicRefusal(rc, name, subscribing).toUtf8().constData());
}
