/*
 * Decodes a key's button and LED assignment from a settings bank and keeps the raw MIDI values,
 * their pick-list entries and the matching Mackie and HUI keys in step. The two Decode methods
 * build the pick lists, store the byte positions and then set values through the setters, which
 * look up the list entries. Choosing a key or an entry works the other way and writes the value
 * back. The Update methods find the keys again from the current values.
 */
#include "KeyElementBase.h"

#include "Funcs.h"
#include "KeyShared.h"
#include "MidiFuncs.h"

namespace {

// The bank's LED maps: the byte at index v is the LED that MIDI value v of the map's type lights.
constexpr int kLedMapNoteOn = 64;
constexpr int kLedMapNoteOff = 192;
constexpr int kLedMapController = 832;
// Codes 0..254 are searched; 255 is left out because it looks up the "-" row.
constexpr int kHuiLedMapSize = 255;

template <typename Ptr>
Ptr FirstOf(const std::vector<Ptr>& list) {
  return list.empty() ? nullptr : list.front();
}

}  // namespace

// Any other number counts as note-on, including the 0 used when the options byte is absent.
MidiMessageTypeKnob KeyElementBase::MessageTypeFromRaw(std::uint8_t raw) {
  if (raw == 8) return MidiMessageTypeKnob::noteOff;
  if (raw == 11) return MidiMessageTypeKnob::controller;
  return MidiMessageTypeKnob::noteOn;
}

// The full byte is kept, because HUI codes can exceed 128, but all values above 128 share list
// entry 129: 200 stays 200 and shows entry 129.
void KeyElementBase::SetKnobValue(std::uint8_t v) {
  _KnobValue = v;
  _KnobValueDmy = FirstOf(MidiListElement::FindByNo(MidiValListKnob, v <= 128 ? v : 129));
}

// Unlike the knob value, this is capped: 200 is stored as 128.
void KeyElementBase::SetLEDValue(std::uint8_t v) {
  _HasError = false;
  _LEDValue = v < 128 ? v : 128;
  SetLEDValueDmy(FirstOf(MidiListElement::FindByNo(MidiValListLed, _LEDValue)));
}

// A null entry clears the selection but keeps the value.
void KeyElementBase::SetKnobValueDmy(const MidiListElementPtr& entry) {
  _KnobValueDmy = entry;
  if (entry) _KnobValue = entry->No;
}

void KeyElementBase::SetLEDValueDmy(const MidiListElementPtr& entry) {
  _LEDValueDmy = entry;
  if (entry) _LEDValue = entry->No;
}

// Does not return null: without a key, each call makes a new empty one, so changes made to that
// one are not kept.
MackieKeyPtr KeyElementBase::MackieKeyButton() const {
  return _MackieKeyButton ? _MackieKeyButton : std::make_shared<MackieKey>(QString(), 0);
}

MackieKeyPtr KeyElementBase::MackieKeyLed() const {
  return _MackieKeyLed ? _MackieKeyLed : std::make_shared<MackieKey>(QString(), 0);
}

HUIKeyPtr KeyElementBase::HUIKeyButton() const {
  return _HUIKeyButton ? _HUIKeyButton : std::make_shared<HUIKey>(0, 0, QString());
}

// The placeholder "?" (code 129) and any code above it leave the value as it is; "-" (128) clears
// it.
void KeyElementBase::SetMackieKeyButton(const MackieKeyPtr& k) {
  _HasError = false;
  _MackieKeyButton = k;
  if (k && k->CorrespondingMidiCode <= 128) {
    // The type is taken along with the code, because UpdateMackieKeys searches by both.
    _MessageType = k->CorrespondingMidiMessageType;
    SetKnobValue(k->CorrespondingMidiCode);
  }
}

void KeyElementBase::SetMackieKeyLed(const MackieKeyPtr& k) {
  _HasError = false;
  _MackieKeyLed = k;
  if (k && k->CorrespondingMidiCode <= 128) {
    _MessageTypeLED = k->CorrespondingMidiMessageType;
    SetLEDValue(k->CorrespondingMidiCode);
  }
}

void KeyElementBase::SetHUIKeyButton(const HUIKeyPtr& k) {
  _HasError = false;
  _HUIKeyButton = k;
  // Zone 2 with port 3 gives code 19, which becomes the knob value.
  if (k) SetKnobValue(k->Code());
}

// Leaves the LED value alone, so the one DecodeKnobAndLed found in the bank's maps survives this
// call.
void KeyElementBase::SetHUIKeyLed(const HUIKeyPtr& k) {
  _HasError = false;
  _HUIKeyLed = k;
}

// Assigns the fields directly, not through the setters, so a "?" result changes neither the values
// nor the error flag. Without a catalogue both keys become null.
void KeyElementBase::UpdateMackieKeys() {
  const std::optional<MackieKeyList>& catalogue = KeyShared::MackieKeys();
  // No match gives the catalogue's "?" row, its second.
  auto keyFor = [&](std::uint8_t code, MidiMessageTypeKnob type) -> MackieKeyPtr {
    if (!catalogue) return nullptr;
    if (MackieKeyPtr k = FirstOf(KeyShared::FindMackieKeys(*catalogue, code, type))) return k;
    return catalogue->size() > 1 ? (*catalogue)[1] : nullptr;
  };
  _MackieKeyButton = keyFor(_KnobValue, _MessageType);
  _MackieKeyLed = keyFor(_LEDValue, _MessageTypeLED);
}

