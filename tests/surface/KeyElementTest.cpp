/*
 * Checks how a key element is decoded from a settings bank and how its setters keep value, message
 * type and catalogue key in step. The tests build zero-filled banks with a few bytes set and pass
 * them to WithoutLed or WithLed of the two models, which differ in where they look. Knob and
 * options bytes are read at positions derived from the ID, while the LED value and the HUI key are
 * found by searching maps for the LED ID. The keys come from the shared catalogues, so those have
 * to be filled before an element is created or updated.
 */
#include "KeyElementOrvane.h"
#include "KeyElementPellix.h"
#include "KeyShared.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

constexpr int kOrvaneBank = 2048;
constexpr int kPellixBank = 1024;
constexpr auto kNoteOn = MidiMessageTypeKnob::noteOn;
constexpr auto kNoteOff = MidiMessageTypeKnob::noteOff;
constexpr auto kController = MidiMessageTypeKnob::controller;

// A zero-filled bank with the given bytes set.
QByteArray Bank(int size, std::initializer_list<std::pair<int, int>> bytes = {}) {
  // Positions must lie below size. Values up to 255 keep their bit pattern through the cast to
  // char.
  QByteArray b(size, '\0');
  for (auto [pos, value] : bytes)
    b[pos] = static_cast<char>(value);
  return b;
}

class KeyElement : public testing::Test {
 protected:
  void SetUp() override {
    // The Mackie list has to be emptied first because filling appends to it; the HUI list is
    // replaced by its fill.
    KeyShared::MackieKeys().reset();
    KeyShared::FillMackieKeys();
    KeyShared::FillHUIKeys();
  }
  void TearDown() override {
    // The catalogues are shared state, so they are dropped here and no later test can lean on them
    // by accident.
    KeyShared::MackieKeys().reset();
    KeyShared::HUIKeys().reset();
  }
};

TEST_F(KeyElement, KnobAndOptionsPositionsOfBothModels) {
  struct Case {
    bool orvane;
    int id;
    bool flag;  // isAlt or isExtension
    int knob, options;
  };
  // For the first model the knob byte is at 320 + ID and the options byte at 480 + ID, or at 640 +
  // ID and 704 + ID with the flag: ID 5 gives 325 and 485, then 645 and 709. For the second, ID 10
  // gives 320 + 10 and 704 + 10, or 448 + 10 and 512 + 10 with the flag. IDs 130 and 255 take the
  // knob from 448 + ID either way and the options from 464 + ID, or 512 + ID with the flag.
  const Case cases[] = {{true, 5, false, 325, 485},   {true, 5, true, 645, 709},
                        {true, 255, true, 895, 959},  {false, 130, false, 578, 594},
                        {false, 130, true, 578, 642}, {false, 10, false, 330, 714},
                        {false, 10, true, 458, 522},  {false, 255, false, 703, 719}};
  for (const Case& c : cases) {
    const QByteArray bank =
        Bank(c.orvane ? kOrvaneBank : kPellixBank, {{c.knob, 77}, {c.options, 0x1B}});
    const std::uint8_t id = static_cast<std::uint8_t>(c.id);
    // Both models are cut down to their base here so that one variable can hold either; the checks
    // below need base members alone.
    const KeyElementBase e =
        c.orvane ? KeyElementBase(KeyElementOrvane::WithoutLed(bank, id, c.flag))
                 : KeyElementBase(KeyElementPellix::WithoutLed(bank, {}, id, c.flag));
    SCOPED_TRACE(testing::Message()
                 << (c.orvane ? "larger " : "smaller ") << c.id << " " << c.flag);
    EXPECT_EQ(e.RawPosKnob, c.knob);
    EXPECT_EQ(e.RawPosKnobOptions, c.options);
    EXPECT_EQ(e.InternalID, c.id);
    EXPECT_EQ(e.KnobValue(), 77);
    EXPECT_EQ(e.MessageType(), kController);
    EXPECT_TRUE(e.IsDoubleClickEnabled);
    EXPECT_TRUE(e.HasKnob);
    EXPECT_FALSE(e.HasLED);
    EXPECT_EQ(e.LEDValueDmy(), nullptr);
  }
}

