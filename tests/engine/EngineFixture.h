#pragma once
// A Pontrel engine on the simulated Orvane in Pontrel mode, with a fresh current preset and
// Pontrel mode switched on; what the engine sets on the surface shows in Surface().

#include "EngineEvents.h"
#include "IsPontrelActive.h"
#include "MQTTMessage.h"
#include "OSCMessage.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "SimSurfaceFixture.h"
#include "StaticState.h"
#include "UserInfoKeys.h"
#include "WaitFor.h"

#include <memory>

class EngineFixture : public SimSurfaceFixture {
 protected:
  using Layer = EncoderAssignmentMode;
  using Mode = KeyElementOperatingMode;
  using Type = KeyElementType;

  void SetUp() override {
    SimSurfaceFixture::SetUp();
    engine = std::make_unique<PontrelEngine>(device.get());
    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
  }
  void TearDown() override {
    StaticState::Reset();
    engine.reset();
    SimSurfaceFixture::TearDown();
  }

  // The element of unit ext (the transport unit for kTransport) with that number and type.
  static constexpr int kTransport = -1;
  KeyElementPontrelPtr Key(int ext, int id, Type type, Layer layer = Layer::None) const {
    const KeyElementList& list =
        ext == kTransport ? preset->KeysTransport : preset->KeysExtensions.at(ext);
    for (const auto& e : list) {
      if (e->ID == id && e->ElementType == type && e->EncoderAssignmentModeProp == layer) return e;
    }
    ADD_FAILURE() << "no element " << ext << "/" << id;
    return std::make_shared<KeyElementPontrel>();
  }

  // The element (as Key() finds it) in mode, sending to target (an OSC address or MQTT topic).
  KeyElementPontrelPtr Assign(int ext, int id, Type type, Mode mode, const QString& target) const {
    auto key = Key(ext, id, type);
    key->SetOperatingMode(mode);
    if (mode == Mode::MQTT) {
      key->SetMQTTTopic(target);
    } else {
      key->SetOSCPath(target);
    }
    return key;
  }

  // Handed over as by the receive thread; applied as the main thread gets to it.
  void ReceiveOSCLater(const QString& address, std::vector<OSCArgument> arguments) {
    auto message = std::make_shared<const OSCMessage>(address, std::move(arguments));
    engine->OSC_MessageReceived(
        {EngineEvents::EventKeyOSCMessageReceived,
         {{UserInfoKeys::Msg, QVariant::fromValue<OSCMessagePtr>(message)}}});
  }
  void ReceiveOSC(const QString& address, std::vector<OSCArgument> arguments) {
    ReceiveOSCLater(address, std::move(arguments));
    DrainEvents();
  }
  void ReceiveMQTT(const QString& topic, const QByteArray& payload) {
    auto message = std::make_shared<const MQTTMessage>(MQTTMessage{topic, payload});
    engine->MQTT_MessageReceived(
        {EngineEvents::EventKeyMQTTMessageReceived,
         {{UserInfoKeys::Msg, QVariant::fromValue<MQTTMessagePtr>(message)}}});
  }

  // A control event as the dispatcher gets it from the device.
  void Dispatch(MidiMessageType type, int cable, int channel, int data1, int data2) {
    auto m = std::make_shared<MidiMessage>(channel, data1, data2, type, true, cable);
    engine->currentDevice_MidiMessageReceived(
        {DeviceEvents::EventKeyMidiMessageReceived, {{UserInfoKeys::Msg, QVariant::fromValue(m)}}});
  }

  std::unique_ptr<PontrelEngine> engine;
  PresetElementPontrelPtr preset;
};
