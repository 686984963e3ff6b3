// PontrelEngine: values received over OSC and MQTT shown on the surface's controls.
//
// Every number from the network is checked to be finite and brought into its target's range
// before it becomes an integer, and every list index is checked: a fader unit has no displays
// before its first reset.

#include "PontrelEngine.h"

#include "EngineEvents.h"
#include "FeedbackShape.h"
#include "IsPontrelActive.h"
#include "LedRingElement.h"
#include "NotificationCenter.h"
#include "NumberText.h"
#include "OSC.h"
#include "OSCMessagePayload.h"
#include "Orvane.h"
#include "OrvaneConsts.h"
#include "Presets.h"
#include "TalvexF.h"
#include "UserInfoKeys.h"

#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace {

using Mode = KeyElementOperatingMode;
using Layer = EncoderAssignmentMode;

// A fraction of 1 gives 4095; the limit of 4096 is reached only by fractions above 1, such as 1.5,
// which would give 6142.
constexpr double kFaderScale = 4095;
constexpr double kFaderMax = 4096;
constexpr double kVuScale = 64;
constexpr double kMaxVelocity = 127;
constexpr std::chrono::seconds kIgnoreAfterPublishing{3};

// Key numbers: transport volume encoder; fader unit rings, faders, display fields, VU meters.
constexpr int kTransportEncoderPlain = OrvaneConsts::IDEncTranspVolume;
constexpr int kTransportEncoderPressed = OrvaneConsts::IDEncTranspVolumePressed;
constexpr int kFirstRing = OrvaneConsts::IDEncRotate1;
constexpr int kFirstPressedRing = OrvaneConsts::IDEncRotatePressed1;
constexpr int kStrips = 8;
// A pressed encoder's ring sits in the second half of the list.
constexpr int kPressedRingOffset = kFirstPressedRing - kStrips;
constexpr int kFirstFader = OrvaneConsts::IDFader1;
// Display fields are numbered in blocks of eight, one number per strip: 0 to 7 top line, 8 to 15
// bottom line, 16 to 23 track number, 24 to 31 encoder function. Number 10 is thus the bottom line
// of the third strip.
constexpr int kFirstTopLine = 0;
constexpr int kFirstBottomLine = 8;
constexpr int kFirstTrackNo = 16;
constexpr int kFirstEncoderFunction = 24;
constexpr int kFirstVuLeft = OrvaneConsts::IDVUMeterLeft1;
constexpr int kFirstVuRight = OrvaneConsts::IDVUMeterRight1;

// Calls apply for each key of a copy of keys: applying a value may run code that edits the keys.
// Most addresses reach one key, copied without a list made for it.
template <class Apply>
void ForEachCopied(const KeyElementList& keys, Apply&& apply) {
  if (keys.size() == 1) {
    // Held by value, so the key stays alive even if apply removes it from the list.
    const KeyElementPontrelPtr key = keys.front();
    apply(key);
    return;
  }
  const KeyElementList copy = keys;
  for (const auto& key : copy)
    apply(key);
}

// The end is exclusive: with first 8, the numbers 8 to 15 are inside and 16 is not.
bool InStrip(int id, int first) { return id >= first && id < first + kStrips; }