TEST_F(KeyElement, OptionsAndKnobBytes) {
  struct Case {
    int options;
    int knob;
    MidiMessageTypeKnob type;
    bool doubleClick;
    int entry;  // the knob value's pick-list entry
  };
  // The low four bits give the type: 8 is note-off, 0x0B is controller, and the other values tried
  // here read as note-on. Bit 4 enables the double click, so 0x18 has it and 0xE8 does not.
  const Case cases[] = {{0x1B, 5, kController, true, 5},   {0x0A, 127, kNoteOn, false, 127},
                        {0x18, 0, kNoteOff, true, 0},      {0x09, 128, kNoteOn, false, 128},
                        {0xE8, 200, kNoteOff, false, 129}, {0x0F, 255, kNoteOn, false, 129}};
  for (const Case& c : cases) {
    const KeyElementOrvane e =
        KeyElementOrvane::WithoutLed(Bank(kOrvaneBank, {{320, c.knob}, {480, c.options}}), 0);
    SCOPED_TRACE(c.options);
    EXPECT_EQ(e.MessageType(), c.type);
    EXPECT_EQ(e.IsDoubleClickEnabled, c.doubleClick);
    EXPECT_EQ(e.KnobValue(), c.knob);
    ASSERT_NE(e.KnobValueDmy(), nullptr);
    // The pick list ends at entry 129, which stands in for larger bytes. A knob byte of 200 stays
    // 200 in KnobValue() but selects entry 129.
    EXPECT_EQ(e.KnobValueDmy()->No, c.entry);
    EXPECT_EQ(e.KnobValueDmy(), e.MidiValListKnob[c.entry]);
  }
}

TEST_F(KeyElement, LedValueFromTheFirstMapHit) {
  constexpr int led = 42;
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> bytes;
    int value;
    MidiMessageTypeKnob type;
  };
  // The LED maps start at 64 for note-on, 192 for note-off and 832 for controller, and the offset
  // of the hit is the LED value. The search goes value by value and tries the three maps in that
  // order at each one, so note-off at offset 5 beats note-on at offset 9. With no hit the value is
  // 128 with type note-on.
  const Case cases[] = {
      {"lowest value wins over map order", {{192 + 5, led}, {64 + 9, led}}, 5, kNoteOff},
      {"at one value note-off before controller", {{192 + 0, led}, {832 + 0, led}}, 0, kNoteOff},
      {"at one value note-on first", {{832 + 7, led}, {64 + 7, led}}, 7, kNoteOn},
      {"controller map", {{832 + 127, led}}, 127, kController},
      {"nowhere", {}, 128, kNoteOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyElementOrvane e = KeyElementOrvane::WithLed(Bank(kOrvaneBank, c.bytes), 3, led);
    EXPECT_EQ(e.LEDValue(), c.value);
    EXPECT_EQ(e.MessageTypeLED(), c.type);
    ASSERT_NE(e.LEDValueDmy(), nullptr);
    EXPECT_EQ(e.LEDValueDmy(), e.MidiValListLed[c.value]);
    EXPECT_EQ(e.RawPosLED, led);
    EXPECT_TRUE(e.HasLED);
  }
}

