// The MQTT endpoint against a real mosquitto broker of each test's own on loopback, with
// mosquitto_pub and mosquitto_sub as the other clients.

#include "ChildProcess.h"
#include "EngineEvents.h"
#include "EventRecorder.h"
#include "MQTT.h"
#include "MonitorList.h"
#include "MosquittoBroker.h"
#include "QStringPrinter.h"
#include "SilentTcpListener.h"
#include "StaticState.h"
#include "SystemHostResolver.h"
#include "UserInfoKeys.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

namespace {

using namespace Qt::StringLiterals;
using EngineEvents::EventKeyMQTTConnectionStateChanged;
using EngineEvents::EventKeyMQTTMessageReceived;
using Mode = KeyElementOperatingMode;

class FixedKeys : public MQTTKeySource {
 public:
  std::optional<std::vector<Key>> CurrentPresetKeys() const override { return keys; }
  std::optional<std::vector<Key>> keys;
};

// The log lines printed while it lives, without their "HH:mm:ss " time.
class LogCapture {
 public:
  LogCapture() { testing::internal::CaptureStdout(); }
  // What was not taken goes out after all, so that a failure's message is not lost.
  ~LogCapture() {
    if (!taken_) std::fputs(testing::internal::GetCapturedStdout().c_str(), stdout);
  }
  QStringList Take() {
    taken_ = true;
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    static const QRegularExpression timed(u"^\\d\\d:\\d\\d:\\d\\d (.*)$"_s);
    QStringList lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
      const auto match = timed.match(line);
      lines << (match.hasMatch() ? match.captured(1) : u"UNTIMED: "_s + line);
    }
    return lines;
  }

 private:
  bool taken_ = false;
};

class MQTTEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(broker.Start());
    MQTT::ClearConnected();
    DrainEvents();
    StaticState::Reset();
    MQTT::IP = u"127.0.0.1"_s;
    MQTT::Port = broker.Port();
    mqtt = std::make_unique<MQTT>();
    // Each test runs the reconnect task's handler itself, however slowly the machine runs it.
    mqtt->restartDelay = std::chrono::hours(1);
    mqtt->SetKeySource(&keys);
  }
  void TearDown() override {
    mqtt.reset();
    MQTT::ClearConnected();
    DrainEvents();
    StaticState::Reset();
  }

  // Starts and waits until the start is over; its result.
  bool StartAndWait() {
    std::optional<bool> result;
    mqtt->StartMQTT([&](bool connected) { result = connected; });
    EXPECT_TRUE(WaitFor([&] { return result.has_value(); }, std::chrono::seconds(10)));
    return result.value_or(false);
  }

  // Restarts through the reconnect task's handler and waits until that start is over.
  bool RestartAndWait() {
    const MQTTConnection* before = mqtt->brokerConnection.get();
    mqtt->RestartAfterDisconnect_Tick();
    EXPECT_NE(mqtt->brokerConnection.get(), before);
    return WaitFor([&] { return !mqtt->brokerConnection->IsConnectPending(); },
                   std::chrono::seconds(10)) &&
           MQTT::IsConnected;
  }

  int Pub(const QString& topic, const QStringList& payload) {
    return ChildProcess::Run(u"mosquitto_pub"_s,
                             QStringList{u"-h"_s, u"127.0.0.1"_s, u"-p"_s,
                                         QString::number(broker.Port()), u"-r"_s, u"-t"_s, topic} +
                                 payload);
  }

  // The first n publications a new subscriber to topic sees, as "topic payload r=retain
  // q=qos"; it asks for quality of service 1, so it sees what the publisher used.
  QStringList Sub(const QString& topic, int n) {
    ChildProcess sub(
        u"mosquitto_sub"_s,
        {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port()), u"-t"_s, topic, u"-q"_s,
         u"1"_s, u"-F"_s, u"%t %p r=%r q=%q"_s, u"-C"_s, QString::number(n)});
    return sub.WaitForLines(n);
  }

  // A subscriber to filter that prints each publication in format, once it listens: it has
  // seen ready published retained, which reaches it however late it subscribes.
  std::unique_ptr<ChildProcess> ListeningSubscriber(const QString& filter, const QString& format,
                                                    const QString& ready) {
    auto sub = std::make_unique<ChildProcess>(
        u"mosquitto_sub"_s,
        QStringList{u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port()), u"-t"_s,
                    filter, u"-F"_s, format});
    mqtt->Publish(ready, u"ready"_s);
    sub->WaitForLines(1);
    return sub;
  }

  // A subscriber started after a publication may still beat it to the broker: ask again until
  // the retained value is the one expected (bounded).
  bool LateSubscriberSees(const QString& topic, const QStringList& expected) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      const QStringList seen = Sub(topic, static_cast<int>(expected.size()));
      if (seen == expected) return true;
      if (attempt == 49) ADD_FAILURE() << seen.join(u" | "_s).toStdString();
    }
    return false;
  }

  static QStringList Topics(const EventRecorder& events) {
    QStringList out;
    for (const auto& e : events.Events(EventKeyMQTTMessageReceived))
      out << e.userInfo.value(UserInfoKeys::Msg).value<MQTTMessagePtr>()->Topic;
    return out;
  }

  MosquittoBroker broker;
  FixedKeys keys;
  std::unique_ptr<MQTT> mqtt;
};

