/*
 * Builds the rows of three kinds of key list by walking small tables and base numbers and
 * appending a header element followed by its controls. The template list and a unit's list go
 * through the same Append functions: strips 0 to 0 give one row per control kind, strips 1 to 8
 * give eight. The public entry points for whole lists clear the list, then add the strip rows, the
 * encoder and display groups without a layer, and those of the four virtual layers. The order of
 * the calls is the order of the rows.
 */
#include "DefaultKeyCatalogue.h"

#include "OrvaneConsts.h"

#include <QCoreApplication>

#include <array>

namespace {

using Layer = EncoderAssignmentMode;
using Type = KeyElementType;

// The extension number that the transport rows carry, where strip rows carry their unit's number
// or the template's.
constexpr std::uint8_t kTransport = 0;
constexpr std::uint8_t kTemplate = KeyElementPontrel::kTemplateExtension;
// Also the order in which the layers' groups follow each other in a list. Layer::None is left out
// because the builders add its groups first, and those have extra rows.
constexpr std::array<Layer, 4> kVirtualLayers{Layer::Pan, Layer::EQ, Layer::Send, Layer::FX};

// The localised pieces of the captions.
QString DoubleClick() {
  //% "Double Click"
  return qtTrId("sDoubleClick");
}
// Like the other pieces, this is looked up whenever a builder asks for it, so a list takes the
// translation installed when it is built. Without a translation qtTrId returns the ID itself.
QString Misc() {
  //% "Miscellaneous"
  return qtTrId("sMisc");
}
QString Rotate() {
  //% "Rotate"
  return qtTrId("sRotate");
}
QString EncoderPressed() {
  //% "pressed"
  return qtTrId("tEncoderPressed");
}
QString Channel() {
  //% "Channel"
  return qtTrId("sChannel");
}
QString TopLine() {
  //% "Top Line"
  return qtTrId("lTopLine");
}
QString BottomLine() {
  //% "Bottom Line"
  return qtTrId("lBottomLine");
}
QString EncoderFunction() {
  //% "Encoder Function"
  return qtTrId("lEncoderFunction");
}
QString Left() {
  //% "Left"
  return qtTrId("cLeft");
}
QString Right() {
  //% "Right"
  return qtTrId("cRight");
}

// The leading space belongs to the result, so callers append it straight to a caption: "Volume"
// and "Left" give "Volume (Left)".
QString InParens(const QString& text) { return QStringLiteral(" (") + text + QStringLiteral(")"); }
// Serves as a header caption and as the group name of the rows below it, so both have to come from
// the same call.
QString DoubleClickGroup(const QString& caption) { return caption + InParens(DoubleClick()); }

// --- The transport unit.

struct TransportKey {
  // Plain text that is not localised; it names both the key's normal row and its double-click row.
  const char* caption;
  std::uint8_t id;
  std::uint8_t led;
  std::uint8_t doubleClickId;
  // Applies to the normal row only: the double-click rows are made by a factory that takes no such
  // flag and sets it to false.
  bool maybeNotAvailable;
};

using C = OrvaneConsts;

// The order here is the order of the rows, and AddTransportKeys walks the table twice, so a new
// entry yields a row in the normal group and one in the double-click group. The array size must be
// raised with it.
constexpr std::array<TransportKey, 12> kTransportKeys{{
    {"Stop", C::IDKnobTranspStop, C::IDLedTranspStop, C::IDKnobTranspStopDoubleClick, false},
    {"Play", C::IDKnobTranspPlay, C::IDLedTranspPlay, C::IDKnobTranspPlayDoubleClick, false},
    {"Record", C::IDKnobTranspRec, C::IDLedTranspRec, C::IDKnobTranspRecDoubleClick, false},
    {"Bank Left", C::IDKnobTranspBankLeft, C::IDLedTranspBankLeft,
     C::IDKnobTranspBankLeftDoubleClick, false},
    {"Bank Right", C::IDKnobTranspBankRight, C::IDLedTranspBankRight,
     C::IDKnobTranspBankRightDoubleClick, false},
    {"Loop", C::IDKnobTranspLoop, C::IDLedTranspLoop, C::IDKnobTranspLoopDoubleClick, false},
    {"Metronome", C::IDKnobTranspMetronome, C::IDLedTranspMetronome,
     C::IDKnobTranspMetronomeDoubleClick, false},
    {"Mode: Pan", C::IDKnobTranspModePan, C::IDLedTranspModePan, C::IDKnobTranspModePanDoubleClick,
     true},
    {"Mode: EQ", C::IDKnobTranspModeEQ, C::IDLedTranspModeEQ, C::IDKnobTranspModeEQDoubleClick,
     true},
    {"Mode: Send", C::IDKnobTranspModeSend, C::IDLedTranspModeSend,
     C::IDKnobTranspModeSendDoubleClick, true},
    {"Mode: FX", C::IDKnobTranspModeFX, C::IDLedTranspModeFX, C::IDKnobTranspModeFXDoubleClick,
     true},
    {"Magic *", C::IDKnobTranspMagic, C::IDLedTranspMagic, C::IDKnobTranspMagicDoubleClick, false},
}};

// Built once at program start, which is possible because these names are not localised; the
// translated pieces around them are fetched when a list is built.
const QString kVolumeEncoder = QStringLiteral("Volume Encoder");
const QString kVolume = QStringLiteral("Volume");

// --- Strip families: strip n (1 to 8) has ID base + n - 1; a template row carries the base.

struct StripKeyFamily {
  const char* caption;
  std::uint8_t base;
  std::uint8_t doubleClickBase;
  // Indexed by strip number minus one. The LEDs come from a table instead of a base, so they need
  // not be consecutive. The array must hold eight entries, since nothing here checks its length.
  const std::uint8_t* leds;  // strips 1 to 8
};

// The select key sits lower right on the strip, the mute key left, the rec key right.
constexpr std::array<StripKeyFamily, 4> kStripKeys{{
    {"Select", C::IDKnobFaderLowerRight1, C::IDKnobFaderLowerRight1DoubleClick,
     C::LedFaderLowerRight},
    {"Rec", C::IDKnobFaderRight1, C::IDKnobFaderRight1DoubleClick, C::LedFaderRight},
    {"Mute", C::IDKnobFaderLeft1, C::IDKnobFaderLeft1DoubleClick, C::LedFaderLeft},
    {"Lower Left", C::IDKnobFaderLowerLeft1, C::IDKnobFaderLowerLeft1DoubleClick,
     C::LedFaderLowerLeft},
}};

// Each base is the number of strip 1, and strips 2 to 8 are taken to follow it without a gap. A
// control whose numbers were not consecutive could not be described this way.
constexpr std::uint8_t kFaderBase = C::IDFader1;
constexpr std::uint8_t kFaderTouchBase = C::IDKnobFaderTouch1;
constexpr std::uint8_t kRotateBase = C::IDEncRotate1;
constexpr std::uint8_t kRotatePressedBase = C::IDEncRotatePressed1;
constexpr std::uint8_t kClickBase = C::IDKnobEncClick1;
constexpr std::uint8_t kClickLedBase = C::IDLedEncClick1;
constexpr std::uint8_t kEncoderDoubleClickBase = C::IDKnobEncDoubleClick1;
// The value addresses that received values use for meters and display texts.
constexpr std::uint8_t kVuLeftBase = C::IDVUMeterLeft1;
// A second run of eight for the right channel, so the left and right meters of one strip have
// separate IDs.
constexpr std::uint8_t kVuRightBase = C::IDVUMeterRight1;
// The four text kinds share one number range in blocks of eight: 0-7 top line, 8-15 bottom line,
// 16-23 track number, 24-31 encoder function. Moving one base would make its block overlap
// another.
constexpr std::uint8_t kTopLineBase = 0;
constexpr std::uint8_t kBottomLineBase = 8;
constexpr std::uint8_t kTrackNoBase = 16;
constexpr std::uint8_t kEncoderFunctionBase = 24;

// The strip part of a caption: " 1-8" on a template row, " n" on strip n.
QString Strips(int strip) {
  // Strip 0 stands for the template throughout these helpers. The leading space lets the result be
  // appended directly, as in "Fader 1-8" or "Fader 3".
  return strip == 0 ? QStringLiteral(" 1-8") : QStringLiteral(" ") + QString::number(strip);
}

// Strips 0 and 1 give the same number, the base itself. For the bottom line, base 8, strip 3 gives
// 8 + 3 - 1 = 10 and strip 8 gives 15. The sum is computed as int, hence the cast back.
std::uint8_t StripId(std::uint8_t base, int strip) {
  return static_cast<std::uint8_t>(strip == 0 ? base : base + strip - 1);
}

// Only the channel word is localised. With the English text, strip 2 reads "Pot Channel 2" and the
// template "Pot Channel 1-8"; callers add what the row does in parentheses.
QString Pot(int strip) { return QStringLiteral("Pot ") + Channel() + Strips(strip); }
QString VuLeft(int strip) {
  // The left meter's caption also names mono, while the right one's says only which side it is.
  return QStringLiteral("VU") + Strips(strip) + InParens(Left() + QStringLiteral(" / Mono"));
}
QString VuRight(int strip) { return QStringLiteral("VU") + Strips(strip) + InParens(Right()); }
QString Text(int strip) { return QStringLiteral("Text") + Strips(strip); }
QString TrackNo(int strip) { return QStringLiteral("No.") + Strips(strip) + " (Track No.)"; }

}  // namespace

