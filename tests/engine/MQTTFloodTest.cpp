// Publications received while the main thread handles nothing, as a long import holds it: the
// network thread takes every one, what waits for the main thread stays one publication a topic
// and shape, and once the main thread is back every control shows what the whole stream would
// have left it showing, also when the connection was lost meanwhile.
// A mosquitto broker of the test's own and its command-line publisher on loopback; a connection
// of our own publishes where one client must send to many topics.

#include "ChildProcess.h"
#include "CurrentPresetMQTTKeys.h"
#include "EngineFixture.h"
#include "EventRecorder.h"
#include "FeedbackShape.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "WaitWithoutEvents.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

constexpr int kStrips = 8;
constexpr int kFloodPerTopic = 2'500;

class MQTTFloodTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    for (int strip = 1; strip <= kStrips; ++strip)
      Assign(1, 7 + strip, Type::Fader, Mode::MQTT, u"fader/%1"_s.arg(strip));
    Assign(2, 8, Type::Fader, Mode::MQTT, u"quiet"_s);
    engine->SetMQTT(&mqtt);
    engine->AddFeedbackObservers();
    ASSERT_TRUE(broker.Start());
    MQTT::IP = u"127.0.0.1"_s;
    MQTT::Port = broker.Port();
    mqtt.SetKeySource(&CurrentPresetMQTTKeys::Instance());
    // A test that loses the broker runs no reconnect meanwhile.
    mqtt.restartDelay = 1h;
    std::optional<bool> connected;
    mqtt.StartMQTT([&](bool c) { connected = c; });
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }, 10s));
    ASSERT_TRUE(*connected);
    ASSERT_TRUE(Subscribed());
  }
  void TearDown() override {
    mqtt.brokerConnection.reset();
    MQTT::ClearConnected();
    DrainEvents();
    EngineFixture::TearDown();
  }

  // Runs a shell line with the broker's address in $B; its exit code.
  int Shell(const QString& line) {
    return ChildProcess::Run(u"sh"_s,
                             {u"-c"_s, u"B='-h 127.0.0.1 -p %1'; "_s.arg(broker.Port()) + line});
  }
  // A shell line that publishes payload to topic, whatever its bytes.
  static QString Publication(const QString& topic, const QByteArray& payload) {
    if (payload.isEmpty()) return u"mosquitto_pub $B -t '%1' -n; "_s.arg(topic);
    QString octal;
    for (const char c : payload)
      octal += u"\\%1"_s.arg(static_cast<unsigned char>(c), 3, 8, QChar(u'0'));
    return u"printf '%1' | mosquitto_pub $B -t '%2' -s; "_s.arg(octal, topic);
  }
  // Publications the network thread has taken since the connect.
  std::size_t Taken() const {
    const auto waiting = mqtt.brokerConnection->Waiting();
    return waiting ? waiting->pushed : 0;
  }

  // Waits until the broker holds every subscription asked for so far, and the main thread has
  // taken what came meanwhile. The broker handles one client's packets in order, so a probe
  // subscribed last has its retained value sent after all of them, exactly once, however the
  // publication and the subscription meet.
  bool Subscribed() {
    const QString probe = u"probe/%1"_s.arg(++probes_);
    const std::size_t before = Taken();
    mqtt.brokerConnection->Subscribe(probe, 0);
    if (Shell(u"mosquitto_pub $B -r -t %1 -m 1"_s.arg(probe)) != 0) return false;
    return WaitFor(
        [&] { return Taken() == before + 1 && mqtt.brokerConnection->Waiting()->keys == 0; });
  }

  // The MQTT network threads alive: each ends once it has told the main thread its connection's
  // end.
  static int NetworkThreads() {
    int alive = 0;
    for (const QString& task :
         QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile comm(u"/proc/self/task/%1/comm"_s.arg(task));
      if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "mqtt-network") ++alive;
    }
    return alive;
  }

  // Queueing without bound: with its default of 1,000, a broker that cannot forward as fast as
  // the publishers flood drops publications of quality of service 0 itself, the last ones too.
  MosquittoBroker broker{{}, {}, u"max_queued_messages 0\n"_s};
  MQTT mqtt;
  int probes_ = 0;
};

