// Publications received while the main thread handles nothing, as a long import or a modal
// dialog's caller holds it, and a broker pushes a flood: the network thread takes every one,
// what waits for the main thread stays one publication a topic, and once the main thread is back
// every fader shows the last value published to it. A mosquitto broker of the test's own and its
// command-line publisher, on loopback.

#include "ChildProcess.h"
#include "CurrentPresetMQTTKeys.h"
#include "EngineFixture.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "WaitWithoutEvents.h"

#include <gtest/gtest.h>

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
    std::optional<bool> connected;
    mqtt.StartMQTT([&](bool c) { connected = c; });
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }, 10s));
    ASSERT_TRUE(*connected);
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
  std::size_t Taken() const {
    const auto waiting = mqtt.brokerConnection->Waiting();
    return waiting ? waiting->pushed : 0;
  }

  // Queueing without bound: with its default of 1,000, a broker that cannot forward as fast as
  // the publishers flood drops publications of quality of service 0 itself, the last ones too.
  MosquittoBroker broker{{}, {}, u"max_queued_messages 0\n"_s};
  MQTT mqtt;
};

TEST_F(MQTTFloodTest, AfterAFloodTheMainThreadMissedEveryTopicShowsItsLastValue) {
  // Subscribed once the broker has acknowledged: a probe on one of the topics comes back.
  ASSERT_TRUE(WaitFor([&] {
    Shell(u"mosquitto_pub $B -t quiet -m 0.25"_s);
    return Taken() > 0;
  }));
  const std::size_t before = Taken();
  // Every strip's topic flooded with as many values, "0.1" to "0.2500", by one publisher each.
  ASSERT_EQ(Shell(u"for s in 1 2 3 4 5 6 7 8; do seq %1 | sed 's/^/0./' | "
                  u"mosquitto_pub $B -t fader/$s -l & done; wait"_s.arg(kFloodPerTopic)),
            0);
  // The broker orders what it forwards by publisher only: the flood is in before the last values.
  const std::size_t flooded = before + kStrips * kFloodPerTopic;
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

}  // namespace
