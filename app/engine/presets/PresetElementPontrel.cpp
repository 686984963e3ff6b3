#include "PresetElementPontrel.h"

#include "DefaultKeyCatalogue.h"

namespace {

// The default catalogue, composed once: its captions come through the string tables and many
// formatted texts, which for twenty presets, each reset again before its file is read, made
// most of the time to the first window. Every reset copies it instead.
struct DefaultLists {
  KeyElementList transport;
  KeyElementList strips1to8;
  std::vector<KeyElementList> extensions;
};

const DefaultLists& Defaults() {
  static const DefaultLists lists = [] {
    DefaultLists d;
    DefaultKeyCatalogue::AddTransportKeys(d.transport);
    DefaultKeyCatalogue::AddKeys1to8(d.strips1to8);
    d.extensions.resize(PresetElementPontrel::kExtensionCount);
    for (std::size_t e = 0; e < d.extensions.size(); ++e)
      DefaultKeyCatalogue::AddExtensionKeys(static_cast<int>(e), d.extensions[e]);
    return d;
  }();
  return lists;
}

void CopyKeys(const KeyElementList& from, KeyElementList& to,
              const std::shared_ptr<RoutingRevision>& revision) {
  to.clear();
  to.reserve(from.size());
  for (const auto& key : from) {
    to.push_back(key->Clone());
    to.back()->SetRoutingRevision(revision);
  }
}

}  // namespace

PresetElementPontrel::PresetElementPontrel() { ResetToDefaults(); }

void PresetElementPontrel::ResetToDefaults() {
  const DefaultLists& defaults = Defaults();
  KeysAll.clear();
  Keys.clear();

  CopyKeys(defaults.transport, KeysTransport, routingRevision_);
  KeysAll.insert(KeysAll.end(), KeysTransport.begin(), KeysTransport.end());
  Keys.insert(Keys.end(), KeysTransport.begin(), KeysTransport.end());

  CopyKeys(defaults.strips1to8, Keys1to8, routingRevision_);
  KeysAll.insert(KeysAll.end(), Keys1to8.begin(), Keys1to8.end());

  KeysExtensions.assign(kExtensionCount, {});
  for (int e = 0; e < kExtensionCount; ++e) {
    auto& list = KeysExtensions[static_cast<std::size_t>(e)];
    CopyKeys(defaults.extensions[static_cast<std::size_t>(e)], list, routingRevision_);
    KeysAll.insert(KeysAll.end(), list.begin(), list.end());
    Keys.insert(Keys.end(), list.begin(), list.end());
  }

  VirtualEncoderAssignmentModeOn = false;
  StaticTextActive = false;
  OSCEnabled = true;
  OSCReceivePort = 7000;
  OSCSendPort = 8000;
  OSCSendIP = QStringLiteral("127.0.0.1");
  MQTTEnabled = false;
  MQTTUser.clear();
  MQTTIP = QStringLiteral("127.0.0.1");
  MQTTPort = 1883;
  routingRevision_->Advance();
}
