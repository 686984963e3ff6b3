#pragma once
// One control of the surface as one Pontrel preset sees it: its identity on the wire (unit,
// number, type, encoder layer), what it does in Pontrel mode, how it takes values from the
// network, and how the key table shows it. An element stands in several lists of its preset at
// once, so it is always held by std::shared_ptr; a change through one list is seen by all.
// Main thread only.

#include "Clock.h"
#include "EncoderAssignmentMode.h"
#include "KeyElementOperatingMode.h"
#include "KeyElementType.h"
#include "MediaKey.h"
#include "RoutingRevision.h"
#include "SentOSCMessages.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class KeyElementPontrel;
using KeyElementPontrelPtr = std::shared_ptr<KeyElementPontrel>;
using KeyElementList = std::vector<KeyElementPontrelPtr>;

class KeyElementPontrel {
 public:
  // Every field at its default; ReceiveDeadTime is the moment of creation.
  KeyElementPontrel();
  // A new element with the same fields, made now, in no preset; texts are shared, not copied.
  KeyElementPontrelPtr Clone() const;

  // The convenience initialisers, one factory each. A group header gets the layer suffix on its
  // caption and keeps ID 0, IDExtension 0 and type Empty.
  static KeyElementPontrelPtr Group(const QString& GroupeName, EncoderAssignmentMode layer);
  // Knob with an LED.
  static KeyElementPontrelPtr KnobWithLed(std::uint8_t IDExtension, std::uint8_t ID,
                                          std::uint8_t IDLed, const QString& ReadableName,
                                          const QString& GroupeName, bool MaybeNotAvailable,
                                          bool Is1to8);
  static KeyElementPontrelPtr Knob(std::uint8_t IDExtension, std::uint8_t ID,
                                   const QString& ReadableName, const QString& GroupeName,
                                   bool IsDoubleClick, bool Is1to8);
  static KeyElementPontrelPtr Typed(std::uint8_t IDExtension, std::uint8_t ID,
                                    const QString& ReadableName, const QString& GroupeName,
                                    KeyElementType ElementType, bool MaybeNotAvailable,
                                    bool Is1to8);
  static KeyElementPontrelPtr KnobOnLayer(std::uint8_t IDExtension, std::uint8_t ID,
                                          const QString& ReadableName, const QString& GroupeName,
                                          bool IsDoubleClick, bool MaybeNotAvailable,
                                          EncoderAssignmentMode layer, bool Is1to8);
  // Is1to8 stays false.
  static KeyElementPontrelPtr TypedWithLed(std::uint8_t IDExtension, std::uint8_t ID,
                                           std::uint8_t IDLed, const QString& ReadableName,
                                           const QString& GroupeName, KeyElementType ElementType,
                                           bool MaybeNotAvailable);
  static KeyElementPontrelPtr TypedWithLedOnLayer(std::uint8_t IDExtension, std::uint8_t ID,
                                                  std::uint8_t IDLed, const QString& ReadableName,
                                                  const QString& GroupeName,
                                                  KeyElementType ElementType,
                                                  EncoderAssignmentMode layer,
                                                  bool MaybeNotAvailable, bool Is1to8);
  static KeyElementPontrelPtr TypedOnLayer(std::uint8_t IDExtension, std::uint8_t ID,
                                           const QString& ReadableName, const QString& GroupeName,
                                           KeyElementType ElementType, EncoderAssignmentMode layer,
                                           bool MaybeNotAvailable, bool Is1to8);

  // Encoders and faders keep their value inside ValueMin..ValueMax (below the minimum first);
  // every other type stores what it is given, as keys store 1 and 0 for on and off.
  double CurrentValue() const { return _CurrentValue; }
  void SetCurrentValue(double value);

  KeyElementOperatingMode OperatingMode() const { return _OperatingMode; }
  void SetOperatingMode(KeyElementOperatingMode v) {
    _OperatingMode = v;
    sentOSCMessages_.Drop();
    RoutingChanged();
  }
  const QString& OSCPath() const { return _OSCPath; }
  void SetOSCPath(const QString& v) {
    _OSCPath = v;
    sentOSCMessages_.Drop();
    RoutingChanged();
  }
  const QString& OSCPathReceive() const { return _OSCPathReceive; }
  void SetOSCPathReceive(const QString& v) { _OSCPathReceive = v; }
  const QString& MQTTTopic() const { return _MQTTTopic; }
  void SetMQTTTopic(const QString& v) {
    _MQTTTopic = v;
    RoutingChanged();
  }
  const QString& MQTTTopicReceive() const { return _MQTTTopicReceive; }
  void SetMQTTTopicReceive(const QString& v) {
    _MQTTTopicReceive = v;
    RoutingChanged();
  }
  const QString& StartProgramPath() const { return _StartProgramPath; }
  void SetStartProgramPath(const QString& v) { _StartProgramPath = v; }
  bool AcceptsFeedback() const { return _AcceptsFeedback; }
  void SetAcceptsFeedback(bool v) { _AcceptsFeedback = v; }
  bool Is1to8() const { return _Is1to8; }
  void SetIs1to8(bool v) { _Is1to8 = v; }

  // Plain fields, written directly by the dispatcher, the feedback and the editors.
  double CurrentValue0to1 = 0;
  double ValueMin = 0;
  double ValueMax = 1.0;
  double ValueResolution = 0.00001;
  QString ValueOnValue;
  QString ValueOffValue;
  double MQTTLastValueSent = 0;
  SteadyPoint ReceiveDeadTime;
  // Pressed by a key, and by an encoder turned left; MediaKeySecond by an encoder turned right.
  MediaKey MediaKeyProp = MediaKey::None;
  MediaKey MediaKeySecond = MediaKey::None;
  std::uint8_t ID = 0;
  std::uint8_t IDLed = 0;
  // The unit, which is also its MIDI cable; kTemplateExtension marks a strips 1-8 template row.
  std::uint8_t IDExtension = 0;
  KeyElementType ElementType = KeyElementType::Empty;
  QString ReadableName;
  QString GroupeName;
  bool isGroup = false;
  EncoderAssignmentMode EncoderAssignmentModeProp = EncoderAssignmentMode::None;
  bool IgnoreNewValuesWhileTouching = false;
  bool IsDoubleClick = false;
  bool MaybeNotAvailable = false;

  static constexpr std::uint8_t kTemplateExtension = 88;

  // The OSC message the control sends, kept encoded from one send to the next: the key's press
  // and the value of an encoder or fader, or the key's release. Made by the first call; another
  // mode or address lets it go.
  OSCValueMessage& SentOSCMessage(bool onRelease = false) const {
    return sentOSCMessages_.Of(onRelease);
  }
  bool HoldsSentOSCMessages() const { return sentOSCMessages_.IsBuilt(); }

  // The revision of the preset the element stands in, which its changes of mode, address or
  // topics move on; set by the preset that takes the element into its lists.
  void SetRoutingRevision(std::shared_ptr<RoutingRevision> revision) {
    routingRevision_ = std::move(revision);
  }

 private:
  double _CurrentValue = 0;
  bool _Is1to8 = false;
  KeyElementOperatingMode _OperatingMode = KeyElementOperatingMode::Off;
  QString _OSCPath;
  QString _OSCPathReceive;
  QString _MQTTTopic;
  QString _MQTTTopicReceive;
  QString _StartProgramPath;
  bool _AcceptsFeedback = true;
  mutable SentOSCMessages sentOSCMessages_;
  // None while the element stands in no preset.
  std::shared_ptr<RoutingRevision> routingRevision_;

  void RoutingChanged() {
    if (routingRevision_) routingRevision_->Advance();
  }
};