// Produces 38 elements: 7 headers...
void DefaultKeyCatalogue::AddTransportKeys(KeyElementList& list) {
  // Calling this again on the same list rebuilds it instead of doubling the rows.
  list.clear();
  const QString transport = QStringLiteral("Transport");
  list.push_back(KeyElementPontrel::Group(transport, Layer::None));
  // This pass makes the normal rows, each with its own LED; the next pass makes the double-click
  // rows from the same entries, without an LED.
  for (const auto& k : kTransportKeys) {
    list.push_back(KeyElementPontrel::KnobWithLed(kTransport, k.id, k.led, k.caption, transport,
                                                  k.maybeNotAvailable, false));
  }
  const QString transportDouble = DoubleClickGroup(transport);
  list.push_back(KeyElementPontrel::Group(transportDouble, Layer::None));
  for (const auto& k : kTransportKeys) {
    list.push_back(KeyElementPontrel::Knob(kTransport, k.doubleClickId, k.caption, transportDouble,
                                           true, false));
  }

  const QString misc = Misc();
  list.push_back(KeyElementPontrel::Group(misc, Layer::None));
  list.push_back(KeyElementPontrel::Typed(kTransport, C::IDPedalExpression,
                                          QStringLiteral("Pedal (Expression)"), misc, Type::Encoder,
                                          false, false));
  list.push_back(KeyElementPontrel::Typed(kTransport, C::IDKnobPedalSustain,
                                          QStringLiteral("Pedal (Sustain)"), misc, Type::Knob,
                                          false, false));
  list.push_back(KeyElementPontrel::Typed(kTransport, C::IDKnobVirtualTrackView,
                                          QStringLiteral("Virtual Track View"), misc, Type::Knob,
                                          true, false));

  const QString rotate = kVolumeEncoder + InParens(Rotate());
  list.push_back(KeyElementPontrel::Group(rotate, Layer::None));
  // The encoder's own number is passed as its LED number too, unlike the click row below, which
  // has a separate LED.
  list.push_back(KeyElementPontrel::TypedWithLed(kTransport, C::IDEncTranspVolume,
                                                 C::IDEncTranspVolume, kVolume, rotate,
                                                 Type::Encoder, false));
  const QString pressed = kVolumeEncoder + InParens(Rotate() + " " + EncoderPressed());
  list.push_back(KeyElementPontrel::Group(pressed, Layer::None));
  list.push_back(KeyElementPontrel::TypedWithLed(kTransport, C::IDEncTranspVolumePressed,
                                                 C::IDEncTranspVolumePressed, kVolume, pressed,
                                                 Type::Encoder, true));
  const QString click = QStringLiteral("Encoder (Click / LED)");
  list.push_back(KeyElementPontrel::Group(click, Layer::None));
  list.push_back(KeyElementPontrel::KnobWithLed(kTransport, C::IDKnobTranspVolumeClick,
                                                C::IDLedTranspVolumeClick, kVolume, click, false,
                                                false));
  const QString volumeDouble = DoubleClickGroup(kVolumeEncoder);
  list.push_back(KeyElementPontrel::Group(volumeDouble, Layer::None));
  // Knob() cannot mark a row as possibly missing, so the layer factory is used with Layer::None to
  // set both flags.
  list.push_back(KeyElementPontrel::KnobOnLayer(kTransport, C::IDKnobTranspVolumeDoubleClick,
                                                kVolume, volumeDouble, true, true, Layer::None,
                                                false));
}

