// The application's endpoint is a static that lives until the process ends; a connection it still
// holds then must not outlive what the connections share. The fault shows only when the process
// exits, so this binary holds this one test and leaves the connection in place.

#include "MQTT.h"
#include "MosquittoBroker.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <optional>

TEST(MQTTExit, TheApplicationsEndpointStillConnectedAtExitEndsCleanly) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  MQTT::IP = QStringLiteral("127.0.0.1");
  MQTT::Port = broker.Port();
  std::optional<bool> result;
  MQTT::Instance().StartMQTT([&](bool connected) { result = connected; });
  ASSERT_TRUE(WaitFor([&] { return result.has_value(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(*result);
  EXPECT_TRUE(MQTT::IsConnected);
}
