/*
 * Turns a control event from the surface into the preset element it addresses and hands that
 * element to its action. The dispatcher checks a row of gates, then passes the event by message
 * type to the key, encoder or fader handler, which finds the element through controlKeys_ and
 * calls the matching Run method. The layer shown on the device is read anew for each key or
 * encoder lookup that depends on it; faders ignore it. The gates must come first, because the
 * encoder and fader handlers dereference the current preset without a check. The matchers at the
 * end walk a list they are given and take no part in dispatching.
 */
#include "PontrelEngine.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "IsPontrelActive.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "OrvaneConsts.h"
#include "Presets.h"

#include <QLocale>

#include <functional>

namespace {

constexpr int kCableCount = PresetElementPontrel::kExtensionCount;
constexpr int kFadersPerUnit = 8;
// The transport unit's volume encoder, turned plain and turned while pressed.
constexpr int kTransportEncoderPlain = OrvaneConsts::IDEncTranspVolume;
constexpr int kTransportEncoderPressed = OrvaneConsts::IDEncTranspVolumePressed;
// Fader n (0 to 7) has ID n + 8, above the mute keys it shares numbers with.
constexpr int kFaderIdOffset = OrvaneConsts::IDFader1;
// An encoder's click key is 124 above the encoder.
constexpr int kClickToEncoderOffset = OrvaneConsts::IDKnobEncClick1 - OrvaneConsts::IDEncRotate1;
// Both ends are accepted. RunFaderAction divides by 4 toward zero, so -3 gives position 0 and
// 16383 gives 4095.
constexpr int kPitchBendMin = -3;
constexpr int kPitchBendMax = 16383;

// Keeps list order and shares the elements instead of copying them. Each entry is dereferenced, so
// the list must hold no null pointer.
KeyElementList Matching(const KeyElementList& list,
                        const std::function<bool(const KeyElementPontrel&)>& match) {
  KeyElementList out;
  for (const auto& e : list) {
    if (match(*e)) out.push_back(e);
  }
  return out;
}

KeyElementPontrelPtr First(const KeyElementList& matches) {
  return matches.empty() ? nullptr : matches.front();
}

// The layer must match exactly; falling back to layer None is left to the caller.
KeyElementPontrelPtr FirstOnLayer(const KeyElementList& elements, EncoderAssignmentMode layer) {
  for (const auto& e : elements) {
    if (e->EncoderAssignmentModeProp == layer) return e;
  }
  return nullptr;
}

}  // namespace

PontrelEngine::PontrelEngine(Orvane* CurrentDevice)
    : CurrentDevice_(CurrentDevice), decimalSeparator_(QLocale::system().decimalPoint()) {}

PontrelEngine::~PontrelEngine() { NotificationCenter::Default().RemoveObserversOf(this); }

// The kinds given here must cover each type the dispatcher's switch handles: a new case there also
// needs its type in kControlEventKinds.
void PontrelEngine::AddDeviceObservers() {
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived, workContext_.get(),
      [this](const Notification& n) { currentDevice_MidiMessageReceived(n); }, kControlEventKinds);
}

void PontrelEngine::currentDevice_MidiMessageReceived(const Notification& notification) {
  const auto message = MidiMessagePayload::MessageOf(notification);
  if (!message) return;
  if (!IsPontrelActive()) return;
  if (CurrentDevice_ == nullptr || !CurrentDevice_->IsInPontrelMode()) return;
  if (!Presets::CurrentPreset()) return;
  // The cable serves as the index of a unit's key list in the lookups below, so a value outside
  // the range must stop here.
  if (message->Cable() < 0 || message->Cable() >= kCableCount) return;

  switch (message->Type()) {
    case MidiMessageType::noteOn:
      HandleKey(*message);
      break;
    case MidiMessageType::controller:
      HandleEncoder(*message);
      break;
    case MidiMessageType::pitchBend:
      HandleFader(*message);
      break;
    default:
      // A key's release arrives as a note-on too.
      break;
  }
}

// Data2 of 2 is a press; any other value counts as a release and is still passed on, since a key
// in OSC mode can send an off value.
void PontrelEngine::HandleKey(const MidiMessage& message) {
  const auto element = FindKeyForMidiMessage(message, currentEncoderAssignmentMode());
  if (!element) return;
  RunKeyAction(element, message.Data2() == 2, message);
}

void PontrelEngine::HandleEncoder(const MidiMessage& message) {
  const auto preset = Presets::CurrentPreset();
  KeyElementPontrelPtr element;
  // The volume encoder is the same control on every layer. Any other controller on cable 0
  // belongs to fader unit 0, with no fall-back to layer None; so the transport list's expression
  // pedal (controller 7) is never reached.
  if (message.Cable() == 0 &&
      (message.Data1() == kTransportEncoderPlain || message.Data1() == kTransportEncoderPressed)) {
    element = First(controlKeys_.Elements(*preset, ControlKeyIndex::kTransport,
                                          KeyElementType::Encoder, message.Data1()));
  } else {
    // An encoder with no element on the shown layer does nothing, unlike a key, which falls back
    // to layer None.
    element = FirstOnLayer(
        controlKeys_.Elements(*preset, message.Cable(), KeyElementType::Encoder, message.Data1()),
        currentEncoderAssignmentMode());
  }
  if (!element) return;
  RunEncoderAction(element, EncoderStep(message.Data2()));
}

