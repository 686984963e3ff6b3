#pragma once
// What the MQTT endpoint reads of the current preset to subscribe: the preset's key list
// (transport and extension keys, in list order) with each key's operating mode and topics.
// The preset holder implements it; tests give a fixed list.

#include "KeyElementOperatingMode.h"

#include <QString>

#include <optional>
#include <vector>

class MQTTKeySource {
 public:
  struct Key {
    KeyElementOperatingMode OperatingMode = KeyElementOperatingMode::Off;
    QString MQTTTopic;
    QString MQTTTopicReceive;
  };

  virtual ~MQTTKeySource() = default;
  // Nothing while there is no current preset.
  virtual std::optional<std::vector<Key>> CurrentPresetKeys() const = 0;
};