TEST(MQTTRandomString, DrawsFromTheSixtyTwoCharacters) {
  EXPECT_EQ(MQTT::RandomString(0), u""_s);
  const QString many = MQTT::RandomString(2000);
  ASSERT_EQ(many.size(), 2000);
  EXPECT_TRUE(QRegularExpression(u"^[a-zA-Z0-9]+$"_s).match(many).hasMatch());
  // Uniform draws: 2000 of them miss one of 62 characters with a chance below 1e-12.
  QSet<QChar> seen(many.begin(), many.end());
  EXPECT_EQ(seen.size(), 62);
}

TEST_F(MQTTEndpointTest, EachStartUsesAFreshClientId) {
  ASSERT_TRUE(StartAndWait());
  const QString first = mqtt->brokerConnection->ClientId();
  ASSERT_TRUE(StartAndWait());
  const QString second = mqtt->brokerConnection->ClientId();
  const QRegularExpression form(u"^MorveskPontrelX[a-zA-Z0-9]{5}$"_s);
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
  EXPECT_NE(first, second);
  EXPECT_TRUE(broker.Log().contains(u" as "_s + second)) << "the broker saw the id";
}

TEST_F(MQTTEndpointTest, ASuccessfulStartLogsAnnouncesOnceAndSubscribesTheReceiveTopics) {
  keys.keys = std::vector<MQTTKeySource::Key>{{Mode::MQTT, u"t/plain"_s, u""_s},
                                              {Mode::MQTT, u"t/sent"_s, u"t/received"_s},
                                              {Mode::OSC, u"t/osc"_s, u""_s},
                                              {Mode::MQTT, u""_s, u""_s},
                                              {Mode::MQTT, u"t/plain"_s, u""_s}};
  EventRecorder events({EventKeyMQTTConnectionStateChanged, EventKeyMQTTMessageReceived});
  LogCapture log;
  ASSERT_TRUE(StartAndWait());
  EXPECT_EQ(log.Take(), QStringList({"StartMQTT", "MQTT IsConnected: true"}));
  DrainEvents();
  EXPECT_EQ(events.Count(EventKeyMQTTConnectionStateChanged), 1u);

  // Retained, so each reaches a subscription made after it too.
  for (const QString& topic : {u"t/sent"_s, u"t/osc"_s, u"t/plain"_s, u"t/received"_s})
    ASSERT_EQ(Pub(topic, {u"-m"_s, u"42"_s}), 0);
  ASSERT_TRUE(WaitFor([&] {
    return Topics(events).contains(u"t/received"_s) && Topics(events).contains(u"t/plain"_s);
  }));
  // The publishers run one after another, so a stray delivery would come before this last one.
  ASSERT_TRUE(Pub(u"t/received"_s, {u"-m"_s, u"end"_s}) == 0);
  ASSERT_TRUE(WaitFor([&] {
    return lsMonitorElements().Snapshot().size() == 2 &&
           FindMonitorElements(lsMonitorElements().Snapshot(), u"t/received"_s)
                   .front()
                   .ValueString() == u"end"_s;
  }));
  QStringList topics = Topics(events);
  topics.sort();
  EXPECT_EQ(topics, QStringList({"t/plain", "t/received", "t/received"}))
      << "two keys on t/plain ask twice; the broker delivers once per client";
  EXPECT_EQ(FindMonitorElements(lsMonitorElements().Snapshot(), u"t/plain"_s).front().ValueString(),
            u"42"_s);
}