namespace {

// The knob, fader and VU rows of one strip family set: the template (strip 0) or a unit.
void AppendStripRows(KeyElementList& list, std::uint8_t extension, int firstStrip, int lastStrip) {
  // For the template both bounds are 0, so each strip loop runs exactly once and the row is marked
  // as standing for strips 1 to 8.
  const bool is1to8 = firstStrip == 0;
  const QString knobs = QStringLiteral("Knobs");
  list.push_back(KeyElementPontrel::Group(knobs, Layer::None));
  for (const auto& f : kStripKeys) {
    for (int n = firstStrip; n <= lastStrip; ++n) {
      // Strip 0 would index before the array, so the template borrows strip 1's LED at index 0;
      // strip 8 uses index 7.
      const std::uint8_t led = f.leds[n == 0 ? 0 : n - 1];
      list.push_back(KeyElementPontrel::KnobWithLed(extension, StripId(f.base, n), led,
                                                    f.caption + Strips(n), knobs, false, is1to8));
    }
  }
  const QString knobsDouble = DoubleClickGroup(knobs);
  list.push_back(KeyElementPontrel::Group(knobsDouble, Layer::None));
  for (const auto& f : kStripKeys) {
    for (int n = firstStrip; n <= lastStrip; ++n) {
      list.push_back(KeyElementPontrel::Knob(extension, StripId(f.doubleClickBase, n),
                                             f.caption + Strips(n), knobsDouble, true, is1to8));
    }
  }

  const QString fader = QStringLiteral("Fader");
  list.push_back(KeyElementPontrel::Group(fader, Layer::None));
  for (int n = firstStrip; n <= lastStrip; ++n) {
    const std::uint8_t id = StripId(kFaderBase, n);
    list.push_back(KeyElementPontrel::TypedWithLedOnLayer(
        extension, id, id, QStringLiteral("Fader") + Strips(n), fader, Type::Fader, Layer::None,
        false, is1to8));
  }
  // A separate loop, so a unit lists its eight faders first and then the eight touch contacts, all
  // under one header.
  for (int n = firstStrip; n <= lastStrip; ++n) {
    list.push_back(KeyElementPontrel::Knob(extension, StripId(kFaderTouchBase, n),
                                           QStringLiteral("Fader Touch") + Strips(n), fader, false,
                                           is1to8));
  }

  const QString vu = QStringLiteral("VU Meter");
  list.push_back(KeyElementPontrel::Group(vu, Layer::None));
  for (int n = firstStrip; n <= lastStrip; ++n) {
    list.push_back(KeyElementPontrel::Typed(extension, StripId(kVuLeftBase, n), VuLeft(n), vu,
                                            Type::VUMeter, false, is1to8));
  }
  // The template's right meter is not marked; a unit's right meters may be missing.
  for (int n = firstStrip; n <= lastStrip; ++n) {
    list.push_back(KeyElementPontrel::Typed(extension, StripId(kVuRightBase, n), VuRight(n), vu,
                                            Type::VUMeter, !is1to8, is1to8));
  }
}

void AppendEncoderGroup(KeyElementList& list, std::uint8_t extension, int firstStrip, int lastStrip,
                        Layer layer) {
  const bool is1to8 = firstStrip == 0;
  const QString group = QStringLiteral("Encoder");
  list.push_back(KeyElementPontrel::Group(group, layer));
  for (int n = firstStrip; n <= lastStrip; ++n) {
    const std::uint8_t id = StripId(kRotateBase, n);
    list.push_back(KeyElementPontrel::TypedWithLedOnLayer(extension, id, id,
                                                          Pot(n) + InParens(Rotate()), group,
                                                          Type::Encoder, layer, false, is1to8));
  }
  for (int n = firstStrip; n <= lastStrip; ++n) {
    const std::uint8_t id = StripId(kRotatePressedBase, n);
    // Strip 8's pressed rotation is always there; the template row is marked like strips 1-7.
    list.push_back(KeyElementPontrel::TypedWithLedOnLayer(
        extension, id, id, Pot(n) + InParens(Rotate() + " " + EncoderPressed()), group,
        Type::Encoder, layer, n != 8, is1to8));
  }
  // The RGB rows exist only without a layer. They reuse the rotation row's ID, so the element type
  // is what tells the two apart.
  if (layer == Layer::None) {
    for (int n = firstStrip; n <= lastStrip; ++n) {
      const std::uint8_t id = StripId(kRotateBase, n);
      // An RGB encoder's colour goes to the LED of its own number, as on the template row;
      // without it the eight encoders of a unit would share one LED.
      list.push_back(KeyElementPontrel::TypedWithLedOnLayer(
          extension, id, id, Pot(n) + QStringLiteral(" (RGB)"), group, Type::RGB, Layer::None, true,
          is1to8));
    }
  }
  for (int n = firstStrip; n <= lastStrip; ++n) {
    list.push_back(KeyElementPontrel::TypedWithLedOnLayer(
        extension, StripId(kClickBase, n), StripId(kClickLedBase, n),
        Pot(n) + QStringLiteral(" (Click / LED)"), group, Type::Knob, layer, false, is1to8));
  }
  for (int n = firstStrip; n <= lastStrip; ++n) {
    list.push_back(KeyElementPontrel::KnobOnLayer(extension, StripId(kEncoderDoubleClickBase, n),
                                                  Pot(n) + InParens(DoubleClick()), group, true,
                                                  true, layer, is1to8));
  }
}

void AppendDisplayGroup(KeyElementList& list, std::uint8_t extension, int firstStrip, int lastStrip,
                        Layer layer) {
  const bool is1to8 = firstStrip == 0;
  const QString group = QStringLiteral("Display");
  list.push_back(KeyElementPontrel::Group(group, layer));
  // The caption is a callable because its text depends on the strip; a lambda and a plain function
  // such as TrackNo both fit.
  auto add = [&](std::uint8_t base, auto caption, bool maybeNotAvailable) {
    for (int n = firstStrip; n <= lastStrip; ++n) {
      list.push_back(KeyElementPontrel::TypedOnLayer(extension, StripId(base, n), caption(n), group,
                                                     Type::Display, layer, maybeNotAvailable,
                                                     is1to8));
    }
  };
  add(
      kTopLineBase, [](int n) { return Text(n) + InParens(TopLine()); }, false);
  add(
      kBottomLineBase, [](int n) { return Text(n) + InParens(BottomLine()); }, false);
  add(kTrackNoBase, TrackNo, true);
  // A virtual layer therefore has three display rows per strip, and the group without a layer has
  // four.
  if (layer == Layer::None) {
    add(
        kEncoderFunctionBase, [](int n) { return Text(n) + InParens(EncoderFunction()); }, true);
  }
}

constexpr int kFirstStrip = 1;
constexpr int kLastStrip = 8;

}  // namespace

