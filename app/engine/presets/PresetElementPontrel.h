#pragma once
// One Pontrel preset: every control's element arranged in the lists its readers need, the static
// display texts, and the OSC and MQTT settings. One element object stands in its unit's list (or
// the template list), in KeysAll and, unless it is a template row, in Keys. Main thread only.

#include "KeyElementPontrel.h"
#include "RoutingRevision.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class OLEDDisplay;

class PresetElementPontrel {
 public:
  static constexpr int kExtensionCount = 8;

  // Starts with the default lists and settings; the creator gives it its ID afterwards.
  PresetElementPontrel();

  // Rebuilds every list from the default catalogue and puts the settings back to their
  // defaults. ID, RawXMLDigest, StaticDisplayText and the MQTT password are kept: the password is
  // the credential store's, which a reset never touches, and the copy in memory must say the same.
  void ResetToDefaults();

  // Moves on with a reset and with every change of mode, address or topics of the preset's
  // elements; another preset's changes leave it as it is.
  const RoutingRevision& Routing() const { return *routingRevision_; }

  KeyElementList KeysTransport;
  KeyElementList Keys1to8;
  // Indexed by the MIDI cable, which is the fader unit's number.
  std::vector<KeyElementList> KeysExtensions;
  // Transport, template, then units 0 to 7: what the preset file holds.
  KeyElementList KeysAll;
  // As KeysAll without the template rows: what received values are matched against.
  KeyElementList Keys;
  std::vector<std::shared_ptr<OLEDDisplay>> StaticDisplayText;
  // What the unchanged test of a save compares with: a digest of the text after the declaration
  // that the preset's own file holds, as last read or saved; empty until then, and after an
  // import until its save succeeds.
  QByteArray RawXMLDigest;
  int ID = -1;
  bool VirtualEncoderAssignmentModeOn = false;
  bool StaticTextActive = false;
  bool OSCEnabled = true;
  int OSCReceivePort = 7000;
  int OSCSendPort = 8000;
  QString OSCSendIP = QStringLiteral("127.0.0.1");
  bool MQTTEnabled = false;
  QString MQTTPassword;
  QString MQTTUser;
  QString MQTTIP = QStringLiteral("127.0.0.1");
  int MQTTPort = 1883;

 private:
  std::shared_ptr<RoutingRevision> routingRevision_ = std::make_shared<RoutingRevision>();
};

using PresetElementPontrelPtr = std::shared_ptr<PresetElementPontrel>;