// The broker listens on 127.0.0.1 only; where localhost also maps to ::1, that address is
// tried first and refused.
TEST_F(MQTTEndpointTest, ABrokerNamedByAHostNameIsReachedOnWhicheverAddressAnswers) {
  bool v4 = false;
  for (const auto& a : SystemHostResolver::Instance()->Lookup("localhost", SOCK_STREAM))
    v4 = v4 || a.Family() == AF_INET;
  if (!v4) GTEST_SKIP() << "localhost has no IPv4 address on this machine";
  MQTT::IP = u"localhost"_s;
  EXPECT_TRUE(StartAndWait());
}

TEST_F(MQTTEndpointTest, WithoutACurrentPresetNothingIsSubscribed) {
  keys.keys.reset();
  ASSERT_TRUE(StartAndWait());
  EventRecorder events({EventKeyMQTTMessageReceived});
  mqtt->brokerConnection->Subscribe(u"probe"_s, 0);
  ASSERT_EQ(Pub(u"t/plain"_s, {u"-m"_s, u"1"_s}), 0);
  ASSERT_EQ(Pub(u"probe"_s, {u"-m"_s, u"1"_s}), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 1));
  DrainEvents();
  EXPECT_EQ(Topics(events), QStringList({"probe"}));
}

TEST_F(MQTTEndpointTest, PublishesRetainedUtf8WhileConnectedOnly) {
  ASSERT_TRUE(StartAndWait());
  mqtt->Publish(u"fader/1"_s, u"0.5"_s);
  EXPECT_TRUE(LateSubscriberSees(u"fader/1"_s, {u"fader/1 0.5 r=1 q=0"_s}));
  mqtt->Publish(u"fader/1"_s, u"Grüße"_s);
  EXPECT_TRUE(LateSubscriberSees(u"fader/1"_s, {u"fader/1 Grüße r=1 q=0"_s}));

  MQTT::ClearConnected();
  mqtt->Publish(u"fader/1"_s, u"dropped"_s);
  mqtt->Publish(u"fader/2"_s, u"dropped"_s);
  ASSERT_EQ(Pub(u"fader/2"_s, {u"-m"_s, u"marker"_s}), 0);
  EXPECT_EQ(Sub(u"fader/+"_s, 2), QStringList({"fader/1 Grüße r=1 q=0", "fader/2 marker r=1 q=0"}));
}