// Looks up by knob value alone; no match leaves null, for which HUIKeyButton returns an empty key.
void KeyElementBase::UpdateHUIKey() {
  const std::optional<HUIKeyList>& catalogue = KeyShared::HUIKeys();
  _HUIKeyButton = catalogue ? FirstOf(KeyShared::FindHUIKeys(*catalogue, _KnobValue)) : nullptr;
}

int KeyElementBase::IndexOf(MidiMessageTypeKnob t) {
  switch (t) {
    case MidiMessageTypeKnob::noteOff:
      return 0;
    case MidiMessageTypeKnob::noteOn:
      return 1;
    case MidiMessageTypeKnob::controller:
      return 2;
  }
  return 1;
}

// The inverse of IndexOf; an index outside 0..2 gives note-on.
MidiMessageTypeKnob KeyElementBase::TypeAt(int i) {
  if (i == 0) return MidiMessageTypeKnob::noteOff;
  if (i == 2) return MidiMessageTypeKnob::controller;
  return MidiMessageTypeKnob::noteOn;
}

// Lets the decoders read banks of any length: a position outside the bank gives no value, and each
// caller chooses its default or finds no match.
std::optional<std::uint8_t> KeyElementBase::ByteAt(const QByteArray& bank, int pos) {
  if (pos < 0 || pos >= bank.size()) return std::nullopt;
  return static_cast<std::uint8_t>(bank[pos]);
}

void KeyElementBase::BuildPickLists() {
  MidiValListKnob = MidiFuncs::MidiValueList();
  MidiValListLed = MidiFuncs::MidiValueList();
}

// The positions must be set before this runs. An options byte of 0x1B has low nibble 11, so the
// type is controller. A missing knob byte is read as 128, the "-" entry.
void KeyElementBase::DecodeOptionsAndKnob(const QByteArray& bank) {
  const std::uint8_t options = ByteAt(bank, RawPosKnobOptions).value_or(0);
  _MessageType = MessageTypeFromRaw(Funcs::LowNibble(options));
  SetKnobValue(ByteAt(bank, RawPosKnob).value_or(128));
  IsDoubleClickEnabled = Funcs::IsBitSet(options, 4);
}

void KeyElementBase::DecodeKnob(const QByteArray& bank, std::uint8_t id, int posKnob,
                                int posOptions) {
  // Must come first, since SetKnobValue searches these lists for its entry.
  BuildPickLists();
  RawPosKnob = posKnob;
  RawPosKnobOptions = posOptions;
  InternalID = id;
  HasLED = false;
  HasKnob = true;
  DecodeOptionsAndKnob(bank);
}

void KeyElementBase::DecodeKnobAndLed(const QByteArray& bank, std::uint8_t id, std::uint8_t led,
                                      int posKnob, int posOptions, const QByteArray& huiMap,
                                      int huiMapOffset) {
  BuildPickLists();
  RawPosKnob = posKnob;
  RawPosKnobOptions = posOptions;
  RawPosLED = led;
  InternalID = id;
  // These defaults remain when no map names the LED: value 128 with type note-on.
  SetLEDValue(128);
  SetKnobValue(128);
  _MessageTypeLED = MidiMessageTypeKnob::noteOn;

  // Lowest value first; at one value the note-on map before the note-off and controller maps.
  constexpr std::pair<int, MidiMessageTypeKnob> kLedMaps[] = {
      {kLedMapNoteOn, MidiMessageTypeKnob::noteOn},
      {kLedMapNoteOff, MidiMessageTypeKnob::noteOff},
      {kLedMapController, MidiMessageTypeKnob::controller}};
  bool found = false;
  // The value is the outer loop, so a lower value wins over map order. If the LED stands at byte
  // 74 (note-on, value 10) and byte 195 (note-off, value 3), the result is note-off 3.
  for (int v = 0; v < 128 && !found; ++v) {
    for (const auto& [offset, type] : kLedMaps) {
      if (ByteAt(bank, offset + v) == led) {
        SetLEDValue(static_cast<std::uint8_t>(v));
        _MessageTypeLED = type;
        found = true;
        break;
      }
    }
  }

  const std::optional<HUIKeyList>& huiKeys = KeyShared::HUIKeys();
  HUIKeyPtr huiLed;
  for (int c = 0; c < kHuiLedMapSize; ++c) {
    if (ByteAt(huiMap, huiMapOffset + c) == led) {
      if (huiKeys) huiLed = FirstOf(KeyShared::FindHUIKeys(*huiKeys, static_cast<std::uint8_t>(c)));
      // The first code that names the LED ends the search, even if the catalogue has no key for
      // it.
      break;
    }
  }
  // An LED without a HUI switch gets the "-" row.
  if (!huiLed && huiKeys) huiLed = FirstOf(KeyShared::FindHUIKeys(*huiKeys, 255));
  SetHUIKeyLed(huiLed);

  HasLED = true;
  HasKnob = true;
  DecodeOptionsAndKnob(bank);
}
