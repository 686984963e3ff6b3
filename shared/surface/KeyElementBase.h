#pragma once
// One key of a surface unit as the surface's own MIDI, Mackie and HUI modes configure it: what it
// sends, what lights its LED, the catalogue keys it stands for and where its settings lie in a raw
// settings bank. The setters keep values, pick-list entries and keys in step. The models
// (KeyElementOrvane, KeyElementPellix) decode one key from a bank.

#include "HUIKey.h"
#include "MackieKey.h"
#include "MidiListElement.h"
#include "MidiMessageTypeKnob.h"
#include "MidiProtocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class KeyElementBase {
 public:
  QString groupTitle;
  bool isGroup = false;
  // 130 entries each (0..127, 128 no value, 129 a stored value above 128); empty in group headers.
  MidiList MidiValListKnob;
  MidiList MidiValListLed;
  std::uint8_t InternalID = 0;
  QString ReadableName;
  QString GroupeName;
  bool HasLED = false;
  bool HasKnob = false;
  bool IsDoubleClick = false;
  bool IsDoubleClickEnabled = false;
  bool MaybeNotAvailable = false;
  int RawPosKnob = 0;
  int RawPosKnobOptions = 0;
  int RawPosLED = 0;

  // The status nibble of an options byte: 8 noteOff, 11 controller, anything else noteOn.
  static MidiMessageTypeKnob MessageTypeFromRaw(std::uint8_t raw);

  std::uint8_t KnobValue() const { return _KnobValue; }
  void SetKnobValue(std::uint8_t v);
  std::uint8_t LEDValue() const { return _LEDValue; }
  void SetLEDValue(std::uint8_t v);
  // Absent until the matching value is set, and in elements without a pick list.
  MidiListElementPtr KnobValueDmy() const { return _KnobValueDmy; }
  void SetKnobValueDmy(const MidiListElementPtr& entry);
  MidiListElementPtr LEDValueDmy() const { return _LEDValueDmy; }
  void SetLEDValueDmy(const MidiListElementPtr& entry);

  // The stored key, or a new blank key (not stored) when there is none.
  MackieKeyPtr MackieKeyButton() const;
  void SetMackieKeyButton(const MackieKeyPtr& k);
  MackieKeyPtr MackieKeyLed() const;
  void SetMackieKeyLed(const MackieKeyPtr& k);
  HUIKeyPtr HUIKeyButton() const;
  void SetHUIKeyButton(const HUIKeyPtr& k);
  HUIKeyPtr HUIKeyLed() const { return _HUIKeyLed; }
  void SetHUIKeyLed(const HUIKeyPtr& k);

  // Find the catalogue keys for the stored values; with no catalogue there is no key.
  void UpdateMackieKeys();
  void UpdateHUIKey();

  MidiProtocol CurrentMidiProtocol() const { return _CurrentMidiProtocol; }
  void SetCurrentMidiProtocol(MidiProtocol p) { _CurrentMidiProtocol = p; }
  MidiMessageTypeKnob MessageType() const { return _MessageType; }
  void SetMessageType(MidiMessageTypeKnob t) { _MessageType = t; }
  MidiMessageTypeKnob MessageTypeLED() const { return _MessageTypeLED; }
  void SetMessageTypeLED(MidiMessageTypeKnob t) { _MessageTypeLED = t; }
  // Rows of a three-row pick list: noteOff 0, noteOn 1, controller 2; other rows set noteOn.
  int MessageTypeIndex() const { return IndexOf(_MessageType); }
  void SetMessageTypeIndex(int i) { _MessageType = TypeAt(i); }
  int MessageTypeLEDIndex() const { return IndexOf(_MessageTypeLED); }
  void SetMessageTypeLEDIndex(int i) { _MessageTypeLED = TypeAt(i); }
  bool HasError() const { return _HasError; }
  void SetHasError(bool e) { _HasError = e; }

 protected:
  KeyElementBase() = default;
  explicit KeyElementBase(const QString& title) : groupTitle(title), isGroup(true) {}

  // A bank read outside the bank gives no byte: the key keeps its "no value" default there.
  static std::optional<std::uint8_t> ByteAt(const QByteArray& bank, int pos);

  // Decodes a key from its knob and options bytes.
  void DecodeKnob(const QByteArray& bank, std::uint8_t id, int posKnob, int posOptions);
  // Decodes a key with LED L: its value from the bank's LED maps, its HUI key from the HUI LED
  // map (255 bytes at huiMapOffset of huiMap), then its knob.
  void DecodeKnobAndLed(const QByteArray& bank, std::uint8_t id, std::uint8_t led, int posKnob,
                        int posOptions, const QByteArray& huiMap, int huiMapOffset);

 private:
  static int IndexOf(MidiMessageTypeKnob t);
  static MidiMessageTypeKnob TypeAt(int i);
  void BuildPickLists();
  void DecodeOptionsAndKnob(const QByteArray& bank);

  std::uint8_t _KnobValue = 128;
  MidiListElementPtr _KnobValueDmy;
  std::uint8_t _LEDValue = 128;
  MidiListElementPtr _LEDValueDmy;
  MackieKeyPtr _MackieKeyButton;
  MackieKeyPtr _MackieKeyLed;
  HUIKeyPtr _HUIKeyButton;
  HUIKeyPtr _HUIKeyLed;
  MidiProtocol _CurrentMidiProtocol = MidiProtocol::midi;
  MidiMessageTypeKnob _MessageType = MidiMessageTypeKnob::noteOn;
  MidiMessageTypeKnob _MessageTypeLED = MidiMessageTypeKnob::noteOn;
  bool _HasError = false;
};