// A topic of 65,536 bytes (the library refuses it too, in words of its own), also one of
// 21,846 characters: one line naming it, nothing published however often it is sent, and the
// topic at the limit and the next short one go out.
TEST_F(MQTTEndpointTest, ATopicTooLongToPublishIsToldOnceAndTheNextGoesOut) {
  ASSERT_TRUE(StartAndWait());
  const auto listening = ListeningSubscriber(u"#"_s, u"%p"_s, u"ready"_s);
  ChildProcess& sub = *listening;
  ASSERT_EQ(sub.Lines(), QStringList{u"ready"_s});
  const QChar euro(0x20AC);
  const struct {
    const char* label;
    QString fits;
    QString refused;
  } rows[] = {{"ASCII", QString(65535, u't'), QString(65536, u't')},
              {"euro signs", QString(21845, euro), u't' + QString(21845, euro)}};
  QStringList expected{u"ready"_s};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    LogCapture log;
    mqtt->Publish(row.fits, u"fits"_s);
    for (int i = 0; i < 3; ++i)
      mqtt->Publish(row.refused, u"refused"_s);
    mqtt->Publish(u"short"_s, u"short"_s);
    expected << u"fits"_s << u"short"_s;
    EXPECT_EQ(sub.WaitForLines(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(log.Take(), QStringList{u"UNTIMED: MQTT: cannot publish to \"%1\u2026\": the topic "
                                      u"is 65536 bytes, more than the 65535 MQTT allows"_s.arg(
                                          row.refused.first(60))});
  }
}

// A topic too long for a subscription is told once, however many keys ask for it and however
// often they are subscribed; the others, the one at the limit too, are subscribed. An empty
// topic, which the broker would end the connection for, is refused too.
TEST_F(MQTTEndpointTest, ATopicTooLongToSubscribeIsToldOnceAndTheOthersAreSubscribed) {
  const QString limit(65535, u'r');
  const QString tooLong(65536, u'r');
  keys.keys = std::vector<MQTTKeySource::Key>{{Mode::MQTT, tooLong, u""_s},
                                              {Mode::MQTT, limit, u""_s},
                                              {Mode::MQTT, u"sent"_s, tooLong},
                                              {Mode::MQTT, u"short"_s, u""_s}};
  EventRecorder events({EventKeyMQTTMessageReceived});
  LogCapture log;
  ASSERT_TRUE(StartAndWait());
  mqtt->Subscribe();
  mqtt->brokerConnection->Subscribe(u""_s, 0);
  mqtt->brokerConnection->Subscribe(u""_s, 0);
  EXPECT_EQ(log.Take(),
            QStringList({u"StartMQTT"_s,
                         u"UNTIMED: MQTT: cannot subscribe to \"%1\u2026\": the topic is 65536 "
                         u"bytes, more than the 65535 MQTT allows"_s.arg(tooLong.first(60)),
                         u"MQTT IsConnected: true"_s,
                         u"UNTIMED: MQTT: cannot subscribe to \"\": the topic is empty"_s}));

  ASSERT_EQ(Pub(limit, {u"-m"_s, u"1"_s}), 0);
  ASSERT_EQ(Pub(u"short"_s, {u"-m"_s, u"2"_s}), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 2));
  DrainEvents();
  EXPECT_EQ(Topics(events), QStringList({limit, u"short"_s}));
  EXPECT_TRUE(MQTT::IsConnected);
}

// What the library refuses is told in words about the topic, once each; a user name it refuses
// fails the connect as a refused login would, rather than logging in without it.
TEST_F(MQTTEndpointTest, WhatTheLibraryRefusesIsToldOnceInWordsAboutIt) {
  ASSERT_TRUE(StartAndWait());
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    mqtt->Publish(u"fader/+"_s, u"1"_s);
    mqtt->Publish(u"tab\there"_s, u"1"_s);
    mqtt->brokerConnection->Subscribe(u"a/#/b"_s, 0);
  }
  mqtt->Publish(u""_s, u"1"_s);
  EXPECT_EQ(log.Take(),
            QStringList({u"UNTIMED: MQTT: cannot publish to \"fader/+\": a topic to publish to "
                         u"cannot hold + or #"_s,
                         u"UNTIMED: MQTT: cannot publish to \"tab?here\": the topic holds a "
                         u"character MQTT does not allow (a control character or a noncharacter)"_s,
                         u"UNTIMED: MQTT: cannot subscribe to \"a/#/b\": + and # stand only for a "
                         u"whole level, and # only last"_s,
                         u"UNTIMED: MQTT: cannot publish to \"\": the topic is empty"_s}));

  MQTT::User = u"tab\tuser"_s;
  LogCapture connect;
  EXPECT_FALSE(StartAndWait());
  EXPECT_FALSE(mqtt->restartAfterDisconnect);
  EXPECT_EQ(connect.Take(),
            QStringList({u"StartMQTT"_s,
                         u"UNTIMED: MQTT: cannot connect: the user name holds a character MQTT "
                         u"does not allow (a control character or a noncharacter)"_s,
                         u"MQTT IsConnected: false"_s}));
  EXPECT_FALSE(broker.Log().contains(u" as "_s + mqtt->brokerConnection->ClientId()))
      << "the broker never saw it";
}