TEST_F(KeyElement, HuiLedKeyFromEitherBank) {
  constexpr int led = 42;
  struct Case {
    const char* what;
    bool orvane;
    QByteArray bank;
    QByteArray presetBank;
    int code;
  };
  // The offset of the first byte equal to the LED ID is the HUI code. The larger model has this
  // map at 1024 in its own bank, the smaller one at the start of the preset bank. Code 255, the
  // "-" key, stands for no hit.
  const Case cases[] = {
      {"larger: map in the bank", true, Bank(kOrvaneBank, {{1024 + 102, led}}), {}, 102},
      {"larger: first hit", true, Bank(kOrvaneBank, {{1024 + 7, led}, {1024 + 3, led}}), {}, 3},
      // Index 255 lies outside the 255-byte map.
      {"larger: index 255 not read", true, Bank(kOrvaneBank, {{1279, led}}), {}, 255},
      {"larger: not found", true, Bank(kOrvaneBank), {}, 255},
      {"smaller: map in the preset bank", false, Bank(kPellixBank, {{7, led}}),
       Bank(255, {{7, led}}), 7},
      {"smaller: index 254", false, Bank(kPellixBank), Bank(256, {{254, led}, {255, led}}), 254},
      {"smaller: index 255 not read", false, Bank(kPellixBank), Bank(256, {{255, led}}), 255},
      {"smaller: short preset bank", false, Bank(kPellixBank), Bank(5), 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HUIKeyPtr k = c.orvane
                            ? KeyElementOrvane::WithLed(c.bank, 0, led).HUIKeyLed()
                            : KeyElementPellix::WithLed(c.bank, c.presetBank, 0, led).HUIKeyLed();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Code(), c.code);
    // The element hands out the catalogue's own object, not a copy with the same code.
    EXPECT_EQ(k, (*KeyShared::HUIKeys())[c.code]);
  }
}

TEST_F(KeyElement, ShortBanksReadNothingOutside) {
  // Every size stops short of a position the decoder reads: the knob, the options, the LED maps
  // or the HUI map.
  for (int size : {0, 1, 100, 330, 400, 500, 900, 1030}) {
    SCOPED_TRACE(size);
    // With size 900 and ID 255, for example, the knob byte at 640 + 255 = 895 is still there, but
    // the options byte at 704 + 255 = 959 is not.
    const QByteArray bank = Bank(size);
    for (const KeyElementBase& e :
         {KeyElementBase(KeyElementOrvane::WithoutLed(bank, 255, true)),
          KeyElementBase(KeyElementOrvane::WithLed(bank, 200, 0, true)),
          KeyElementBase(KeyElementPellix::WithoutLed(bank, {}, 255)),
          KeyElementBase(KeyElementPellix::WithLed(bank, bank, 128, 0, true))}) {
      // The bank holds zeros alone, so a knob value is either a 0 that was read or 128 for none.
      // Anything above that would have come from outside the bank.
      EXPECT_LE(e.KnobValue(), 128);
      EXPECT_NE(e.KnobValueDmy(), nullptr);
    }
  }
  // Knob byte present, options byte missing: the value counts, the options read as none.
  const KeyElementOrvane e = KeyElementOrvane::WithoutLed(Bank(400, {{325, 60}}), 5);
  // The knob byte is at 320 + 5 = 325, inside the 400 bytes, while the options byte at 485 is past
  // their end.
  EXPECT_EQ(e.KnobValue(), 60);
  EXPECT_EQ(e.MessageType(), kNoteOn);
  EXPECT_FALSE(e.IsDoubleClickEnabled);
  // Nothing readable: no value, and an LED id of 0 matches no byte of an empty bank.
  const KeyElementOrvane empty = KeyElementOrvane::WithLed(QByteArray(), 5, 0);
  EXPECT_EQ(empty.KnobValue(), 128);
  EXPECT_EQ(empty.LEDValue(), 128);
  ASSERT_NE(empty.HUIKeyLed(), nullptr);
  EXPECT_EQ(empty.HUIKeyLed()->Code(), 255);
}

