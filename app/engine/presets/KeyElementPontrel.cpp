/*
 * Creates the elements of the key lists and keeps their values in range. The static factories
 * differ only in which properties the caller chooses: each fills a Row, with fixed values for the
 * rest, and Make() copies it into a new shared element. Headers take a shorter path through
 * Group(), and Clone() makes an independent element from an existing one.
 */
#include "KeyElementPontrel.h"

namespace {

// The layer's case name as the header caption shows it; never localised.
QString LayerCaseName(EncoderAssignmentMode layer) {
  // None has no caption text, and Group() does not ask for it. A new layer needs a case here, or
  // its header would read "Layer: " with nothing after it.
  switch (layer) {
    case EncoderAssignmentMode::None:
      return {};
    case EncoderAssignmentMode::Pan:
      return QStringLiteral("Pan");
    case EncoderAssignmentMode::EQ:
      return QStringLiteral("EQ");
    case EncoderAssignmentMode::Send:
      return QStringLiteral("Send");
    case EncoderAssignmentMode::FX:
      return QStringLiteral("FX");
  }
  return {};
}

struct Row {
  std::uint8_t extension;
  std::uint8_t id;
  std::uint8_t led;
  // A reference, as is the group below: a Row is meant to live only for the call to Make(), which
  // copies both strings into the element. A Row kept longer could refer to strings that are gone.
  const QString& name;
  const QString& group;
  KeyElementType type;
  EncoderAssignmentMode layer;
  bool maybeNotAvailable;
  bool is1to8;
  bool isDoubleClick;
};

// The factories fill the Row by position. Extension, ID and LED have the same type, as do the
// three flags at the end, so a swapped pair compiles without complaint; a new field must be added
// in the same place in each factory.
KeyElementPontrelPtr Make(const Row& r) {
  auto e = std::make_shared<KeyElementPontrel>();
  e->IDExtension = r.extension;
  e->ID = r.id;
  e->IDLed = r.led;
  e->ReadableName = r.name;
  e->GroupeName = r.group;
  e->ElementType = r.type;
  e->EncoderAssignmentModeProp = r.layer;
  e->MaybeNotAvailable = r.maybeNotAvailable;
  e->SetIs1to8(r.is1to8);
  e->IsDoubleClick = r.isDoubleClick;
  return e;
}

constexpr auto kKnob = KeyElementType::Knob;
constexpr auto kNone = EncoderAssignmentMode::None;

}  // namespace

// The time is taken from the current clock at construction, so each new element starts from its
// own moment.
KeyElementPontrel::KeyElementPontrel() : ReceiveDeadTime(Clock::Current().SteadyNow()) {}

KeyElementPontrelPtr KeyElementPontrel::Clone() const {
  // The copy constructor takes over all properties first; the two lines after it then undo what
  // must not be shared with the original: its receive time and its routing revision.
  auto copy = std::make_shared<KeyElementPontrel>(*this);
  copy->ReceiveDeadTime = Clock::Current().SteadyNow();
  copy->routingRevision_.reset();
  return copy;
}

void KeyElementPontrel::SetCurrentValue(double value) {
  // Only encoders and faders are limited. With bounds of 0 and 127, a value of 130 becomes 127 and
  // -5 becomes 0, while a knob or display would store 130 unchanged.
  if (ElementType == KeyElementType::Encoder || ElementType == KeyElementType::Fader) {
    if (value < ValueMin) {
      value = ValueMin;
    } else if (value > ValueMax) {
      value = ValueMax;
    }
  }
  _CurrentValue = value;
}

KeyElementPontrelPtr KeyElementPontrel::Group(const QString& GroupeName,
                                              EncoderAssignmentMode layer) {
  auto e = std::make_shared<KeyElementPontrel>();
  e->isGroup = true;
  e->EncoderAssignmentModeProp = layer;
  e->GroupeName = GroupeName;
  // The layer becomes part of the group name: "Encoder" on the Pan layer gives "Encoder (Layer:
  // Pan)". Without a layer the name stays as passed. The control rows keep the plain name
  // "Encoder", so header and rows are not equal by name on a layer.
  if (layer != EncoderAssignmentMode::None) {
    e->GroupeName += QStringLiteral(" (") + QStringLiteral("Layer: ") + LayerCaseName(layer) +
                     QStringLiteral(")");
  }
  return e;
}