void DefaultKeyCatalogue::AddKeys1to8(KeyElementList& list) {
  list.clear();
  // The template's extension number replaces a unit number, and strips 0 to 0 give one row per
  // control kind, 63 elements in the whole list.
  AppendStripRows(list, kTemplate, 0, 0);
  AddKeys1to8Encoders(list, Layer::None);
  AddKeys1to8Displays(list, Layer::None);
  for (Layer layer : kVirtualLayers)
    AddKeys1to8Encoders(list, layer);
  for (Layer layer : kVirtualLayers)
    AddKeys1to8Displays(list, layer);
}

void DefaultKeyCatalogue::AddKeys1to8Encoders(KeyElementList& list, EncoderAssignmentMode layer) {
  AppendEncoderGroup(list, kTemplate, 0, 0, layer);
}

void DefaultKeyCatalogue::AddKeys1to8Displays(KeyElementList& list, EncoderAssignmentMode layer) {
  AppendDisplayGroup(list, kTemplate, 0, 0, layer);
}

void DefaultKeyCatalogue::AddExtensionKeys(int extension, KeyElementList& list) {
  list.clear();
  AppendStripRows(list, static_cast<std::uint8_t>(extension), kFirstStrip, kLastStrip);
  AddExtensionEncoderKeys(extension, list, Layer::None);
  AddExtensionDisplayKeys(extension, list, Layer::None);
  // All encoder groups come before the first display group, so the two loops cannot be merged
  // without changing the row order.
  for (Layer layer : kVirtualLayers)
    AddExtensionEncoderKeys(extension, list, layer);
  for (Layer layer : kVirtualLayers)
    AddExtensionDisplayKeys(extension, list, layer);
}

void DefaultKeyCatalogue::AddExtensionEncoderKeys(int extension, KeyElementList& list,
                                                  EncoderAssignmentMode layer) {
  // The number is narrowed to eight bits here, so the caller has to pass a value from 0 to 255.
  AppendEncoderGroup(list, static_cast<std::uint8_t>(extension), kFirstStrip, kLastStrip, layer);
}

void DefaultKeyCatalogue::AddExtensionDisplayKeys(int extension, KeyElementList& list,
                                                  EncoderAssignmentMode layer) {
  AppendDisplayGroup(list, static_cast<std::uint8_t>(extension), kFirstStrip, kLastStrip, layer);
}