TEST_F(KeyElement, ValueSetters) {
  KeyElementOrvane e = KeyElementOrvane::WithLed(Bank(kOrvaneBank), 1, 9);
  e.SetHasError(true);
  // 200 is above the highest value accepted, so the setter stores 128, no value. Setting it also
  // clears the error state.
  e.SetLEDValue(200);
  EXPECT_EQ(e.LEDValue(), 128);
  EXPECT_EQ(e.LEDValueDmy()->No, 128);
  EXPECT_FALSE(e.HasError());

  e.SetKnobValueDmy(e.MidiValListKnob[64]);
  EXPECT_EQ(e.KnobValue(), 64);
  e.SetLEDValueDmy(e.MidiValListLed[3]);
  EXPECT_EQ(e.LEDValue(), 3);

  // Indexes 0, 1 and 2 stand for note-off, note-on and controller. An index outside that range,
  // such as 5 or -1, gives note-on.
  const std::pair<int, MidiMessageTypeKnob> indexes[] = {
      {0, kNoteOff}, {1, kNoteOn}, {2, kController}, {5, kNoteOn}, {-1, kNoteOn}};
  for (auto [index, type] : indexes) {
    e.SetMessageTypeIndex(index);
    e.SetMessageTypeLEDIndex(index);
    EXPECT_EQ(e.MessageType(), type) << index;
    EXPECT_EQ(e.MessageTypeLED(), type) << index;
  }
  e.SetMessageType(kController);
  EXPECT_EQ(e.MessageTypeIndex(), 2);
  e.SetMessageTypeLED(kNoteOff);
  EXPECT_EQ(e.MessageTypeLEDIndex(), 0);
}

TEST_F(KeyElement, KeySettersKeepValuesInStep) {
  const MackieKeyList& mackie = *KeyShared::MackieKeys();
  const MackieKeyPtr none = mackie[0];     // "-", 128
  const MackieKeyPtr unknown = mackie[1];  // "?", 129
  const MackieKeyPtr vpot1 = KeyShared::FindMackieKeys(mackie, 0x10, kController)[0];

  // The knob byte 60 and options 0x08 start the button off as value 60 with type note-off.
  KeyElementOrvane e = KeyElementOrvane::WithLed(Bank(kOrvaneBank, {{320, 60}, {480, 0x08}}), 0, 9);
  e.SetHasError(true);
  // The "?" key is stored as the button's key and clears the error, but it leaves value and type
  // alone, so its code 129 never becomes the knob value.
  e.SetMackieKeyButton(unknown);
  EXPECT_EQ(e.KnobValue(), 60);
  EXPECT_EQ(e.MessageType(), kNoteOff);
  EXPECT_FALSE(e.HasError());
  EXPECT_EQ(e.MackieKeyButton(), unknown);

  e.SetMackieKeyButton(vpot1);
  EXPECT_EQ(e.KnobValue(), 0x10);
  EXPECT_EQ(e.MessageType(), kController);
  EXPECT_EQ(e.KnobValueDmy()->No, 0x10);
  // The "-" key, unlike "?", is written through: its code 128 clears the value and its type resets
  // the button to note-on.
  e.SetMackieKeyButton(none);
  EXPECT_EQ(e.KnobValue(), 128);
  EXPECT_EQ(e.MessageType(), kNoteOn);

  e.SetMackieKeyLed(vpot1);
  EXPECT_EQ(e.LEDValue(), 0x10);
  EXPECT_EQ(e.MessageTypeLED(), kController);

  const HUIKeyPtr recReady = (*KeyShared::HUIKeys())[102];
  e.SetMessageType(kController);
  e.SetHasError(true);
  // A HUI key carries a code but no message type, so the value becomes 102 and the controller type
  // set before stays.
  e.SetHUIKeyButton(recReady);
  EXPECT_EQ(e.KnobValue(), 102);
  EXPECT_EQ(e.MessageType(), kController);
  EXPECT_FALSE(e.HasError());
  e.SetHasError(true);
  // A null key is accepted and stored as it is, and it clears the error like any other key.
  e.SetHUIKeyLed(nullptr);
  EXPECT_EQ(e.HUIKeyLed(), nullptr);
  EXPECT_FALSE(e.HasError());
}

