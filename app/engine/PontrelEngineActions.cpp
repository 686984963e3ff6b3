// PontrelEngine: what a control does in Pontrel mode, by its element's operating mode.

#include "PontrelEngine.h"

#include "Alerts.h"
#include "MQTT.h"
#include "MediaKeyPoster.h"
#include "MediaKeys.h"
#include "NumberText.h"
#include "OSC.h"
#include "Orvane.h"
#include "OrvaneConsts.h"
#include "PostToMain.h"
#include "Presets.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Mode = KeyElementOperatingMode;

// The transport unit's four Mode keys: note, layer and the LED the layer switch drives.
struct ModeKey {
  int note;
  EncoderAssignmentMode layer;
  int led;
};
constexpr std::array<ModeKey, 4> kModeKeys{{
    {OrvaneConsts::IDKnobTranspModePan, EncoderAssignmentMode::Pan,
     OrvaneConsts::IDLedTranspModePan},
    {OrvaneConsts::IDKnobTranspModeEQ, EncoderAssignmentMode::EQ, OrvaneConsts::IDLedTranspModeEQ},
    {OrvaneConsts::IDKnobTranspModeSend, EncoderAssignmentMode::Send,
     OrvaneConsts::IDLedTranspModeSend},
    {OrvaneConsts::IDKnobTranspModeFX, EncoderAssignmentMode::FX, OrvaneConsts::IDLedTranspModeFX},
}};

// An encoder's click keys: the encoder that "auto" resets to the middle.
constexpr int kFirstClickNote = OrvaneConsts::IDKnobEncClick1;
constexpr int kLastClickNote = OrvaneConsts::IDKnobEncClick8;
constexpr double kAutoValue = 0.5;
// Each encoder step moves the ring by a hundredth.
constexpr double kStepsPerRing = 100;
// A pitch bend carries the 12-bit position in its upper bits.
constexpr int kPitchBendPerPosition = 4;
constexpr double kMaxFaderPosition = 4095;
constexpr int kKeyPressed = 2;
// Relative slack for x / resolution, so that an exact multiple which binary fractions hold a
// hair below itself is not cut a whole step down; never more than a thousandth of a step.
constexpr double kStepTolerance = 1e-9;
constexpr double kMaxSnap = 1e-3;
constexpr int kMaxResolutionDigits = 15;

bool IsNumberText(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if (!QChar::isNumber(c)) return false;
  }
  return true;
}

// A decimal literal uses only these; "0x", "inf" and "nan" are no decimal numbers here.
bool HasDecimalCharactersOnly(const QString& text) {
  for (const QChar c : text) {
    if (!c.isDigit() && c != u'.' && c != u'+' && c != u'-' && c != u'e') return false;
  }
  return true;
}

// What a key's on or off text sends, "auto" aside: a Boolean, a decimal number as a float, a
// whole number as an integer, or the text itself; nothing for a number that does not read.
std::optional<OSCArgument> ArgumentOfText(const QString& text, const QString& decimalSeparator) {
  const QString t = text.toLower();
  if (t == u"true" || t == u"false") return OSCArgument::Bool(t == u"true");
  const bool hasSeparator = !decimalSeparator.isEmpty() && t.contains(decimalSeparator);
  if (t.contains(u'.') || hasSeparator) {
    QString decimal = t;
    if (hasSeparator) decimal.replace(decimalSeparator, QStringLiteral("."));
    if (!HasDecimalCharactersOnly(decimal)) return std::nullopt;
    const std::optional<float> value = NumberText::ToFloat(decimal);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return OSCArgument::Float(*value);
  }
  if (IsNumberText(t)) {
    if (const auto value = NumberText::ToInt32(t)) return OSCArgument::Int32(*value);
    return std::nullopt;
  }
  return OSCArgument::String(text);
}

// The element's share of its range for a surface position v, cut to its resolution; the setter
// keeps it inside the range.
void StoreScaledValue(KeyElementPontrel& element, double v) {
  const double x = (element.ValueMax - element.ValueMin) * v;
  element.SetCurrentValue(PontrelEngine::TruncateToResolution(x, element.ValueResolution));
}

}  // namespace

double PontrelEngine::TruncateToResolution(double x, double resolution) {
  if (!std::isfinite(x) || !std::isfinite(resolution) || resolution <= 0) return x;
  const double quotient = x / resolution;
  const double nearest = std::round(quotient);
  const double slack = std::min(kStepTolerance * std::fabs(quotient), kMaxSnap);
  const double steps = std::fabs(quotient - nearest) <= slack ? nearest : std::trunc(quotient);
  const double cut = steps * resolution;
  // Round to the resolution's own decimal places, so 53000 × 0.00001 gives 0.53, not
  // 0.5300000000000001. A resolution with no short decimal form keeps the product.
  double scale = 1;
  for (int digits = 0; digits <= kMaxResolutionDigits; ++digits, scale *= 10) {
    const double scaled = resolution * scale;
    if (std::fabs(scaled - std::round(scaled)) <= kStepTolerance * scaled) {
      const double rounded = std::round(cut * scale) / scale;
      return std::isfinite(rounded) ? rounded : cut;
    }
  }
  return cut;
}

