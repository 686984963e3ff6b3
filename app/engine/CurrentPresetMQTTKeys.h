#pragma once
// The current Pontrel preset's keys as the MQTT endpoint subscribes them: Keys in list order,
// template rows left out. Nothing while no preset is current.

#include "MQTTKeySource.h"

class CurrentPresetMQTTKeys final : public MQTTKeySource {
 public:
  std::optional<std::vector<Key>> CurrentPresetKeys() const override;

  // The one the endpoint is given.
  static const CurrentPresetMQTTKeys& Instance();
};