// The channel picks the fader and the two data bytes form its value: channel 2 looks up ID 10, and
// bytes 127 and 127 give 127 + 128 × 127 = 16383.
void PontrelEngine::HandleFader(const MidiMessage& message) {
  if (message.Channel() < 0 || message.Channel() >= kFadersPerUnit) return;
  // Wide enough for any two ints, so a forged message cannot overflow.
  const long long value = message.Data1() + 128LL * message.Data2();
  // A value out of range is dropped, not clamped, so it cannot move the fader's value to an end.
  if (value < kPitchBendMin || value > kPitchBendMax) return;
  const auto element =
      First(controlKeys_.Elements(*Presets::CurrentPreset(), message.Cable(), KeyElementType::Fader,
                                  message.Channel() + kFaderIdOffset));
  if (!element) return;
  RunFaderAction(element, static_cast<int>(value));
}

EncoderAssignmentMode PontrelEngine::currentEncoderAssignmentMode() const {
  return CurrentDevice_ == nullptr ? EncoderAssignmentMode::None
                                   : CurrentDevice_->currentEncoderAssignmentMode();
}

// For example, 3 gives 3, 67 gives -3 and 127 gives -63; negative input gives 0.
int PontrelEngine::EncoderStep(int data2) {
  if (data2 >= 64) return 64 - data2;
  if (data2 > 0) return data2;
  return 0;
}

// Searches both cable 0 lists on the wanted layer before trying layer None. With Pan shown, a Pan
// key of fader unit 0 therefore wins over a None key of the transport unit with the same note.
KeyElementPontrelPtr PontrelEngine::FindKeyForMidiMessage(const MidiMessage& message,
                                                          EncoderAssignmentMode layer) const {
  const auto preset = Presets::CurrentPreset();
  if (!preset) return nullptr;
  auto find = [&](EncoderAssignmentMode l) -> KeyElementPontrelPtr {
    // Cable 0 carries the transport unit and fader unit 0; the list index is the cable itself.
    if (message.Cable() == 0) {
      if (auto e = FirstOnLayer(controlKeys_.Elements(*preset, ControlKeyIndex::kTransport,
                                                      KeyElementType::Knob, message.Data1()),
                                l)) {
        return e;
      }
    }
    return FirstOnLayer(
        controlKeys_.Elements(*preset, message.Cable(), KeyElementType::Knob, message.Data1()), l);
  };
  if (auto e = find(layer)) return e;
  // The search just made was already on layer None, so a second one would find nothing new.
  if (layer == EncoderAssignmentMode::None) return nullptr;
  return find(EncoderAssignmentMode::None);
}

// Note 144 gives encoder 144 - 124 = 20 on the same cable. The note's range is not checked here;
// SendOSCKeyValue does that before calling.
KeyElementPontrelPtr PontrelEngine::ClickedEncoder(const MidiMessage& message) const {
  const auto preset = Presets::CurrentPreset();
  if (!preset) return nullptr;
  return First(controlKeys_.Elements(*preset, message.Cable(), KeyElementType::Encoder,
                                     message.Data1() - kClickToEncoderOffset));
}

// Takes only the layer given, without the fall-back to None that FindKeyForMidiMessage has.
KeyElementList PontrelEngine::KnobKeysForMidi(const KeyElementList& list,
                                              const MidiMessage& message,
                                              EncoderAssignmentMode layer) {
  return Matching(list, [&](const KeyElementPontrel& e) {
    return e.ElementType == KeyElementType::Knob && e.ID == message.Data1() &&
           e.EncoderAssignmentModeProp == layer;
  });
}

KeyElementList PontrelEngine::EncoderKeysForMidi(const KeyElementList& list,
                                                 const MidiMessage& message) {
  return Matching(list, [&](const KeyElementPontrel& e) {
    return e.ElementType == KeyElementType::Encoder && e.ID == message.Data1();
  });
}

KeyElementList PontrelEngine::EncoderKeysForLayer(const KeyElementList& list,
                                                  const MidiMessage& message) const {
  const auto layer = currentEncoderAssignmentMode();
  return Matching(list, [&](const KeyElementPontrel& e) {
    return e.ElementType == KeyElementType::Encoder && e.EncoderAssignmentModeProp == layer &&
           e.ID == message.Data1();
  });
}

// Compares the channel, not Data1, which for a pitch bend is the low part of the value.
KeyElementList PontrelEngine::FaderKeysForMidi(const KeyElementList& list,
                                               const MidiMessage& message) {
  return Matching(list, [&](const KeyElementPontrel& e) {
    return e.ElementType == KeyElementType::Fader && e.ID == message.Channel() + kFaderIdOffset;
  });
}

KeyElementList PontrelEngine::EncoderKeysForClick(const KeyElementList& list,
                                                  const MidiMessage& message) {
  return Matching(list, [&](const KeyElementPontrel& e) {
    return e.ElementType == KeyElementType::Encoder &&
           e.ID == message.Data1() - kClickToEncoderOffset;
  });
}