TEST_F(MQTTFloodTest, AfterAFloodTheMainThreadMissedEveryTopicShowsItsLastValue) {
  const std::size_t before = Taken();
  // A value that waits through the whole flood.
  ASSERT_EQ(Shell(u"mosquitto_pub $B -t quiet -m 0.25"_s), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == before + 1; }));
  // Every strip's topic flooded with as many values, "0.1" to "0.2500", by one publisher each.
  ASSERT_EQ(Shell(u"for s in 1 2 3 4 5 6 7 8; do seq %1 | sed 's/^/0./' | "
                  u"mosquitto_pub $B -t fader/$s -l & done; wait"_s.arg(kFloodPerTopic)),
            0);
  // The broker orders what it forwards by publisher only: the flood is in before the last values.
  const std::size_t flooded = before + 1 + kStrips * kFloodPerTopic;
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == flooded; }, 30s))
      << "taken " << Taken() << " of " << flooded;
  // Each fader's last position, published once.
  ASSERT_EQ(Shell(u"for s in 1 2 3 4 5 6 7 8; do mosquitto_pub $B -t fader/$s -m 0.$s; done"_s), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == flooded + kStrips; }));

  // A topic's values of three or four bytes could colour an RGB LED, the longer ones not: two
  // shapes a topic at the most.
  const auto waiting = *mqtt.brokerConnection->Waiting();
  EXPECT_LE(waiting.largestKeys, static_cast<std::size_t>(2 * kStrips + 1));
  EXPECT_GE(waiting.replaced, static_cast<std::size_t>(kStrips * (kFloodPerTopic - 1)));
  EXPECT_EQ(Surface().FaderPosition(1, 0), std::nullopt) << "nothing reached the surface yet";

  for (int strip = 1; strip <= kStrips; ++strip) {
    const int expected = static_cast<int>(strip / 10.0 * 4095);
    EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(1, strip - 1) == expected; }))
        << "fader " << strip << " at " << Surface().FaderPosition(1, strip - 1).value_or(-1);
  }
  EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(2, 0) == 1023; }));
  EXPECT_EQ(mqtt.brokerConnection->Waiting()->keys, 0u);
}

// Two publications to a topic while the main thread is held: the later one drives nothing of
// what the topic shows (a fader takes no colour, an RGB LED no number, a knob only its own texts)
// and so never hides the earlier one, which does.
TEST_F(MQTTFloodTest, AValueThatDrivesNothingNeverHidesAnOlderOneThatDoes) {
  for (int k = 0; k < 6; ++k)
    Assign(3, 8 + k, Type::Fader, Mode::MQTT, u"shape/fader/%1"_s.arg(k));
  Assign(0, 24, Type::RGB, Mode::MQTT, u"shape/rgb/3"_s);                   // LED 24 of unit byte 1
  Assign(3, 21, Type::RGB, Mode::MQTT, u"shape/rgb/4"_s);                   // LED 21 of unit byte 4
  const auto knob = Assign(1, 8, Type::Knob, Mode::MQTT, u"shape/knob"_s);  // LED 172
  knob->ValueOnValue = u"on"_s;
  knob->ValueOffValue = u"off"_s;
  mqtt.Subscribe();
  ASSERT_TRUE(Subscribed());

  const auto fader = [&](int k) { return Surface().FaderPosition(3, k); };
  using Rgb = std::array<std::uint8_t, 3>;
  const struct {
    const char* label;
    QString topic;
    QByteArray shows;
    QByteArray later;
    std::function<bool()> shown;
  } rows[] = {
      {"a colour's three bytes after a number", u"shape/fader/0"_s, "0.5", "\x10\x20\x30",
       [&] { return fader(0) == 2047; }},
      {"a colour's four bytes after a number", u"shape/fader/1"_s, "0.25", "\x01\x10\x20\x30",
       [&] { return fader(1) == 1023; }},
      {"text after a number", u"shape/fader/2"_s, "0.75", "high", [&] { return fader(2) == 3071; }},
      {"an infinite number after a number", u"shape/fader/3"_s, "1", "1e999",
       [&] { return fader(3) == 4095; }},
      {"bytes that are no UTF-8 after a number", u"shape/fader/4"_s, "0.5", "\xff\xfe\xfd",
       [&] { return fader(4) == 2047; }},
      {"nothing after a number", u"shape/fader/5"_s, "0.5", "", [&] { return fader(5) == 2047; }},
      {"a number after a colour", u"shape/rgb/3"_s, "\x10\x20\x30", "1",
       [&] {
         return Surface().RgbLed(1, 24) == Rgb{16, 32, 48};
       }},
      {"text after a colour", u"shape/rgb/4"_s, "\x01\x02\x03\x04", "bright",
       [&] {
         return Surface().RgbLed(4, 21) == Rgb{2, 3, 4};
       }},
      {"a number after the knob's own text", u"shape/knob"_s, "on", "2",
       [&] { return Surface().KeyLed(1, 172) == true; }},
  };
  const std::size_t rowCount = std::size(rows);

  // The later values go out once the earlier ones are in: the broker orders by publisher only.
  const std::size_t before = Taken();
  QString earlier;
  QString later;
  for (const auto& row : rows) {
    earlier += Publication(row.topic, row.shows);
    later += Publication(row.topic, row.later);
  }
  ASSERT_EQ(Shell(earlier), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == before + rowCount; }));
  ASSERT_EQ(Shell(later), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == before + 2 * rowCount; }));
  EXPECT_EQ(mqtt.brokerConnection->Waiting()->keys, 2 * rowCount) << "both of each topic wait";
  EXPECT_EQ(fader(0), std::nullopt) << "nothing reached the surface yet";

  for (const auto& row : rows)
    EXPECT_TRUE(WaitFor(row.shown)) << row.label;
}