// Every control of a preset may be refused in turn, many more than a handful: each topic is
// told once however many rounds its control publishes or its key is subscribed, and the next
// topic MQTT takes goes out.
TEST_F(MQTTEndpointTest, EachOfManyTopicsRefusedInTurnIsToldOnce) {
  ASSERT_TRUE(StartAndWait());
  const auto listening = ListeningSubscriber(u"next/#"_s, u"%t"_s, u"next/ready"_s);
  ChildProcess& sub = *listening;
  ASSERT_EQ(sub.Lines(), QStringList{u"next/ready"_s});
  QStringList published{u"next/ready"_s};
  for (const int count : {65, 200}) {
    SCOPED_TRACE(count);
    const auto topic = [&](const char* kind, int i) {
      return u"%1/%2/%3/#/x"_s.arg(QLatin1String(kind)).arg(count).arg(i);
    };
    keys.keys = std::vector<MQTTKeySource::Key>{};
    QStringList expected;
    for (int i = 0; i < count; ++i) {
      keys.keys->push_back({Mode::MQTT, u"sent"_s, topic("sub", i)});
      expected << u"UNTIMED: MQTT: cannot publish to \"%1\": a topic to publish to cannot hold "
                  u"+ or #"_s.arg(topic("pub", i));
    }
    for (int i = 0; i < count; ++i) {
      expected << u"UNTIMED: MQTT: cannot subscribe to \"%1\": + and # stand only for a whole "
                  u"level, and # only last"_s.arg(topic("sub", i));
    }
    LogCapture log;
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < count; ++i)
        mqtt->Publish(topic("pub", i), u"1"_s);
    }
    for (int round = 0; round < 3; ++round)
      mqtt->Subscribe();
    const QString next = u"next/%1"_s.arg(count);
    mqtt->Publish(next, u"1"_s);
    EXPECT_EQ(log.Take(), expected);
    published << next;
    EXPECT_EQ(sub.WaitForLines(static_cast<int>(published.size())), published);
  }
}

TEST_F(MQTTEndpointTest, PayloadsThatAreNotUtf8ChangeOnlyTheTimeAndEmptyTopicsNothing) {
  keys.keys = std::vector<MQTTKeySource::Key>{{Mode::MQTT, u"raw"_s, u""_s}};
  ASSERT_TRUE(StartAndWait());
  EventRecorder events({EventKeyMQTTMessageReceived});
  ASSERT_EQ(Pub(u"raw"_s, {u"-m"_s, u"42"_s}), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 1));
  const TimePoint firstTime = lsMonitorElements().Snapshot().front().LastActivity();

  QTemporaryFile bytes;
  ASSERT_TRUE(bytes.open());
  bytes.write("\xff\xfe\x34", 3);
  bytes.flush();
  ASSERT_EQ(Pub(u"raw"_s, {u"-f"_s, bytes.fileName()}), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 2));
  const auto entry = lsMonitorElements().Snapshot().front();
  EXPECT_EQ(entry.ValueString(), u"42"_s);
  EXPECT_GE(entry.LastActivity(), firstTime);
  EXPECT_EQ(
      events.Events().back().userInfo.value(UserInfoKeys::Msg).value<MQTTMessagePtr>()->Payload,
      QByteArray("\xff\xfe\x34", 3));

  mqtt->MessageArrived(std::make_shared<MQTTMessage>(MQTTMessage{u""_s, "x", 1, false}));
  DrainEvents();
  EXPECT_EQ(events.Count(EventKeyMQTTMessageReceived), 2u);
  EXPECT_EQ(lsMonitorElements().Count(), 1u);
}

