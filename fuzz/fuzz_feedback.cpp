// A value from the network shown on the surface: one control of the default preset, chosen by
// the input, takes an OSC message or an MQTT payload through the engine's handlers, with the
// Orvane model behind it (its displays built, its output going nowhere).
//
// Input: two bytes choosing the control in the preset's key list; a flags byte (bit 0: MQTT,
// else OSC; bit 1: ignore values while touching; bits 2-4: the layer the key table shows);
// ValueMin and ValueMax as signed bytes; then an OSC datagram or the MQTT payload.

#include "EngineEvents.h"
#include "FuzzApplication.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "MQTTMessage.h"
#include "NotificationCenter.h"
#include "OSCCodec.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "UserInfoKeys.h"

#include <cstdint>
#include <memory>

namespace {

constexpr std::size_t kHeader = 5;

struct Rig {
  Rig() {
    SetIsPontrelHost(true);
    device = std::make_unique<Orvane>(false);
    // The surface's preset-options reply: Pontrel mode, so every setter sends.
    const char options[] = {5, 0x2A, 0x22, 0x42, 3};
    device->ProcessIncomingReport(QByteArray(options, sizeof options));
    device->ResetDevice();
    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
    engine = std::make_unique<PontrelEngine>(device.get());
  }
  std::unique_ptr<Orvane> device;
  PresetElementPontrelPtr preset;
  std::unique_ptr<PontrelEngine> engine;
};

Rig* rig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzApplication::Ensure();
  rig = new Rig;  // kept to the end of the process, like the application's own objects
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const auto& keys = rig->preset->Keys;
  const auto key = keys[((std::size_t{data[0]} << 8) | data[1]) % keys.size()];
  const std::uint8_t flags = data[2];
  const bool mqtt = (flags & 1) != 0;
  key->IgnoreNewValuesWhileTouching = (flags & 2) != 0;
  rig->engine->currentlyDisplayedLayer =
      EncoderAssignmentModeFromRaw((flags >> 2) & 7).value_or(EncoderAssignmentMode::None);
  key->ValueMin = static_cast<std::int8_t>(data[3]);
  key->ValueMax = static_cast<std::int8_t>(data[4]);
  const char* rest = reinterpret_cast<const char*>(data + kHeader);
  const std::size_t restSize = size - kHeader;

  if (mqtt) {
    key->SetOperatingMode(KeyElementOperatingMode::MQTT);
    key->SetMQTTTopic(QStringLiteral("m"));
    auto message = std::make_shared<const MQTTMessage>(
        MQTTMessage{QStringLiteral("m"), QByteArray(rest, static_cast<qsizetype>(restSize))});
    rig->engine->MQTT_MessageReceived(
        {EngineEvents::EventKeyMQTTMessageReceived,
         {{UserInfoKeys::Msg, QVariant::fromValue<MQTTMessagePtr>(message)}}});
  } else if (const auto messages = OSCCodec::DecodeDatagram(rest, restSize)) {
    key->SetOperatingMode(KeyElementOperatingMode::OSC);
    for (const auto& message : *messages) {
      key->SetOSCPath(message->Address());
      rig->engine->OSC_MessageReceived(
          {EngineEvents::EventKeyOSCMessageReceived,
           {{UserInfoKeys::Msg, QVariant::fromValue<OSCMessagePtr>(message)}}});
      // Handed to the main thread's turn, which comes before the next message's address.
      FuzzApplication::RunPostedWork();
    }
  }
  key->SetOperatingMode(KeyElementOperatingMode::Off);
  // Nothing is attached: what the setters queued would only pile up.
  rig->device->ClearSendBuffer();
  FuzzApplication::RunPostedWork();
  return 0;
}