// The broker is lost while the main thread is held with a flood of distinct topics waiting, more
// than one turn of the main thread takes: every one of them, the last too, reaches the endpoint
// before it hears of the loss.
TEST_F(MQTTFloodTest, WhatWaitedReachesTheEndpointBeforeTheLoss) {
  constexpr int kTopics = 12'000;
  mqtt.brokerConnection->Subscribe(u"flood/#"_s, 0);
  ASSERT_TRUE(Subscribed());
  // One connection publishes every topic.
  MQTTConnection publisher(u"127.0.0.1"_s, broker.Port(), u"flood-publisher"_s, true, 60s, 10s,
                           &FeedbackShape::OfMQTT);
  std::optional<bool> published;
  publisher.Connect([&](const auto& error) { published = !error; });
  ASSERT_TRUE(WaitFor([&] { return published.has_value(); }, 10s));
  ASSERT_TRUE(*published);
  DrainEvents();
  EventRecorder events({EngineEvents::EventKeyMQTTMessageReceived,
                        EngineEvents::EventKeyMQTTConnectionStateChanged});

  const std::size_t before = Taken();
  for (int i = 0; i < kTopics; ++i)
    publisher.Publish(QByteArray::number(i), u"flood/%1"_s.arg(i), 0, false);
  publisher.Publish("last", u"flood/last"_s, 0, false);
  ASSERT_TRUE(WaitWithoutEvents([&] { return Taken() == before + kTopics + 1; }, 30s))
      << "taken " << Taken() - before << " of " << kTopics + 1;
  EXPECT_EQ(mqtt.brokerConnection->Waiting()->keys, static_cast<std::size_t>(kTopics + 1));
  broker.Kill();
  ASSERT_TRUE(WaitWithoutEvents([&] { return NetworkThreads() == 0; }))
      << "both connections told the main thread of their end";

  ASSERT_TRUE(WaitFor([&] { return mqtt.restartAfterDisconnect; }));
  DrainEvents();
  EXPECT_FALSE(MQTT::IsConnected);
  const auto recorded = events.Events();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().name, EngineEvents::EventKeyMQTTConnectionStateChanged);
  const auto received = events.Events(EngineEvents::EventKeyMQTTMessageReceived);
  EXPECT_EQ(received.size(), static_cast<std::size_t>(kTopics + 1));
  EXPECT_EQ(recorded.size(), received.size() + 1) << "the loss told once, after them all";
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().userInfo.value(UserInfoKeys::Msg).value<MQTTMessagePtr>()->Topic,
            u"flood/last"_s);
}

}  // namespace
