/*
 * Fills a preset with its default keys and settings; the constructor runs the same reset, so a new
 * preset and a reset one share one set of defaults.
 */
#include "PresetElementPontrel.h"

#include "DefaultKeyCatalogue.h"

PresetElementPontrel::PresetElementPontrel() { ResetToDefaults(); }

void PresetElementPontrel::ResetToDefaults() {
  KeysAll.clear();
  Keys.clear();

  DefaultKeyCatalogue::AddTransportKeys(KeysTransport);
  KeysAll.insert(KeysAll.end(), KeysTransport.begin(), KeysTransport.end());
  Keys.insert(Keys.end(), KeysTransport.begin(), KeysTransport.end());

  DefaultKeyCatalogue::AddKeys1to8(Keys1to8);
  // These keys go into KeysAll but not into Keys, so after a reset a search over Keys, such as the
  // one for twins, passes them by.
  KeysAll.insert(KeysAll.end(), Keys1to8.begin(), Keys1to8.end());

  KeysExtensions.assign(kExtensionCount, {});
  for (int e = 0; e < kExtensionCount; ++e) {
    auto& list = KeysExtensions[static_cast<std::size_t>(e)];
    DefaultKeyCatalogue::AddExtensionKeys(e, list);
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
}
