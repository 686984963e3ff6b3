/*
 * Copies the mode and both topics of every key of the current preset, MQTT or not; no current
 * preset gives nullopt, a preset without keys an empty list.
 */
#include "CurrentPresetMQTTKeys.h"

#include "Presets.h"

std::optional<std::vector<MQTTKeySource::Key>> CurrentPresetMQTTKeys::CurrentPresetKeys() const {
  const auto preset = Presets::CurrentPreset();
  if (!preset) return std::nullopt;
  std::vector<Key> keys;
  keys.reserve(preset->Keys.size());
  for (const auto& e : preset->Keys)
    keys.push_back({e->OperatingMode(), e->MQTTTopic(), e->MQTTTopicReceive()});
  return keys;
}

const CurrentPresetMQTTKeys& CurrentPresetMQTTKeys::Instance() {
  static const CurrentPresetMQTTKeys keys;
  return keys;
}
