/*
 * Builds the default key lists for the transport section, the strip template and the extension
 * units, and checks them against literal tables. Build and Extension each return a fresh list, and
 * Find looks a control up by number, type and layer, since the number alone is ambiguous. Sizes,
 * order, LED numbers and captions are pinned first, then the relation between template and unit
 * rows, and finally that no two controls share an identity. Group headers sit in the same lists as
 * the controls, so checks on controls have to pass over them.
 */
#include "DefaultKeyCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using Layer = EncoderAssignmentMode;
using Type = KeyElementType;
constexpr Layer kLayers[] = {Layer::None, Layer::Pan, Layer::EQ, Layer::Send, Layer::FX};

KeyElementList Build(void (*builder)(KeyElementList&)) {
  KeyElementList list;
  builder(list);
  return list;
}

KeyElementList Extension(int e) {
  KeyElementList list;
  DefaultKeyCatalogue::AddExtensionKeys(e, list);
  return list;
}

// Headers are skipped even if their fields happen to match. A missing control gives nullptr, so
// callers assert on the result before using it unless they know the row exists.
KeyElementPontrelPtr Find(const KeyElementList& list, int id, Type type, Layer layer) {
  for (const auto& k : list) {
    if (!k->isGroup && k->ID == id && k->ElementType == type &&
        k->EncoderAssignmentModeProp == layer)
      return k;
  }
  return nullptr;
}

TEST(DefaultKeyCatalogue, ListSizesAndLayerGroups) {
  EXPECT_EQ(Build(DefaultKeyCatalogue::AddTransportKeys).size(), 38u);
  EXPECT_EQ(Build(DefaultKeyCatalogue::AddKeys1to8).size(), 63u);
  EXPECT_EQ(Extension(0).size(), 406u);
  struct Sizes {
    std::size_t templateEncoders, templateDisplays, encoders, displays;
  };
  for (Layer layer : kLayers) {
    const bool none = layer == Layer::None;
    // Each list is one header plus its rows, and a template row stands for eight strips. Six
    // template entries are thus 1 + 5, and the unit has 1 + 5 * 8 = 41. The other layers have one
    // family fewer, which makes 1 + 4 * 8 = 33. Displays follow the same sum with 33 and 25.
    const Sizes want = none ? Sizes{6, 5, 41, 33} : Sizes{5, 4, 33, 25};
    KeyElementList a, b, c, d;
    DefaultKeyCatalogue::AddKeys1to8Encoders(a, layer);
    DefaultKeyCatalogue::AddKeys1to8Displays(b, layer);
    DefaultKeyCatalogue::AddExtensionEncoderKeys(5, c, layer);
    DefaultKeyCatalogue::AddExtensionDisplayKeys(5, d, layer);
    EXPECT_EQ(a.size(), want.templateEncoders);
    EXPECT_EQ(b.size(), want.templateDisplays);
    EXPECT_EQ(c.size(), want.encoders);
    EXPECT_EQ(d.size(), want.displays);
    // Only the base layer has RGB rows and encoder-function texts.
    for (const auto* list : {&a, &b, &c, &d}) {
      for (const auto& k : *list) {
        EXPECT_EQ(k->EncoderAssignmentModeProp, layer);
        if (!none) {
          EXPECT_NE(k->ElementType, Type::RGB);
          EXPECT_FALSE(k->ElementType == Type::Display && k->ID >= 24)
              << k->ReadableName.toStdString();
        }
      }
    }
  }
}

TEST(DefaultKeyCatalogue, BuildersEmptyTheListFirst) {
  KeyElementList list = Extension(1);
  // The list still holds the 406 rows of a unit. A builder that appended would leave 444.
  DefaultKeyCatalogue::AddTransportKeys(list);
  EXPECT_EQ(list.size(), 38u);
  DefaultKeyCatalogue::AddExtensionKeys(2, list);
  EXPECT_EQ(list.size(), 406u);
  DefaultKeyCatalogue::AddKeys1to8(list);
  EXPECT_EQ(list.size(), 63u);
}

