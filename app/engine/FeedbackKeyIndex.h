#pragma once
// The keys of a preset that received OSC addresses and MQTT topics reach, by the canonical
// (NFC) form of the address or topic, in list order: a received value then finds its keys
// without walking every control of the surface. Rebuilt when another preset is asked for or the
// preset's routing revision moved on: a reset, or a change of a key's mode, address or topic.
// Main thread only.

#include "KeyElementPontrel.h"

#include <QHash>
#include <QString>

#include <cstdint>

class PresetElementPontrel;

class FeedbackKeyIndex {
 public:
  // Keys in OSC mode whose address is address.
  const KeyElementList& OSCKeys(const PresetElementPontrel& preset, const QString& address);
  // Keys in MQTT mode whose receive topic (MQTTTopicReceive, else MQTTTopic) is topic.
  const KeyElementList& MQTTKeys(const PresetElementPontrel& preset, const QString& topic);

 private:
  void Update(const PresetElementPontrel& preset);

  const PresetElementPontrel* preset_ = nullptr;
  std::uint64_t revision_ = 0;
  QHash<QString, KeyElementList> osc_;
  QHash<QString, KeyElementList> mqtt_;
  const KeyElementList none_{};
  // The last OSC address asked for and its keys: a fader's feed repeats one address, found
  // again by comparing it rather than by normalising and hashing it. Reset with the index.
  QString lastOSCAddress_;
  const KeyElementList* lastOSCKeys_ = nullptr;
};
