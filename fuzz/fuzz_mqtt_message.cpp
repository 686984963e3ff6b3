// A publication from the broker as the main thread records it: the monitor entry of its topic
// (the payload as value text only when it is valid UTF-8) and "mvk.EventKeyMQTTMessageReceived".
//
// Input: one byte giving the topic's length, the topic, then the payload.

#include "EngineEvents.h"
#include "FuzzApplication.h"
#include "MQTT.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "UserInfoKeys.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_mqtt_message: %s\n", what);
  std::abort();
}

MQTTMessagePtr expected;
int announced = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzApplication::Ensure();
  NotificationCenter::Default().AddObserver(
      EngineEvents::EventKeyMQTTMessageReceived, [](const Notification& n) {
        if (n.userInfo.value(UserInfoKeys::Msg).value<MQTTMessagePtr>() != expected)
          Fail("event without the message");
        ++announced;
      });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t topicLength = std::min<std::size_t>(data[0], size - 1);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  auto message = std::make_shared<MQTTMessage>();
  message->Topic = QString::fromUtf8(bytes, static_cast<qsizetype>(topicLength));
  message->Payload =
      QByteArray(bytes + topicLength, static_cast<qsizetype>(size - 1 - topicLength));
  expected = message;
  announced = 0;
  lsMonitorElements().Clear();

  MQTT::RecordMessage(message);
  if (announced != 1) Fail("recorded message not announced once");
  const auto entries = lsMonitorElements().Snapshot();
  if (entries.size() != 1) Fail("not exactly one monitor entry");
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(message->Payload);
  const QString want = utf8.hasError() ? QStringLiteral("-") : text;
  if (entries.front().ValueString() != want) Fail("value text is not the UTF-8 payload or \"-\"");
  expected.reset();
  return 0;
}
