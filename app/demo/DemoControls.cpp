/*
 * Translates between typed control names and the cable and number that MIDI events carry, using
 * one table for the transport's keys and one for the keys each strip has. Key, Encoder and Fader
 * go from name or strip to address; LedName and RingName search the same constants backwards for
 * what the application sets. Strips 1 to 64 map to cables 0 to 7 with eight strips each, and
 * DemoControls::Strip undoes what OnStrip computes.
 */
#include "DemoControls.h"

#include "OrvaneConsts.h"

#include <array>
#include <cstdint>

namespace {

using C = OrvaneConsts;

// The key's note and its LED's note are held apart, since a press is looked up by name and a light
// by its LED number.
struct TransportKey {
  const char* name;
  std::uint8_t note;
  std::uint8_t led;  // 0: none
};

constexpr std::array<TransportKey, 15> kTransportKeys{{
    {"play", C::IDKnobTranspPlay, C::IDLedTranspPlay},
    {"stop", C::IDKnobTranspStop, C::IDLedTranspStop},
    {"record", C::IDKnobTranspRec, C::IDLedTranspRec},
    {"loop", C::IDKnobTranspLoop, C::IDLedTranspLoop},
    {"metronome", C::IDKnobTranspMetronome, C::IDLedTranspMetronome},
    {"bank-left", C::IDKnobTranspBankLeft, C::IDLedTranspBankLeft},
    {"bank-right", C::IDKnobTranspBankRight, C::IDLedTranspBankRight},
    {"magic", C::IDKnobTranspMagic, C::IDLedTranspMagic},
    {"pan", C::IDKnobTranspModePan, C::IDLedTranspModePan},
    {"eq", C::IDKnobTranspModeEQ, C::IDLedTranspModeEQ},
    {"send", C::IDKnobTranspModeSend, C::IDLedTranspModeSend},
    {"fx", C::IDKnobTranspModeFX, C::IDLedTranspModeFX},
    {"volume", C::IDKnobTranspVolumeClick, C::IDLedTranspVolumeClick},
    {"sustain", C::IDKnobPedalSustain, 0},
    {"track-view", C::IDKnobVirtualTrackView, 0},
}};

// A key of every strip: strip index i has note first + i; its LED comes from the table.
struct StripKey {
  // Must be in lower case, as the console lowers what is typed before it is compared.
  const char* name;
  std::uint8_t first;
  const std::uint8_t* leds;  // 8, or nullptr
};

// In strip order within a unit, because LedName takes the index of a match as the strip's index.
constexpr std::uint8_t kClickLeds[8] = {C::IDLedEncClick1, C::IDLedEncClick2, C::IDLedEncClick3,
                                        C::IDLedEncClick4, C::IDLedEncClick5, C::IDLedEncClick6,
                                        C::IDLedEncClick7, C::IDLedEncClick8};

constexpr std::array<StripKey, 6> kStripKeys{{
    {"mute", C::IDKnobFaderLeft1, C::LedFaderLeft},
    {"rec", C::IDKnobFaderRight1, C::LedFaderRight},
    {"select", C::IDKnobFaderLowerRight1, C::LedFaderLowerRight},
    {"lower-left", C::IDKnobFaderLowerLeft1, C::LedFaderLowerLeft},
    {"click", C::IDKnobEncClick1, kClickLeds},
    {"touch", C::IDKnobFaderTouch1, nullptr},
}};

bool ValidStrip(std::optional<int> strip) {
  return strip && *strip >= 1 && *strip <= DemoControls::kStrips;
}

// Strip 12 has index 11, which gives cable 1 and number first + 3.
DemoControls::Address OnStrip(int strip, int first) {
  const int index = strip - 1;
  return {index / DemoControls::kStripsPerUnit, first + index % DemoControls::kStripsPerUnit};
}

// The unit shown is the cable itself, counted from 0.
QString Numbers(int cable, int number) {
  return QStringLiteral("%1 on unit %2").arg(number).arg(cable);
}

}  // namespace

std::optional<DemoControls::Address> DemoControls::Key(const QString& name,
                                                       std::optional<int> strip) {
  for (const auto& k : kTransportKeys) {
    if (name == QLatin1String(k.name)) {
      // A transport key exists once, so "play 3" is refused rather than pressed with the strip
      // ignored.
      if (strip) return std::nullopt;
      return Address{0, k.note};
    }
  }
  for (const auto& k : kStripKeys) {
    if (name == QLatin1String(k.name)) {
      if (!ValidStrip(strip)) return std::nullopt;
      return OnStrip(*strip, k.first);
    }
  }
  return std::nullopt;
}

std::optional<DemoControls::Address> DemoControls::Encoder(int strip) {
  // Tested before ValidStrip, which would refuse 0.
  if (strip == 0) return Address{0, C::IDEncTranspVolume};
  if (!ValidStrip(strip)) return std::nullopt;
  return OnStrip(strip, C::IDEncRotate1);
}

std::optional<DemoControls::Address> DemoControls::Fader(int strip) {
  if (!ValidStrip(strip)) return std::nullopt;
  // A fader is addressed by its channel within the unit, hence first is 0: strip 64 is channel 7
  // on cable 7.
  return OnStrip(strip, 0);
}

bool DemoControls::IsStripKey(const QString& name) {
  for (const auto& k : kStripKeys) {
    if (name == QLatin1String(k.name)) return true;
  }
  return false;
}

QStringList DemoControls::TransportKeyNames() {
  QStringList names;
  for (const auto& k : kTransportKeys)
    names << QLatin1String(k.name);
  return names;
}

QStringList DemoControls::StripKeyNames() {
  QStringList names;
  for (const auto& k : kStripKeys)
    names << QLatin1String(k.name);
  return names;
}

QString DemoControls::LedName(int cable, int note) {
  // Cable 0 carries both the transport and the first eight strips, so the transport's LEDs are
  // tried first and the strips' after them.
  if (cable == 0) {
    for (const auto& k : kTransportKeys) {
      // Without the test for 0, note 0 would be taken for the sustain pedal, which has no LED.
      if (k.led != 0 && k.led == note) return QLatin1String(k.name);
    }
  }
  for (const auto& k : kStripKeys) {
    // Touch has no LEDs, and indexing its null table would crash.
    if (k.leds == nullptr) continue;
    for (int i = 0; i < kStripsPerUnit; ++i) {
      // Index 3 on cable 1 is strip 1 * 8 + 3 + 1 = 12, so a click LED there is called "click 12".
      if (k.leds[i] == note) return QLatin1String(k.name) + u' ' + QString::number(Strip(cable, i));
    }
  }
  return Numbers(cable, note);
}

QString DemoControls::RingName(int cable, int controller) {
  // The volume ring answers to two controller numbers, and both get the same name.
  if (cable == 0 &&
      (controller == C::IDEncTranspVolume || controller == C::IDEncTranspVolumePressed))
    return QStringLiteral("volume");
  const int index = controller - C::IDEncRotate1;
  // Controllers below the first encoder give a negative index and fall through to the bare
  // numbers.
  if (index >= 0 && index < kStripsPerUnit) return QString::number(Strip(cable, index));
  return Numbers(cable, controller);
}