TEST(DefaultKeyCatalogue, TransportRows) {
  const auto list = Build(DefaultKeyCatalogue::AddTransportKeys);
  std::vector<int> ids;
  for (const auto& k : list) {
    EXPECT_EQ(k->IDExtension, 0);
    EXPECT_FALSE(k->Is1to8());
    EXPECT_EQ(k->EncoderAssignmentModeProp, Layer::None);
    // Headers are entered as -1, so the comparison below fixes where each group begins as well as
    // the order of its keys.
    ids.push_back(k->isGroup ? -1 : k->ID);
  }
  // The second group repeats the first in the same order with each number 24 higher: 71 and 95 are
  // both Stop, 66 becomes 90. That is why entries 1 and 14 carry the same name further down.
  EXPECT_EQ(ids, (std::vector<int>{-1, 71, 76,  81,  82,  67, 68, 83,  64, 69,  74, 79,  66,
                                   -1, 95, 100, 105, 106, 91, 92, 107, 88, 93,  98, 103, 90,
                                   -1, 7,  108, 86,  -1,  3,  -1, 4,   -1, 112, -1, 120}));
  struct Spot {
    int id;
    Type type;
    int led;
    bool doubleClick, maybeNotAvailable;
  };
  const Spot spots[] = {
      {71, Type::Knob, 99, false, false}, {66, Type::Knob, 111, false, false},
      {64, Type::Knob, 113, false, true}, {79, Type::Knob, 116, false, true},
      {93, Type::Knob, 0, true, false},   {7, Type::Encoder, 0, false, false},
      {86, Type::Knob, 0, false, true},   {3, Type::Encoder, 3, false, false},
      {4, Type::Encoder, 4, false, true}, {112, Type::Knob, 80, false, false},
      {120, Type::Knob, 0, true, true},
  };
  for (const auto& s : spots) {
    auto k = Find(list, s.id, s.type, Layer::None);
    ASSERT_TRUE(k) << s.id;
    EXPECT_EQ(k->IDLed, s.led) << s.id;
    EXPECT_EQ(k->IsDoubleClick, s.doubleClick) << s.id;
    EXPECT_EQ(k->MaybeNotAvailable, s.maybeNotAvailable) << s.id;
  }
  EXPECT_EQ(list[1]->ReadableName, "Stop");
  EXPECT_EQ(list[1]->GroupeName, "Transport");
  EXPECT_EQ(list[14]->ReadableName, "Stop");
  EXPECT_EQ(list[9]->ReadableName, "Mode: EQ");
}

TEST(DefaultKeyCatalogue, ExtensionRowsBelongToTheirUnitAndHeadersKeepZero) {
  const auto list = Extension(3);
  for (const auto& k : list) {
    // Headers keep extension 0 on every unit, so the extension number of a row is only meaningful
    // once isGroup has been ruled out.
    EXPECT_EQ(k->IDExtension, k->isGroup ? 0 : 3);
    EXPECT_FALSE(k->Is1to8());
  }
  struct Spot {
    int id;
    Type type;
    Layer layer;
    int led;
    bool maybeNotAvailable;
  };
  // Mostly the first and last strip of a family, which catches a shifted range at either end. The
  // LED numbers are spelled out because they follow no common offset: knob 24 has 175 and knob 31
  // has 186, while the encoder clicks 144 and 151 both lie 48 below theirs.
  const Spot spots[] = {
      {24, Type::Knob, Layer::None, 175, false},  {31, Type::Knob, Layer::None, 186, false},
      {16, Type::Knob, Layer::None, 173, false},  {23, Type::Knob, Layer::None, 184, false},
      {8, Type::Knob, Layer::None, 172, false},   {15, Type::Knob, Layer::None, 185, false},
      {0, Type::Knob, Layer::None, 174, false},   {7, Type::Knob, Layer::None, 187, false},
      {8, Type::Fader, Layer::None, 8, false},    {15, Type::Fader, Layer::None, 15, false},
      {71, Type::VUMeter, Layer::None, 0, false}, {79, Type::VUMeter, Layer::None, 0, true},
      {20, Type::Encoder, Layer::EQ, 20, false},  {38, Type::Encoder, Layer::FX, 38, true},
      {39, Type::Encoder, Layer::Pan, 39, false}, {27, Type::RGB, Layer::None, 27, true},
      {144, Type::Knob, Layer::Send, 192, false}, {151, Type::Knob, Layer::None, 199, false},
      {159, Type::Knob, Layer::EQ, 0, true},      {31, Type::Display, Layer::None, 0, true},
      {0, Type::Display, Layer::FX, 0, false},    {23, Type::Display, Layer::Pan, 0, true},
  };
  for (const auto& s : spots) {
    auto k = Find(list, s.id, s.type, s.layer);
    ASSERT_TRUE(k) << s.id << " type " << int(RawValue(s.type)) << " layer "
                   << int(RawValue(s.layer));
    EXPECT_EQ(k->IDLed, s.led) << s.id;
    EXPECT_EQ(k->MaybeNotAvailable, s.maybeNotAvailable) << s.id;
  }
  // Each RGB encoder lights its own LED, numbered like the control.
  for (int id = 20; id <= 27; ++id)
    EXPECT_EQ(Find(list, id, Type::RGB, Layer::None)->IDLed, id);
  // One number, different controls: the type tells them apart.
  EXPECT_NE(Find(list, 8, Type::Knob, Layer::None), Find(list, 8, Type::Fader, Layer::None));
  EXPECT_EQ(Find(list, 23, Type::Knob, Layer::None)->ReadableName, "Rec 8");
  EXPECT_EQ(Find(list, 23, Type::Display, Layer::None)->ReadableName, "No. 8 (Track No.)");
  // Captions joined from fixed pieces and the string tables.
  EXPECT_EQ(Find(list, 34, Type::Encoder, Layer::Pan)->ReadableName,
            "Pot Channel 3 (Rotate pressed)");
  EXPECT_EQ(Find(list, 71, Type::VUMeter, Layer::None)->ReadableName, "VU 8 (Left / Mono)");
  EXPECT_EQ(Find(list, 151, Type::Knob, Layer::EQ)->GroupeName, "Encoder");
  EXPECT_EQ(list[33]->GroupeName, "Knobs (Double Click)");
}