void PontrelEngine::RunKeyAction(const KeyElementPontrelPtr& element, bool pressed,
                                 const MidiMessage& message) {
  const Mode mode = element->OperatingMode();
  if (mode == Mode::OSC) return SendOSCKeyValue(*element, pressed, message);
  if (!pressed) return;
  switch (mode) {
    case Mode::Media:
      QueueWorkItem([this, element] { PressMediaKey(element->MediaKeyProp); });
      break;
    case Mode::Start:
      QueueWorkItem([this, element] { StartProgramTask(element); });
      break;
    case Mode::Virtual:
      QueueWorkItem([this, message] { SwitchLayerFromMidi(message); });
      break;
    case Mode::MQTT:
      QueueWorkItem([this, element] { PublishButtonValue(element); });
      break;
    default:
      break;
  }
}

void PontrelEngine::SendOSCKeyValue(const KeyElementPontrel& element, bool pressed,
                                    const MidiMessage& message) {
  const QString& path = element.OSCPath();
  if (path.isEmpty()) return;
  OSCValueMessage& sent = element.SentOSCMessage(!pressed);
  if (pressed && element.ValueOnValue.isEmpty()) return Osc().Send(sent, path, nullptr);
  const QString& text = pressed ? element.ValueOnValue : element.ValueOffValue;
  if (text.isEmpty()) return;
  if (text.compare(u"auto", Qt::CaseInsensitive) == 0) {
    if (message.Data1() < kFirstClickNote || message.Data1() > kLastClickNote) return;
    const auto encoder = ClickedEncoder(message);
    if (!encoder) return;
    MirrorValueToTwins(encoder, true, kAutoValue);
    const OSCArgument half = OSCArgument::Float(static_cast<float>(kAutoValue));
    return Osc().Send(sent, path, &half);
  }
  if (const OSCArgument* argument = KeyTextArgument(text)) Osc().Send(sent, path, argument);
}

const OSCArgument* PontrelEngine::KeyTextArgument(const QString& text) {
  auto it = keyTextArguments_.constFind(text);
  if (it == keyTextArguments_.constEnd()) {
    if (keyTextArguments_.size() >= kMaxKeyTexts) keyTextArguments_.clear();
    it = keyTextArguments_.insert(text, ArgumentOfText(text, decimalSeparator_));
  }
  return it->has_value() ? &**it : nullptr;
}

void PontrelEngine::RunEncoderAction(const KeyElementPontrelPtr& element, int step) {
  switch (element->OperatingMode()) {
    case Mode::MQTT: {
      const double v = MirrorValueToTwins(element, false, step / kStepsPerRing);
      element->CurrentValue0to1 = v;
      StoreScaledValue(*element, v);
      if (element->MQTTTopic().isEmpty()) return;
      element->ReceiveDeadTime = Clock::Current().SteadyNow();
      Publish(element->MQTTTopic(), NumberText::FromDouble(element->CurrentValue()));
      return;
    }
    case Mode::OSC: {
      const double v = MirrorValueToTwins(element, false, step / kStepsPerRing);
      if (element->OSCPath().isEmpty()) return;
      const OSCArgument value = OSCArgument::Float(static_cast<float>(v));
      Osc().Send(element->SentOSCMessage(), element->OSCPath(), &value);
      return;
    }
    case Mode::Media:
      QueueWorkItem([this, element, step] {
        PressMediaKey(step > 0 ? element->MediaKeySecond : element->MediaKeyProp);
      });
      return;
    default:
      return;
  }
}

void PontrelEngine::RunFaderAction(const KeyElementPontrelPtr& element, int value) {
  // Integer division cuts toward zero, so the lowest values (-3 to -1) are position 0.
  const int position = value / kPitchBendPerPosition;
  const double v = position / kMaxFaderPosition;
  element->CurrentValue0to1 = v;
  StoreScaledValue(*element, v);
  switch (element->OperatingMode()) {
    case Mode::MQTT:
      if (element->MQTTTopic().isEmpty() || element->CurrentValue() == element->MQTTLastValueSent) {
        return;
      }
      element->MQTTLastValueSent = element->CurrentValue();
      element->ReceiveDeadTime = Clock::Current().SteadyNow();
      Publish(element->MQTTTopic(), NumberText::FromDouble(element->CurrentValue()));
      return;
    case Mode::OSC: {
      if (element->OSCPath().isEmpty()) return;
      const OSCArgument value = OSCArgument::Float(static_cast<float>(element->CurrentValue()));
      Osc().Send(element->SentOSCMessage(), element->OSCPath(), &value);
      return;
    }
    default:
      return;
  }
}