KeyElementPontrelPtr KeyElementPontrel::KnobWithLed(std::uint8_t IDExtension, std::uint8_t ID,
                                                    std::uint8_t IDLed, const QString& ReadableName,
                                                    const QString& GroupeName,
                                                    bool MaybeNotAvailable, bool Is1to8) {
  return Make({IDExtension, ID, IDLed, ReadableName, GroupeName, kKnob, kNone, MaybeNotAvailable,
               Is1to8, false});
}

KeyElementPontrelPtr KeyElementPontrel::Knob(std::uint8_t IDExtension, std::uint8_t ID,
                                             const QString& ReadableName, const QString& GroupeName,
                                             bool IsDoubleClick, bool Is1to8) {
  // Passes LED number 0 and leaves the row unmarked as possibly missing; a caller that needs that
  // mark together with a double click uses KnobOnLayer().
  return Make(
      {IDExtension, ID, 0, ReadableName, GroupeName, kKnob, kNone, false, Is1to8, IsDoubleClick});
}

KeyElementPontrelPtr KeyElementPontrel::Typed(std::uint8_t IDExtension, std::uint8_t ID,
                                              const QString& ReadableName,
                                              const QString& GroupeName, KeyElementType ElementType,
                                              bool MaybeNotAvailable, bool Is1to8) {
  // Like Knob(), it passes LED number 0, but the type is free and the row is not a double click.
  return Make({IDExtension, ID, 0, ReadableName, GroupeName, ElementType, kNone, MaybeNotAvailable,
               Is1to8, false});
}

KeyElementPontrelPtr KeyElementPontrel::KnobOnLayer(std::uint8_t IDExtension, std::uint8_t ID,
                                                    const QString& ReadableName,
                                                    const QString& GroupeName, bool IsDoubleClick,
                                                    bool MaybeNotAvailable,
                                                    EncoderAssignmentMode layer, bool Is1to8) {
  return Make({IDExtension, ID, 0, ReadableName, GroupeName, kKnob, layer, MaybeNotAvailable,
               Is1to8, IsDoubleClick});
}

KeyElementPontrelPtr KeyElementPontrel::TypedWithLed(
    std::uint8_t IDExtension, std::uint8_t ID, std::uint8_t IDLed, const QString& ReadableName,
    const QString& GroupeName, KeyElementType ElementType, bool MaybeNotAvailable) {
  // The last two values are fixed, so this factory suits single controls; a row standing for
  // strips 1 to 8 needs TypedWithLedOnLayer().
  return Make({IDExtension, ID, IDLed, ReadableName, GroupeName, ElementType, kNone,
               MaybeNotAvailable, false, false});
}

KeyElementPontrelPtr KeyElementPontrel::TypedWithLedOnLayer(
    std::uint8_t IDExtension, std::uint8_t ID, std::uint8_t IDLed, const QString& ReadableName,
    const QString& GroupeName, KeyElementType ElementType, EncoderAssignmentMode layer,
    bool MaybeNotAvailable, bool Is1to8) {
  return Make({IDExtension, ID, IDLed, ReadableName, GroupeName, ElementType, layer,
               MaybeNotAvailable, Is1to8, false});
}

KeyElementPontrelPtr KeyElementPontrel::TypedOnLayer(std::uint8_t IDExtension, std::uint8_t ID,
                                                     const QString& ReadableName,
                                                     const QString& GroupeName,
                                                     KeyElementType ElementType,
                                                     EncoderAssignmentMode layer,
                                                     bool MaybeNotAvailable, bool Is1to8) {
  // The same as TypedWithLedOnLayer() with LED number 0, as the display rows use it.
  return Make({IDExtension, ID, 0, ReadableName, GroupeName, ElementType, layer, MaybeNotAvailable,
               Is1to8, false});
}