// The share-to-strips command finds strip k by the template's ID + k, type and layer.
TEST(DefaultKeyCatalogue, TemplateRowsCarryTheBaseOfEachStripFamily) {
  const auto templ = Build(DefaultKeyCatalogue::AddKeys1to8);
  const auto unit = Extension(6);
  int rows = 0;
  for (const auto& t : templ) {
    if (t->isGroup) {
      EXPECT_EQ(t->IDExtension, 0);
      EXPECT_FALSE(t->Is1to8());
      continue;
    }
    ++rows;
    // Template rows carry 88 in place of a unit number, which keeps them apart from the units 0 to
    // 7.
    EXPECT_EQ(t->IDExtension, 88);
    EXPECT_TRUE(t->Is1to8());
    // Strip k has the template's number plus k: a template fader with ID 8 would stand for 8 to
    // 15. The caption counts from 1, hence k + 1.
    for (int k = 0; k < 8; ++k) {
      auto strip = Find(unit, t->ID + k, t->ElementType, t->EncoderAssignmentModeProp);
      ASSERT_TRUE(strip) << t->ReadableName.toStdString() << " strip " << k + 1;
      EXPECT_EQ(strip->GroupeName, t->GroupeName);
      EXPECT_TRUE(strip->ReadableName.contains(QString::number(k + 1)));
    }
  }
  // The same figures explain the size of a unit: 14 headers and 49 * 8 = 392 controls make 406.
  EXPECT_EQ(rows, 49);  // 63 less 14 headers
}

// A control is identified by extension, number, type and layer together. All four are needed: the
// transport rows and unit 0 both use extension 0, and number 71 is a knob in one and a VU meter in
// the other.
TEST(DefaultKeyCatalogue, EveryControlHasAUniqueIdentity) {
  std::set<std::tuple<int, int, int, int>> seen;
  std::size_t controls = 0;
  auto add = [&](const KeyElementList& list) {
    for (const auto& k : list) {
      // Headers aren't controls and share extension 0, so they are left out of both the count and
      // the set.
      if (k->isGroup) continue;
      ++controls;
      EXPECT_TRUE(seen.insert({k->IDExtension, k->ID, RawValue(k->ElementType),
                               RawValue(k->EncoderAssignmentModeProp)})
                      .second)
          << k->IDExtension << "/" << int(k->ID) << " " << k->ReadableName.toStdString();
    }
  };
  add(Build(DefaultKeyCatalogue::AddTransportKeys));
  add(Build(DefaultKeyCatalogue::AddKeys1to8));
  for (int e = 0; e < 8; ++e)
    add(Extension(e));
  // The transport section has 38 - 7 = 31 controls, the template 49, and the eight units 8 * 392 =
  // 3136. A row added to a unit changes this total by eight.
  EXPECT_EQ(controls, 3216u);
}

}  // namespace
