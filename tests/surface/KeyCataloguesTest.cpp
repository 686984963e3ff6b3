/*
 * Checks the two shared key catalogues, their lookups and the MIDI value list. Both catalogues
 * live in lists that KeyShared holds as shared state, so what one test fills is still there for
 * the next. A test that needs an exact Mackie row count or a single match therefore resets that
 * list before filling it, while the HUI list needs no reset because filling replaces it. Known
 * rows pin captions to codes, and the find functions are then run on the same lists.
 */
#include "KeyShared.h"
#include "MidiFuncs.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

TEST(HUIKey, CodeAndDisplayName) {
  struct Case {
    int zone, port;
    const char* caption;
    int code;
    const char* name;
  };
  // The code is zone * 8 + port: 12 * 8 + 6 = 102. For zone 33 the sum is 265, which leaves 9 in a
  // byte. The display name joins the decimal zone, the port as two hex digits and the caption with
  // tabs, and it keeps the full zone 33.
  const Case cases[] = {
      {12, 6, "Rec/Ready All", 102, "12\t0x06\tRec/Ready All"},
      {0, 0, "Touch 1", 0, "0\t0x00\tTouch 1"},
      {31, 7, "-", 255, "31\t0x07\t-"},
      // The zone's bits above bit 4 fall out of the byte.
      {33, 1, "x", 9, "33\t0x01\tx"},
  };
  for (const Case& c : cases) {
    const HUIKey k(static_cast<std::uint8_t>(c.zone), static_cast<std::uint8_t>(c.port),
                   QString::fromLatin1(c.caption));
    EXPECT_EQ(k.Code(), c.code) << c.name;
    EXPECT_EQ(k.DisplayName, QString::fromLatin1(c.name));
    EXPECT_EQ(k.Zone, c.zone);
    EXPECT_EQ(k.No, c.port);
  }
}

TEST(KeyShared, HUICatalogueHasOneEntryPerCode) {
  KeyShared::FillHUIKeys();
  KeyShared::FillHUIKeys();  // replaces, never appends
  const HUIKeyList& keys = *KeyShared::HUIKeys();
  ASSERT_EQ(keys.size(), 256u);
  // Position, Index and code are the same number, so a key can be fetched by using its code as the
  // list index.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(keys[i]->Code(), i);
    EXPECT_EQ(keys[i]->Index, i);
  }
  // Anchors across the zones: a shifted row moves every caption after it.
  const std::pair<int, const char*> anchors[] = {{0, "Touch 1"},
                                                 {3, "Solo 1"},
                                                 {7, "Record 1"},
                                                 {63, "Record 8"},
                                                 {67, "Undo"},
                                                 {71, "Save"},
                                                 {102, "Rec/Ready All"},
                                                 {112, "Talkback"},
                                                 {152, "0"},
                                                 {175, "*"},
                                                 {216, "F1"},
                                                 {223, "F8/Esc"},
                                                 {240, "Pot 1"},
                                                 {252, "Pot Scroll"},
                                                 {253, "Jog"},
                                                 {254, "?"},
                                                 {255, "-"}};
  for (auto [code, caption] : anchors) {
    // The tab belongs to the match: without it the caption "0" would also accept a name that ends
    // in "10".
    EXPECT_TRUE(keys[code]->DisplayName.endsWith(QLatin1Char('\t') + QString::fromLatin1(caption)))
        << code << " " << keys[code]->DisplayName.toStdString();
  }

  // 254 = 31 * 8 + 6, so the one match must be zone 31, port 6.
  const HUIKeyList q = KeyShared::FindHUIKeys(keys, 254);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0]->Zone, 31);
  EXPECT_EQ(q[0]->No, 6);
}

