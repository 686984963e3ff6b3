/*
 * Finds the keys that a received OSC address or MQTT topic drives, through two hashes filled in
 * one pass over the preset's keys. Both lookups first refresh the hashes if the preset or its
 * revision differs, and an unmatched text gives the shared empty list.
 */
#include "FeedbackKeyIndex.h"

#include "PresetElementPontrel.h"

namespace {

QString Canonical(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

}  // namespace

const KeyElementList& FeedbackKeyIndex::OSCKeys(const PresetElementPontrel& preset,
                                                const QString& address) {
  Update(preset);
  if (lastOSCKeys_ != nullptr && address == lastOSCAddress_) return *lastOSCKeys_;
  const auto it = osc_.constFind(Canonical(address));
  lastOSCAddress_ = address;
  // A miss is remembered as well, so a repeated unknown address skips normalising too. The pointer
  // into osc_ holds because only Update changes the hash, and that resets the pointer first.
  lastOSCKeys_ = it == osc_.constEnd() ? &none_ : &*it;
  return *lastOSCKeys_;
}

const KeyElementList& FeedbackKeyIndex::MQTTKeys(const PresetElementPontrel& preset,
                                                 const QString& topic) {
  Update(preset);
  const auto it = mqtt_.constFind(Canonical(topic));
  return it == mqtt_.constEnd() ? none_ : *it;
}

void FeedbackKeyIndex::Update(const PresetElementPontrel& preset) {
  if (&preset == preset_ && preset.Routing().Value() == revision_) return;
  preset_ = &preset;
  revision_ = preset.Routing().Value();
  lastOSCKeys_ = nullptr;
  osc_.clear();
  mqtt_.clear();
  for (const auto& key : preset.Keys) {
    if (key->OperatingMode() == KeyElementOperatingMode::OSC) {
      osc_[Canonical(key->OSCPath())].push_back(key);
    } else if (key->OperatingMode() == KeyElementOperatingMode::MQTT) {
      const QString& topic =
          key->MQTTTopicReceive().isEmpty() ? key->MQTTTopic() : key->MQTTTopicReceive();
      mqtt_[Canonical(topic)].push_back(key);
    }
  }
}