TEST_F(MQTTEndpointTest, APayloadAbove64KiBIsRecordedWithAnEmptyValueText) {
  keys.keys = std::vector<MQTTKeySource::Key>{{Mode::MQTT, u"big"_s, u""_s}};
  ASSERT_TRUE(StartAndWait());
  EventRecorder events({EventKeyMQTTMessageReceived});
  const auto publish = [&](qsizetype size) {
    QTemporaryFile bytes;
    EXPECT_TRUE(bytes.open());
    bytes.write(QByteArray(size, 'x'));
    bytes.flush();
    return Pub(u"big"_s, {u"-f"_s, bytes.fileName()});
  };
  const auto lastPayload = [&] {
    return events.Events()
        .back()
        .userInfo.value(UserInfoKeys::Msg)
        .value<MQTTMessagePtr>()
        ->Payload;
  };
  ASSERT_EQ(publish(MQTTMessage::kMaxPayload), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 1));
  const QString whole = lsMonitorElements().Snapshot().front().ValueString();
  EXPECT_TRUE(whole == QString(MQTTMessage::kMaxPayload, u'x')) << whole.size();
  EXPECT_EQ(lastPayload().size(), MQTTMessage::kMaxPayload);

  ASSERT_EQ(publish(MQTTMessage::kMaxPayload + 1), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyMQTTMessageReceived, 2));
  EXPECT_EQ(lsMonitorElements().Snapshot().front().ValueString().size(), 0);
  EXPECT_EQ(lastPayload().size(), 0);
}

TEST_F(MQTTEndpointTest, ARefusedLoginFailsOnceAndIsNotRetried) {
  MosquittoBroker secured(u"pontrel"_s, u"right-secret"_s);
  ASSERT_TRUE(secured.Start());
  MQTT::Port = secured.Port();
  MQTT::User = u"pontrel"_s;
  MQTT::Password = u"wrong-secret"_s;
  LogCapture log;
  EXPECT_FALSE(StartAndWait());
  EXPECT_FALSE(mqtt->restartAfterDisconnect);
  mqtt->RestartAfterDisconnect_Tick();
  MQTT::Password = u"right-secret"_s;
  EXPECT_TRUE(StartAndWait());
  const QStringList lines = log.Take();
  EXPECT_EQ(lines, QStringList({"StartMQTT", "MQTT IsConnected: false", "StartMQTT",
                                "MQTT IsConnected: true"}));
  EXPECT_FALSE(lines.join(u' ').contains(u"secret"_s)) << "the password is never printed";
}

TEST_F(MQTTEndpointTest, ABrokerThatNeverAnswersFailsAtTheConnectTimeOut) {
  SilentTcpListener silent;
  MQTT::Port = silent.Port();
  LogCapture log;
  std::optional<bool> result;
  mqtt->StartMQTT([&](bool connected) { result = connected; });
  DrainEvents();
  ASSERT_TRUE(mqtt->brokerConnection->IsConnectPending());
  mqtt->brokerConnection->ConnectTimeout_Tick();
  EXPECT_EQ(result, false);
  EXPECT_FALSE(MQTT::IsConnected);
  EXPECT_FALSE(mqtt->restartAfterDisconnect) << "a failed connect is not retried";
  EXPECT_EQ(log.Take(), QStringList({"StartMQTT", "MQTT IsConnected: false"}));
}