TEST(KeyShared, MackieCatalogueRowsAndRefill) {
  // Filling appends to this list, so rows left by an earlier test would break the count and the
  // uniqueness check below.
  KeyShared::MackieKeys().reset();
  KeyShared::FillMackieKeys();
  const MackieKeyList& keys = *KeyShared::MackieKeys();
  ASSERT_EQ(keys.size(), 142u);
  // A code may occur twice as long as the type differs, as 0x2E does for a note and a controller.
  // The pair has to be unique, or a lookup could return two rows.
  std::set<std::pair<int, MidiMessageTypeKnob>> seen;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i]->Index, static_cast<std::int64_t>(i));
    EXPECT_NE(keys[i]->CorrespondingMidiMessageType, MidiMessageTypeKnob::noteOff);
    EXPECT_FALSE(keys[i]->DisplayName.isEmpty()) << i;
    EXPECT_TRUE(
        seen.insert({keys[i]->CorrespondingMidiCode, keys[i]->CorrespondingMidiMessageType}).second)
        << "code and type twice at row " << i;
  }
  struct Row {
    int index;
    int code;
    MidiMessageTypeKnob type;
    const char* name;
  };
  constexpr auto on = MidiMessageTypeKnob::noteOn;
  constexpr auto cc = MidiMessageTypeKnob::controller;
  const Row rows[] = {{0, 128, on, "-"},
                      {1, 129, on, "?"},
                      {2, 0x2E, on, "FADER BANKS: BANK Left"},
                      {8, 0x36, on, "F1"},
                      {15, 0x3D, on, "F8"},
                      {41, 0x57, on, "DROP"},
                      {58, 0x28, on, "ASSIGNMENT: TRACK"},
                      {64, 0x2E, cc, "External Controller"},
                      {74, 0x00, on, "Record 1"},
                      {89, 0x17, on, "Mute 8"},
                      {105, 0x6F, on, "Touch 8"},
                      {121, 0x37, cc, "V-Pot 8 Leds"},
                      {122, 0x20, on, "V-Select 1"},
                      {139, 0x49, cc, "Time Display 10"},
                      {140, 0x4A, cc, "Display A"},
                      {141, 0x4B, cc, nullptr}};
  for (const Row& r : rows) {
    EXPECT_EQ(keys[r.index]->CorrespondingMidiCode, r.code) << r.index;
    EXPECT_EQ(keys[r.index]->CorrespondingMidiMessageType, r.type) << r.index;
    // A null name means that only the code and the type of that row are checked.
    if (r.name) {
      EXPECT_EQ(keys[r.index]->DisplayName, QString::fromLatin1(r.name));
    }
  }

  // Without a reset the second fill adds another 142 rows, and Index keeps counting: the first
  // added row gets 142, not 0.
  KeyShared::FillMackieKeys();
  const MackieKeyList& twice = *KeyShared::MackieKeys();
  ASSERT_EQ(twice.size(), 284u);
  for (std::size_t i = 0; i < twice.size(); ++i) {
    EXPECT_EQ(twice[i]->Index, static_cast<std::int64_t>(i));
  }
}

TEST(KeyShared, FindMackieKeysMatchesCodeAndType) {
  KeyShared::MackieKeys().reset();
  KeyShared::FillMackieKeys();
  const MackieKeyList& keys = *KeyShared::MackieKeys();
  struct Case {
    int code;
    MidiMessageTypeKnob type;
    const char* only;  // nullptr: nothing found
  };
  // The type decides between rows that share a code: 0x10 is "Mute 1" as a note and "V-Pot 1" as a
  // controller. 0x34 and 0x7F have no row of the type asked for.
  const Case cases[] = {{0x10, MidiMessageTypeKnob::noteOn, "Mute 1"},
                        {0x10, MidiMessageTypeKnob::controller, "V-Pot 1"},
                        {0x2E, MidiMessageTypeKnob::controller, "External Controller"},
                        {0x3C, MidiMessageTypeKnob::noteOn, "F7"},
                        {0x34, MidiMessageTypeKnob::noteOn, nullptr},
                        {0x7F, MidiMessageTypeKnob::controller, nullptr}};
  for (const Case& c : cases) {
    const MackieKeyList found =
        KeyShared::FindMackieKeys(keys, static_cast<std::uint8_t>(c.code), c.type);
    if (!c.only) {
      EXPECT_TRUE(found.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.code;
    EXPECT_EQ(found[0]->DisplayName, QString::fromLatin1(c.only));
  }
  // The catalogue has no note-off rows, so a note-off lookup comes back empty for every possible
  // code byte.
  for (int code = 0; code < 256; ++code) {
    EXPECT_TRUE(KeyShared::FindMackieKeys(keys, static_cast<std::uint8_t>(code),
                                          MidiMessageTypeKnob::noteOff)
                    .empty())
        << code;
  }
}

TEST(MidiListElement, FindByNoInTheValueList) {
  const MidiList list = MidiFuncs::MidiValueList();
  // Entry No 129 also sits at position 129 of the list, and 200 has no entry.
  const MidiList found = MidiListElement::FindByNo(list, 129);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], list[129]);
  EXPECT_TRUE(MidiListElement::FindByNo(list, 200).empty());
}

}  // namespace
