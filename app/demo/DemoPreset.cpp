/*
 * Changes a preset in place so that a few of its controls send or show something over OSC or MQTT.
 * Apply looks up each element with Find and passes it to Osc or Mqtt, which set the operating mode
 * and the address or topic; saving the preset is left to the caller.
 */
#include "DemoPreset.h"

#include "OrvaneConsts.h"
#include "PresetElementPontrel.h"

#include <QString>

namespace {

using C = OrvaneConsts;
using Mode = KeyElementOperatingMode;
using Type = KeyElementType;

// Strip 1's display fields and meters by their value address.
constexpr int kTopLine1 = 0;
// Passed to Find as an ID; the type given with it tells a meter from a key or display of the same
// number.
constexpr int kVuLeft1 = 64;

// Returns the first plain element: double-click entries and those tied to an encoder assignment
// mode are passed over, though they may share the ID and type.
KeyElementPontrelPtr Find(const KeyElementList& list, int id, Type type) {
  for (const auto& e : list) {
    if (e->ID == id && e->ElementType == type && !e->IsDoubleClick &&
        e->EncoderAssignmentModeProp == EncoderAssignmentMode::None) {
      return e;
    }
  }
  return nullptr;
}

void Osc(const KeyElementPontrelPtr& e, const QString& address) {
  // Find's null is accepted here, so a control the preset lacks is simply left out.
  if (!e) return;
  e->SetOperatingMode(Mode::OSC);
  e->SetOSCPath(address);
}

void Mqtt(const KeyElementPontrelPtr& e, const QString& topic) {
  if (!e) return;
  e->SetOperatingMode(Mode::MQTT);
  e->SetMQTTTopic(topic);
}

}  // namespace

void DemoPreset::Apply(PresetElementPontrel& preset) {
  const KeyElementList& transport = preset.KeysTransport;
  if (auto play = Find(transport, C::IDKnobTranspPlay, Type::Knob)) {
    Osc(play, QStringLiteral("/play"));
    play->ValueOnValue = QStringLiteral("TRUE");
    play->ValueOffValue = QStringLiteral("FALSE");
  }
  Osc(Find(transport, C::IDKnobTranspStop, Type::Knob), QStringLiteral("/stop"));
  if (auto record = Find(transport, C::IDKnobTranspRec, Type::Knob)) {
    Mqtt(record, QStringLiteral("pontrel/record"));
    record->ValueOnValue = QStringLiteral("on");
    record->ValueOffValue = QStringLiteral("off");
  }

  // front() on an empty list is undefined, and everything below belongs to the first fader unit.
  if (preset.KeysExtensions.empty()) return;
  const KeyElementList& unit1 = preset.KeysExtensions.front();
  Osc(Find(unit1, C::IDFader1, Type::Fader), QStringLiteral("/fader/1"));
  if (auto fader2 = Find(unit1, C::IDFader2, Type::Fader)) {
    Mqtt(fader2, QStringLiteral("pontrel/fader/2"));
    // Tops out at 100, like the percentages of the console's fader command.
    fader2->ValueMax = 100;
    fader2->ValueResolution = 1;
  }
  Osc(Find(unit1, C::IDEncRotate1, Type::Encoder), QStringLiteral("/pan/1"));
  Osc(Find(unit1, kTopLine1, Type::Display), QStringLiteral("/track/1/name"));
  Osc(Find(unit1, kVuLeft1, Type::VUMeter), QStringLiteral("/track/1/level"));
  preset.MQTTEnabled = true;
}