// A broker host that drops connection requests: each attempt is abandoned at the time-out,
// and leaves neither a thread nor a socket behind.
TEST_F(MQTTEndpointTest, AbandonedConnectsToAHostThatDropsThemLeaveNoThreadOrSocket) {
  SilentTcpListener dropping(SilentTcpListener::Mode::DropsConnects);
  MQTT::Port = dropping.Port();
  const auto entries = [](const char* folder) {
    return QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  };
  const auto abandonOnce = [&] {
    std::optional<bool> result;
    mqtt->StartMQTT([&](bool connected) { result = connected; });
    DrainEvents();
    ASSERT_TRUE(mqtt->brokerConnection->IsConnectPending()) << "the broker host never answers";
    mqtt->brokerConnection->ConnectTimeout_Tick();
    EXPECT_EQ(result, false);
  };
  LogCapture log;
  // The first attempt may start threads that live on (libraries made ready on first use).
  abandonOnce();
  const QStringList threads = entries("/proc/self/task");
  const QStringList fds = entries("/proc/self/fd");
  for (int attempt = 0; attempt < 20; ++attempt)
    abandonOnce();
  EXPECT_EQ(entries("/proc/self/task"), threads);
  EXPECT_EQ(entries("/proc/self/fd"), fds);
  EXPECT_EQ(log.Take().count(u"MQTT IsConnected: false"_s), 21);
}

TEST_F(MQTTEndpointTest, APortOutOfRangeLeavesNoConnection) {
  ASSERT_TRUE(StartAndWait());
  MQTT::Port = 70000;
  LogCapture log;
  EXPECT_FALSE(StartAndWait());
  EXPECT_EQ(mqtt->brokerConnection, nullptr);
  EXPECT_EQ(log.Take(),
            QStringList({"StartMQTT",
                         "UNTIMED: MQTT: broker port 70000 is out of range 0 to 65535; not connecting",
                         "MQTT IsConnected: false"}));
}

// The broker goes away twice. Each loss logs and restarts four seconds later with a new id; a
// restart while the broker is still down schedules the next one, until the broker is back.
TEST_F(MQTTEndpointTest, AfterALostConnectionItRestartsUntilTheBrokerIsBack) {
  // From before the first start: a change is told after the start is over.
  EventRecorder events({EventKeyMQTTConnectionStateChanged});
  ASSERT_TRUE(StartAndWait());
  QStringList ids{mqtt->brokerConnection->ClientId()};
  for (int round = 0; round < 2; ++round) {
    LogCapture log;
    broker.Kill();
    ASSERT_TRUE(WaitFor([&] { return mqtt->restartAfterDisconnect; }));
    EXPECT_FALSE(MQTT::IsConnected);
    EXPECT_FALSE(RestartAndWait()) << "the broker is still down";
    EXPECT_TRUE(mqtt->restartAfterDisconnect) << "so the next restart is due";
    ASSERT_TRUE(broker.Start());
    EXPECT_TRUE(RestartAndWait());
    EXPECT_FALSE(mqtt->restartAfterDisconnect);
    ids << mqtt->brokerConnection->ClientId();
    EXPECT_EQ(log.Take(),
              QStringList({"MQTT DidDisconnect",
                           "MQTT DidDisconnect with Error: The connection was lost.", "StartMQTT",
                           "MQTT IsConnected: false", "StartMQTT", "MQTT IsConnected: true"}));
  }
  // Connected, then lost and back again in each round.
  EXPECT_TRUE(events.WaitForCount(EventKeyMQTTConnectionStateChanged, 5));
  DrainEvents();
  EXPECT_EQ(events.Count(EventKeyMQTTConnectionStateChanged), 5u);
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3);
}

TEST_F(MQTTEndpointTest, TwoDisconnectionReportsWithinTheDelayStartOnce) {
  ASSERT_TRUE(StartAndWait());
  LogCapture log;
  mqtt->Disconnected(std::nullopt);
  mqtt->Disconnected(std::nullopt);
  mqtt->RestartAfterDisconnect_Tick();
  mqtt->RestartAfterDisconnect_Tick();
  ASSERT_TRUE(WaitFor([&] { return !mqtt->brokerConnection->IsConnectPending(); }));
  EXPECT_EQ(log.Take(), QStringList({"MQTT DidDisconnect", "MQTT DidDisconnect", "StartMQTT",
                                     "MQTT IsConnected: true"}));
}