// Equal as Unicode text: canonically equivalent spellings match.
bool SameText(const QString& a, const QString& b) {
  if (a == b) return true;
  // Two empty texts have already matched above, so callers that must not treat a missing path as a
  // shared one have to rule out empty text themselves.
  if (a.isEmpty() || b.isEmpty()) return false;
  return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

template <typename List>
typename List::value_type At(const List& list, int index) {
  // A bad index gives a default value, a null pointer or an empty list, instead of an error.
  // Lookups can therefore be nested: a missing layer yields an empty list, and the lookup in that
  // yields null.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

std::optional<int> LayerIndex(Layer layer) {
  // None means the unit's plain lists; any other layer counts from 1, so raw value 1 picks index 0
  // of the virtual lists.
  if (layer == Layer::None) return std::nullopt;
  return RawValue(layer) - 1;
}

}  // namespace

void PontrelEngine::AddFeedbackObservers() {
  auto& center = NotificationCenter::Default();
  // On the receive thread: the message is handed to the main thread here.
  center.AddObserver(
      EngineEvents::EventKeyOSCMessageReceived,
      [this](const Notification& n) { OSC_MessageReceived(n); }, this);
  center.AddObserver(EngineEvents::EventKeyMQTTMessageReceived, workContext_.get(),
                     [this](const Notification& n) { MQTT_MessageReceived(n); });
}

// Both gates must be open: Pontrel mode is active in the program, and the device, if there is one,
// is in it too.
bool PontrelEngine::FeedbackGatesOpen() const {
  if (!IsPontrelActive()) return false;
  // Without a device object there is nothing to refuse; the keys' values still follow.
  return CurrentDevice_ == nullptr || CurrentDevice_->IsInPontrelMode();
}

// Only queues the message and wakes the main thread. From there TakeReceivedOSC drains the queue
// into HandleOSCMessage, which finds the keys and applies the arguments to each.
void PontrelEngine::OSC_MessageReceived(const Notification& notification) {
  OSCMessagePtr message = OSCMessagePayload::MessageOf(notification);
  // A message without arguments shows nothing.
  if (!message || message->Arguments().empty()) return;
  // Shape and weight are worked out before the push, because the message pointer is moved away in
  // that call.
  const std::uint32_t shape = FeedbackShape::OfOSC(message->Arguments());
  const std::size_t weight = kWaitingEntryBytes + message->HeldBytes();
  const QString& address = message->Address();
  if (receivedOSC_.Push(address, shape, std::move(message), weight)) takeReceivedOSC_.Wake();
}

void PontrelEngine::TakeReceivedOSC() {
  // One turn is limited by kFeedbackTurn so that a flood of messages cannot hold the main thread;
  // false means entries are left.
  const bool done = receivedOSC_.TakeAll(
      kFeedbackTurn, [this](const OSCMessagePtr& message) { HandleOSCMessage(*message); });
  // The rest keeps its place, where newer values can still take theirs, until the next turn.
  if (!done) takeReceivedOSC_.Wake();
}

void PontrelEngine::HandleOSCMessage(const OSCMessage& message) {
  // The gates and the current preset are looked at when the message is handled, not when it
  // arrived, so messages still waiting when the mode goes off are dropped.
  if (!FeedbackGatesOpen()) return;
  const auto preset = Presets::CurrentPreset();
  if (!preset) return;
  ForEachCopied(
      feedbackKeys_.OSCKeys(*preset, message.Address()),
      [&](const KeyElementPontrelPtr& key) { ApplyOSCMessage(key, message.Arguments()); });
}

void PontrelEngine::MQTT_MessageReceived(const Notification& notification) {
  // An entry missing or of an unrelated type converts to a null pointer, which the next line turns
  // away.
  const auto message = notification.userInfo.value(UserInfoKeys::Msg).value<MQTTMessagePtr>();
  if (!message || !FeedbackGatesOpen()) return;
  const auto preset = Presets::CurrentPreset();
  if (!preset || message->Topic.isEmpty() || message->Payload.isEmpty()) return;
  ForEachCopied(feedbackKeys_.MQTTKeys(*preset, message->Topic),
                [&](const KeyElementPontrelPtr& key) { ApplyMQTTValue(key, message->Payload); });
}

KeyElementList PontrelEngine::KeysForOSCAddress(const KeyElementList& keys,
                                                const OSCMessage& message) {
  KeyElementList out;
  for (const auto& key : keys) {
    if (key->OperatingMode() == Mode::OSC && SameText(key->OSCPath(), message.Address())) {
      out.push_back(key);
    }
  }
  return out;
}

KeyElementList PontrelEngine::KeysForMQTTTopic(const KeyElementList& keys,
                                               const MQTTMessage& message) {
  KeyElementList out;
  for (const auto& key : keys) {
    if (key->OperatingMode() != Mode::MQTT) continue;
    // A key with a receive topic listens to that alone; the send topic is used only when the
    // receive topic is empty. With topic "a/set" and receive topic "a/state", a message on "a/set"
    // does not match.
    const QString& topic =
        key->MQTTTopicReceive().isEmpty() ? key->MQTTTopic() : key->MQTTTopicReceive();
    if (SameText(topic, message.Topic)) out.push_back(key);
  }
  return out;
}

// Compares the chosen field alone, whatever mode the other keys are in, and the result includes
// the key itself if it is in the list. The caller has to make sure the key's own text is not
// empty, or every key without one would match.
KeyElementList PontrelEngine::KeysSharingPathOrTopic(const KeyElementList& keys,
                                                     const KeyElementPontrel& key,
                                                     SharedField field) {
  const auto text = [field](const KeyElementPontrel& k) -> const QString& {
    return field == SharedField::OSCPath ? k.OSCPath() : k.MQTTTopic();
  };
  KeyElementList out;
  for (const auto& k : keys) {
    if (SameText(text(*k), text(key))) out.push_back(k);
  }
  return out;
}

void PontrelEngine::ApplyOSCMessage(const KeyElementPontrelPtr& key,
                                    const std::vector<OSCArgument>& arguments) {
  if (!key->AcceptsFeedback() || arguments.empty()) return;
  // The first argument alone drives the control, except for RGB, which reads the whole list.
  const OSCArgument& value = arguments.front();
  const double number = OSC::ValueToDouble(value);
  const auto unit = CurrentDevice_ != nullptr ? At(CurrentDevice_->Extensions(), key->IDExtension)
                                              : std::shared_ptr<TalvexF>();
  const int id = key->ID;
  switch (key->ElementType) {
    case KeyElementType::Knob: {
      // The finite test has to come before the clamp: NaN passes through std::clamp unchanged, and
      // converting it to int is undefined.
      if (!KnobFeedbackShown(*key) || !std::isfinite(number)) return;
      // The number is taken as a velocity without scaling, with its decimals cut off: 1.0 sends 1,
      // 0.9 sends 0 and 200 sends 127.
      const int velocity = static_cast<int>(std::clamp(number, 0.0, kMaxVelocity));
      if (CurrentDevice_ == nullptr) return;
      CurrentDevice_->SendMidi(MidiMessageType::noteOn, key->IDLed, velocity, 0, key->IDExtension);
      return;
    }
    case KeyElementType::Encoder:
      if (std::isfinite(number)) SetElementValue(*key, true, number);
      return;
    case KeyElementType::Fader:
      if (!std::isfinite(number)) return;
      SetFaderFromFraction(*key, number);
      return;
    case KeyElementType::Display: {
      if (!unit) return;
      const QString text = OSC::ValueToString(value);
      // A key bound to a layer writes to that layer's virtual displays, any other key to the
      // unit's plain ones.
      const auto layer = LayerIndex(key->EncoderAssignmentModeProp);
      const OLEDDisplayList displays =
          layer ? At(unit->VirtualDisplays(), *layer) : unit->Displays();
      if (InStrip(id, kFirstTopLine)) {
        if (const auto d = At(displays, id - kFirstTopLine)) d->SetTextLineTop(text);
      } else if (InStrip(id, kFirstBottomLine)) {
        if (const auto d = At(displays, id - kFirstBottomLine)) d->SetTextLineBottom(text);
      } else if (InStrip(id, kFirstTrackNo)) {
        const auto d = At(displays, id - kFirstTrackNo);
        // An argument that yields no track number leaves the field as it was.
        const auto trackNo = FeedbackShape::TrackNumberOfOSC(value);
        if (d && trackNo) d->SetTrackNo(*trackNo);
      } else if (InStrip(id, kFirstEncoderFunction)) {
        if (const auto d = At(displays, id - kFirstEncoderFunction)) {
          d->SetTextEncoderFunction(text);
        }
      }
      return;
    }
    case KeyElementType::VUMeter: {
      if (!unit || !std::isfinite(number)) return;
      // Scales a level of 0 to 1 onto 0 to 64: 0.5 gives 32, while 1.2 is held at 64 and -0.1 at
      // 0.
      const int level = static_cast<int>(std::clamp(number * kVuScale, 0.0, kVuScale));
      // The meters go to the plain displays whatever layer the key names.
      const OLEDDisplayList displays = unit->Displays();
      if (InStrip(id, kFirstVuLeft)) {
        if (const auto d = At(displays, id - kFirstVuLeft)) d->SetVUMeterLeft(level);
      } else if (InStrip(id, kFirstVuRight)) {
        if (const auto d = At(displays, id - kFirstVuRight)) d->SetVUMeterRight(level);
      }
      return;
    }
    case KeyElementType::RGB: {
      const auto rgb = FeedbackShape::ColourOfOSC(arguments);
      if (!rgb || CurrentDevice_ == nullptr) return;
      // The device call takes the unit number one higher than the list index: IDExtension 0 is
      // passed as 1.
      CurrentDevice_->SetRgbLedValues((*rgb)[0], (*rgb)[1], (*rgb)[2], key->IDLed,
                                      static_cast<std::uint8_t>(key->IDExtension + 1));
      return;
    }
    default:
      return;
  }
}

void PontrelEngine::ApplyMQTTValue(const KeyElementPontrelPtr& key, const QByteArray& payload) {
  if (!key->AcceptsFeedback()) return;
  // Stateless makes a character cut off at the payload's end an error, instead of keeping it back
  // for a next call that this local decoder would not get.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(payload);
  // The decoding happens while the result is turned into the QString, so the error can only be
  // asked for after that.
  if (decoder.hasError() || text.isEmpty()) return;

  switch (key->ElementType) {
    case KeyElementType::Knob: {
      if (!KnobFeedbackShown(*key)) return;
      std::optional<bool> on;
      // The on text is compared first, so it wins if both texts are equal; a text matching neither
      // changes neither the value nor the LED.
      if (SameText(text, key->ValueOnValue)) {
        on = true;
      } else if (SameText(text, key->ValueOffValue)) {
        on = false;
      }
      if (!on) return;
      // The value is kept even without a device; only the LED message needs one.
      key->SetCurrentValue(*on ? 1 : 0);
      if (CurrentDevice_ == nullptr) return;
      CurrentDevice_->SendMidi(MidiMessageType::noteOn, key->IDLed, *on ? 1 : 0, 0,
                               key->IDExtension);
      return;
    }
    case KeyElementType::RGB: {
      if (payload.size() != 3 && payload.size() != 4) return;
      if (CurrentDevice_ == nullptr) return;
      const auto byte = [&](qsizetype i) {
        // Counts from the end, so the last three bytes are used: with four bytes, indexes 1, 2 and
        // 3.
        return static_cast<std::uint8_t>(payload[payload.size() - 3 + i]);
      };
      CurrentDevice_->SetRgbLedValues(byte(0), byte(1), byte(2), key->IDLed,
                                      static_cast<std::uint8_t>(key->IDExtension + 1));
      return;
    }
    default:
      break;
  }

  const std::optional<double> x = NumberText::ToDouble(text);
  if (!x || !std::isfinite(*x)) return;
  // For a key with this option, numbers arriving within three seconds of ReceiveDeadTime are
  // dropped before they reach the value. Knob and RGB keys have returned by now and do not wait.
  if (key->IgnoreNewValuesWhileTouching &&
      Clock::Current().SteadyNow() - key->ReceiveDeadTime < kIgnoreAfterPublishing) {
    return;
  }
  key->SetCurrentValue(*x);
  // The share of the width, not of the distance from ValueMin; a range of width 0 has a share
  // only for a value other than 0.
  const double fraction = key->CurrentValue() / (key->ValueMax - key->ValueMin);
  if (std::isnan(fraction)) return;
  const double f = std::clamp(fraction, 0.0, 1.0);
  // Other element types that get this far keep the number as their value, but nothing is drawn for
  // them.
  if (key->ElementType == KeyElementType::Encoder) {
    SetElementValue(*key, true, f);
  } else if (key->ElementType == KeyElementType::Fader) {
    SetFaderFromFraction(*key, f);
  }
}

void PontrelEngine::SetFaderFromFraction(const KeyElementPontrel& key, double fraction) {
  if (CurrentDevice_ == nullptr || !InStrip(key.ID, kFirstFader)) return;
  const auto unit = At(CurrentDevice_->Extensions(), key.IDExtension);
  if (!unit) return;
  // Clamped before the conversion; the fader keeps its own limit below this one.
  const int position = static_cast<int>(std::clamp(fraction * kFaderScale, 0.0, kFaderMax));
  // The unit counts its faders from 1: the key kFirstFader moves fader 1, and the eighth key moves
  // fader 8.
  unit->SetFaderPosition(key.ID - kFirstFader + 1, position);
}

bool PontrelEngine::KnobFeedbackShown(const KeyElementPontrel& key) const {
  // An IDLed of 0 means there is no LED to light. A key tied to a layer is shown only while that
  // layer is the displayed one, so that hidden layers do not overwrite its LED.
  if (key.IDLed == 0) return false;
  return key.EncoderAssignmentModeProp == Layer::None ||
         key.EncoderAssignmentModeProp == currentlyDisplayedLayer;
}

// Finds the ring a key drives, or null when there is no device, unit, layer or matching number.
std::shared_ptr<LedRingElement> PontrelEngine::RingOf(const KeyElementPontrel& key) const {
  if (CurrentDevice_ == nullptr) return nullptr;
  const int id = key.ID;
  if (id == kTransportEncoderPlain || id == kTransportEncoderPressed) {
    // By the ring's number: the transport list opens with a group header.
    for (const auto& ring : CurrentDevice_->Transport()->Encoders()) {
      if (!ring->isGroup() && ring->InternalID() == id) return ring;
    }
    return nullptr;
  }
  const auto unit = At(CurrentDevice_->Extensions(), key.IDExtension);
  if (!unit) return nullptr;
  const auto layer = LayerIndex(key.EncoderAssignmentModeProp);
  const LedRingList rings = layer ? At(unit->VirtualEncoders(), *layer) : unit->Encoders();
  if (InStrip(id, kFirstRing)) return At(rings, id - kFirstRing);
  // Pressed rings follow the eight plain ones in the same list, so the key kFirstPressedRing + 2
  // gets index 10.
  if (InStrip(id, kFirstPressedRing)) return At(rings, id - kPressedRingOffset);
  return nullptr;
}

// Sets the ring to value, or adds value to what it shows when absolute is false, and returns what
// the ring then holds. Without a ring the given value comes back unchanged.
double PontrelEngine::SetElementValue(const KeyElementPontrel& key, bool absolute, double value) {
  const auto ring = RingOf(key);
  if (!ring) return value;
  if (InStrip(key.ID, kFirstRing)) {
    // Applies to plain strip rings only, before the new value is set: a path containing "pan" in
    // any letter case, such as "/track/1/Pan", turns the pan flag on, and any other path turns it
    // off again.
    ring->SetLEDRingModeOverwriteIsPan(key.OSCPath().toLower().contains(u"pan"));
  }
  ring->SetCurrentValue(absolute ? value : ring->CurrentValue() + value);
  return ring->CurrentValue();
}

double PontrelEngine::MirrorValueToTwins(const KeyElementPontrelPtr& key, bool absolute,
                                         double value) {
  std::optional<SharedField> field;
  // The key's mode decides which field makes others its twins. An empty text leaves field unset,
  // since it would otherwise tie together all keys that have none.
  if (key->OperatingMode() == Mode::MQTT && !key->MQTTTopic().isEmpty()) {
    field = SharedField::MQTTTopic;
  } else if (key->OperatingMode() == Mode::OSC && !key->OSCPath().isEmpty()) {
    field = SharedField::OSCPath;
  }
  const auto preset = Presets::CurrentPreset();
  if (field && preset) {
    for (const auto& twin : KeysSharingPathOrTopic(preset->Keys, *key, *field)) {
      // The search also returns the key itself, which is skipped here and set last; otherwise a
      // relative step of 0.1 would move its ring by 0.2.
      if (twin != key) SetElementValue(*twin, absolute, value);
    }
  }
  return SetElementValue(*key, absolute, value);
}