void PontrelEngine::PublishButtonValue(const KeyElementPontrelPtr& element) {
  if (element->MQTTTopic().isEmpty() || element->ElementType != KeyElementType::Knob) return;
  // An empty text, published retained, clears the broker's retained value of the topic.
  Publish(element->MQTTTopic(),
          element->CurrentValue() == 1 ? element->ValueOffValue : element->ValueOnValue);
}

void PontrelEngine::SwitchLayerFromMidi(const MidiMessage& message) {
  if (message.Type() != MidiMessageType::noteOn || message.Data2() != kKeyPressed) return;
  const auto chosen = std::find_if(kModeKeys.begin(), kModeKeys.end(),
                                   [&](const ModeKey& k) { return k.note == message.Data1(); });
  if (chosen == kModeKeys.end()) return;
  const auto preset = Presets::CurrentPreset();
  if (!preset || CurrentDevice_ == nullptr) return;
  const EncoderAssignmentMode shown = CurrentDevice_->currentEncoderAssignmentMode();
  const EncoderAssignmentMode next =
      shown == chosen->layer ? EncoderAssignmentMode::None : chosen->layer;
  for (const ModeKey& key : kModeKeys) {
    const auto& keys = preset->KeysTransport;
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const KeyElementPontrelPtr& e) {
      return e->ElementType == KeyElementType::Knob && e->ID == key.note;
    });
    // A Mode key with another job keeps its LED for that job.
    if (found == keys.end() || (*found)->OperatingMode() != Mode::Virtual) continue;
    CurrentDevice_->SetKeyLed(key.led, next == key.layer, 0);
  }
  CurrentDevice_->SetEncoderAssignmentMode(next);
}

void PontrelEngine::StartProgram(const QString& text, std::function<void(bool)> done) {
  Workspace& workspace = Workspace::Current();
  // Every rule answers from the event loop, as the file manager's does.
  const auto answer = [this, &done](bool opened) {
    QueueWorkItem([done = std::move(done), opened] { done(opened); });
  };
  const auto absolute = [](const QString& path) { return QFileInfo(path).absoluteFilePath(); };
  if (text.isEmpty()) return answer(false);
  if (text.endsWith(u".app")) {
    if (text.contains(u'/')) return answer(workspace.OpenUrl(QUrl::fromLocalFile(absolute(text))));
    const auto folder = workspace.ApplicationsFolder();
    return answer(folder && workspace.OpenUrl(QUrl::fromLocalFile(*folder + u'/' + text)));
  }
  if (text.endsWith(u".desktop")) {
    if (text.contains(u'/')) return answer(workspace.LaunchDesktopFile(absolute(text)));
    const auto file = workspace.FindDesktopFile(text);
    return answer(file && workspace.LaunchDesktopFile(*file));
  }
  if (text.startsWith(u"http")) return answer(workspace.OpenWebAddress(text));
  if (text.contains(u'/')) {
    return workspace.RevealPath(absolute(text), workContext_.get(), std::move(done));
  }
  answer(false);
}

void PontrelEngine::StartProgramTask(const KeyElementPontrelPtr& element) {
  if (element->StartProgramPath().isEmpty()) return;
  StartProgram(element->StartProgramPath(), [](bool opened) {
    if (!opened) ShowStartFailedAlert();
  });
}

void PontrelEngine::ShowStartFailedAlert() {
  //% "Can't start this. Please make sure it exists."
  Alerts::Current().ShowOK(nullptr, Alerts::Style::Critical, QStringLiteral("Error"),
                           qtTrId("Can't start this. Please make sure it exists."));
}

void PontrelEngine::PressMediaKey(MediaKey key) {
  if (key == MediaKey::None) return;
  MediaKeys::PressKey(key, mediaKeyPoster_ != nullptr ? *mediaKeyPoster_ : SystemMediaKeyPoster());
}

void PontrelEngine::Publish(const QString& topic, const QString& value) {
  Mqtt().Publish(topic, value);
}

void PontrelEngine::QueueWorkItem(std::function<void()> fn) {
  PostToMain([guard = QPointer<QObject>(workContext_.get()), fn = std::move(fn)] {
    if (guard) fn();
  });
}

OSC& PontrelEngine::Osc() const { return osc_ != nullptr ? *osc_ : OSC::Instance(); }

MQTT& PontrelEngine::Mqtt() const { return mqtt_ != nullptr ? *mqtt_ : MQTT::Instance(); }