// Two quick starts: the second releases the first while the broker's answer to the first is
// already on its way, and nothing of the first reaches the endpoint afterwards.
TEST_F(MQTTEndpointTest, AReplacedConnectionNeverChangesTheState) {
  EventRecorder events({EventKeyMQTTConnectionStateChanged});
  LogCapture log;
  bool firstFinished = false;
  mqtt->StartMQTT([&](bool) { firstFinished = true; });
  const QString connack = u"Sending CONNACK to "_s + mqtt->brokerConnection->ClientId();
  // Waiting without running the event loop, so that the first answer stays queued.
  const QDeadlineTimer deadline(std::chrono::seconds(5));
  while (!broker.Log().contains(connack) && !deadline.hasExpired())
    QThread::msleep(2);
  ASSERT_TRUE(broker.Log().contains(connack));
  ASSERT_TRUE(StartAndWait());
  DrainEvents();
  EXPECT_FALSE(firstFinished);
  EXPECT_TRUE(MQTT::IsConnected);
  EXPECT_EQ(events.Count(EventKeyMQTTConnectionStateChanged), 1u);
  EXPECT_EQ(log.Take(), QStringList({"StartMQTT", "StartMQTT", "MQTT IsConnected: true"}));
}

// The broker is killed and started again twenty times while the endpoint publishes: the link
// comes back after each restart (every third time the first restart still finds the broker
// down), and every publication made while connected reaches a subscriber, in order.
TEST_F(MQTTEndpointTest, ReliabilityTwentyBrokerRestartsWhilePublishing) {
  constexpr int kRounds = 20;
  constexpr int kPerRound = 10;
  ASSERT_TRUE(StartAndWait());
  LogCapture log;
  for (int round = 0; round < kRounds; ++round) {
    ChildProcess sub(u"mosquitto_sub"_s,
                     {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port()), u"-t"_s,
                      u"rel/#"_s, u"-F"_s, u"%t %p"_s});
    // Retained: the subscriber gets it however late it subscribes, and then it is listening.
    const QString ready = u"rel/ready %1"_s.arg(round);
    mqtt->Publish(u"rel/ready"_s, QString::number(round));
    ASSERT_EQ(sub.WaitForLines(1), QStringList({ready})) << "round " << round;
    QStringList expected{ready};
    for (int k = 0; k < kPerRound; ++k) {
      ASSERT_TRUE(MQTT::IsConnected);
      mqtt->Publish(u"rel/value"_s, u"%1-%2"_s.arg(round).arg(k));
      expected << u"rel/value %1-%2"_s.arg(round).arg(k);
    }
    ASSERT_EQ(sub.WaitForLines(kPerRound + 1), expected) << "round " << round;

    broker.Kill();
    ASSERT_TRUE(WaitFor([&] { return mqtt->restartAfterDisconnect; })) << "round " << round;
    if (round % 3 == 0) {
      ASSERT_FALSE(RestartAndWait()) << "round " << round;
      ASSERT_TRUE(mqtt->restartAfterDisconnect) << "round " << round;
    }
    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(RestartAndWait()) << "round " << round;
  }
  const QStringList lines = log.Take();
  EXPECT_EQ(lines.count(u"MQTT DidDisconnect"_s), kRounds);
  EXPECT_EQ(lines.count(u"MQTT IsConnected: true"_s), kRounds);
  EXPECT_EQ(lines.count(u"MQTT IsConnected: false"_s), (kRounds + 2) / 3);
}

TEST_F(MQTTEndpointTest, TheConnectedFlagAnnouncesOnlyChanges) {
  EventRecorder events({EventKeyMQTTConnectionStateChanged});
  MQTT::SetConnected(true);
  MQTT::SetConnected(true);
  MQTT::ClearConnected();
  MQTT::ClearConnected();
  EXPECT_EQ(events.Count(EventKeyMQTTConnectionStateChanged), 0u)
      << "queued, not posted in the call";
  DrainEvents();
  EXPECT_EQ(events.Count(EventKeyMQTTConnectionStateChanged), 2u);
}

}  // namespace