TEST_F(KeyElement, CatalogueMatching) {
  // Knob byte 0x10 with options 0x0B is controller 0x10, which is "V-Pot 1". The LED ID 9 sits in
  // the note-on map at offset 0x34, so the LED value is note 0x34.
  KeyElementOrvane e = KeyElementOrvane::WithLed(
      Bank(kOrvaneBank, {{320, 0x10}, {480, 0x0B}, {64 + 0x34, 9}}), 0, 9);
  e.SetHasError(true);
  e.UpdateMackieKeys();
  EXPECT_EQ(e.MackieKeyButton()->DisplayName, QStringLiteral("V-Pot 1"));
  // Note 0x34 has no Mackie key: the "?" row stands in.
  EXPECT_EQ(e.MackieKeyLed(), (*KeyShared::MackieKeys())[1]);
  // Matching only looks keys up: unlike the key setters it leaves the error state and the values
  // untouched.
  EXPECT_TRUE(e.HasError());
  EXPECT_EQ(e.KnobValue(), 0x10);

  // The HUI key is looked up by the knob value alone, without the message type.
  e.UpdateHUIKey();
  EXPECT_EQ(e.HUIKeyButton()->Code(), 0x10);

  // Without catalogues there is no key, and the getters give blank ones.
  KeyShared::MackieKeys().reset();
  KeyShared::HUIKeys().reset();
  e.UpdateMackieKeys();
  e.UpdateHUIKey();
  // The blank key is not the "-" row: its name is empty and its code is 0, not 128.
  EXPECT_EQ(e.MackieKeyButton()->DisplayName, QString());
  EXPECT_EQ(e.MackieKeyButton()->CorrespondingMidiCode, 0);
  EXPECT_EQ(e.MackieKeyLed()->CorrespondingMidiMessageType, kNoteOn);
  EXPECT_EQ(e.HUIKeyButton()->Code(), 0);
  // This getter is the exception: an element created without a HUI catalogue returns null for its
  // LED key, not a blank one, so a caller has to check it.
  EXPECT_EQ(KeyElementOrvane::WithLed(Bank(kOrvaneBank), 0, 9).HUIKeyLed(), nullptr);
}

TEST_F(KeyElement, GroupHeaderAndNames) {
  const KeyElementPellix g = KeyElementPellix::Group(QStringLiteral("Transport"));
  EXPECT_EQ(g.groupTitle, QStringLiteral("Transport"));
  EXPECT_TRUE(g.isGroup);
  EXPECT_TRUE(g.MidiValListKnob.empty());
  EXPECT_TRUE(g.MidiValListLed.empty());
  EXPECT_EQ(g.KnobValue(), 128);
  EXPECT_EQ(g.LEDValue(), 128);
  // With an empty pick list there is no entry to point at, so the result is null, also after a
  // value has been stored.
  EXPECT_EQ(g.KnobValueDmy(), nullptr);
  EXPECT_FALSE(g.HasLED || g.HasKnob || g.IsDoubleClickEnabled || g.HasError());
  EXPECT_EQ(g.RawPosKnob + g.RawPosKnobOptions + g.RawPosLED + g.InternalID, 0);

  // A group header has no pick list: its values still store.
  KeyElementPellix h = g;
  h.SetKnobValue(7);
  h.SetLEDValue(7);
  EXPECT_EQ(h.KnobValue(), 7);
  EXPECT_EQ(h.LEDValue(), 7);
  EXPECT_EQ(h.KnobValueDmy(), nullptr);

  const KeyElementOrvane named = KeyElementOrvane::WithLed(
      Bank(kOrvaneBank), 1, 2, QStringLiteral("Play"), QStringLiteral("Transport"), true);
  EXPECT_EQ(named.ReadableName, QStringLiteral("Play"));
  EXPECT_EQ(named.GroupeName, QStringLiteral("Transport"));
  // The last argument selects the alternate positions, so the knob byte is at 640 + 1 = 641.
  EXPECT_EQ(named.RawPosKnob, 641);
}

}  // namespace
