/*
 * Checks how a preset's key lists, settings and routing revision behave when it is built, edited
 * and reset. The lists hold shared pointers, so one element appears in its group's list and again
 * in the flat lists, and comparing two lists compares identity rather than content. Several tests
 * rely on fixed sizes: 38 transport entries, 63 strip entries and 406 for each of the eight
 * extension units. A reset replaces the elements, so pointers taken before it no longer lead into
 * the preset.
 */
#include "DefaultKeyCatalogue.h"
#include "OLEDDisplay.h"
#include "PresetElementPontrel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Copies pointers, not elements, in the order given, so a result equals a flat list only if that
// list holds the same objects in the same sequence.
KeyElementList Concat(std::initializer_list<const KeyElementList*> lists) {
  KeyElementList out;
  for (const auto* l : lists)
    out.insert(out.end(), l->begin(), l->end());
  return out;
}

// A failing ASSERT here returns from this helper only; the calling test carries on. The size check
// comes first because the code below indexes units 0 to 7.
void ExpectListsInStep(const PresetElementPontrel& p) {
  ASSERT_EQ(p.KeysExtensions.size(), 8u);
  for (int e = 0; e < 8; ++e) {
    for (const auto& k : p.KeysExtensions[static_cast<std::size_t>(e)]) {
      // Group entries are exempt: their IDExtension need not match the unit whose list holds them.
      if (!k->isGroup) {
        ASSERT_EQ(k->IDExtension, e);
      }
    }
  }
  const auto& x = p.KeysExtensions;
  EXPECT_EQ(p.KeysAll, Concat({&p.KeysTransport, &p.Keys1to8, &x[0], &x[1], &x[2], &x[3], &x[4],
                               &x[5], &x[6], &x[7]}));
  EXPECT_EQ(p.Keys,
            Concat({&p.KeysTransport, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6], &x[7]}));
  // 38 + 63 + 8 * 406 = 3349. Keys leaves out the 63 strip entries, which gives 3286.
  EXPECT_EQ(p.KeysAll.size(), 3349u);
  EXPECT_EQ(p.Keys.size(), 3286u);
}

TEST(PresetElementPontrel, NewPresetHasFullListsAndNoNumber) {
  PresetElementPontrel p;
  EXPECT_EQ(p.ID, -1);
  ExpectListsInStep(p);
  EXPECT_TRUE(p.OSCEnabled);
  EXPECT_EQ(p.OSCReceivePort, 7000);
  EXPECT_EQ(p.OSCSendPort, 8000);
  EXPECT_EQ(p.OSCSendIP, "127.0.0.1");
  EXPECT_FALSE(p.MQTTEnabled);
  EXPECT_EQ(p.MQTTIP, "127.0.0.1");
  EXPECT_EQ(p.MQTTPort, 1883);
  EXPECT_TRUE(p.StaticDisplayText.empty());
}

TEST(PresetElementPontrel, OneElementStandsInEveryListOfItsPreset) {
  PresetElementPontrel p;
  EXPECT_EQ(p.Keys.front(), p.KeysTransport.front());
  EXPECT_EQ(p.KeysAll.front(), p.KeysTransport.front());
  // A change through the flat list is the change in the unit's list.
  const auto& inAll = p.KeysAll[38 + 63 + 406 + 5];
  // Index 512 skips transport, strips and unit 0 to reach entry 5 of unit 1. Keys has no strips,
  // so the same element is at 38 + 406 + 5 = 449 there.
  inAll->SetOSCPath(QStringLiteral("/mute/1"));
  EXPECT_EQ(p.KeysExtensions[1][5]->OSCPath(), "/mute/1");
  EXPECT_EQ(p.Keys[38 + 406 + 5]->OSCPath(), "/mute/1");
}

// Every preset starts from one composed catalogue: each gets elements of its own, equal to
// those the catalogue composes, and a change in one preset reaches no other and no later reset.
TEST(PresetElementPontrel, PresetsStartFromEqualButSeparateElements) {
  // The edits come before the second preset is built, so a change that leaked into the shared
  // catalogue would show up in it.
  PresetElementPontrel first;
  first.KeysExtensions[3][7]->SetOSCPath(QStringLiteral("/changed"));
  first.KeysTransport[2]->ReadableName = QStringLiteral("changed");
  PresetElementPontrel second;

  // Composed in the order of KeysAll (transport, strips, units 0 to 7), so that one index
  // addresses matching elements in both lists.
  KeyElementList composed;
  DefaultKeyCatalogue::AddTransportKeys(composed);
  KeyElementList strips;
  DefaultKeyCatalogue::AddKeys1to8(strips);
  composed.insert(composed.end(), strips.begin(), strips.end());
  for (int e = 0; e < 8; ++e) {
    KeyElementList unit;
    DefaultKeyCatalogue::AddExtensionKeys(e, unit);
    composed.insert(composed.end(), unit.begin(), unit.end());
  }
  ASSERT_EQ(second.KeysAll.size(), composed.size());
  for (std::size_t i = 0; i < composed.size(); ++i) {
    const KeyElementPontrel& a = *second.KeysAll[i];
    const KeyElementPontrel& b = *composed[i];
    // Different pointers but equal fields: this line rules out sharing, the next compares the
    // content.
    ASSERT_NE(second.KeysAll[i], first.KeysAll[i]) << i;
    ASSERT_TRUE(a.ReadableName == b.ReadableName && a.GroupeName == b.GroupeName && a.ID == b.ID &&
                a.IDLed == b.IDLed && a.IDExtension == b.IDExtension &&
                a.ElementType == b.ElementType && a.isGroup == b.isGroup &&
                a.EncoderAssignmentModeProp == b.EncoderAssignmentModeProp &&
                a.Is1to8() == b.Is1to8() && a.OperatingMode() == b.OperatingMode() &&
                a.OSCPath() == b.OSCPath() && a.MQTTTopic() == b.MQTTTopic() &&
                a.ValueMin == b.ValueMin && a.ValueMax == b.ValueMax &&
                a.MaybeNotAvailable == b.MaybeNotAvailable && a.IsDoubleClick == b.IsDoubleClick)
        << "element " << i << " " << b.ReadableName.toStdString();
  }
  // The expected path is looked up at 38 + 63 + 3 * 406 + 7 = 1326, the place of unit 3's entry 7
  // in the composed list.
  first.ResetToDefaults();
  EXPECT_EQ(
      first.KeysExtensions[3][7]->OSCPath(),
      composed[first.KeysTransport.size() + strips.size() + 3 * first.KeysExtensions[0].size() + 7]
          ->OSCPath());
  EXPECT_EQ(first.KeysTransport[2]->ReadableName, composed[2]->ReadableName);
}

TEST(PresetElementPontrel, ResetRebuildsListsAndSettingsButKeepsNumberFileStaticTextsAndPassword) {
  PresetElementPontrel p;
  p.ID = 5;
  p.RawXMLDigest = "digest";
  auto text = std::make_shared<OLEDDisplay>();
  text->Set_TextLineTop(QStringLiteral("Drums"));
  p.StaticDisplayText.push_back(text);
  p.OSCSendPort = 9000;
  p.OSCReceivePort = 9001;
  p.OSCSendIP = QStringLiteral("10.0.0.2");
  p.OSCEnabled = false;
  p.MQTTEnabled = true;
  p.MQTTUser = QStringLiteral("u");
  p.MQTTPassword = QStringLiteral("secret");
  p.MQTTIP = QStringLiteral("10.0.0.3");
  p.MQTTPort = 1884;
  p.StaticTextActive = true;
  p.VirtualEncoderAssignmentModeOn = true;
  // A copy of the pointer, not a reference, keeps the element alive and distinct after the reset
  // replaces the list entry.
  const auto old = p.KeysExtensions[2][10];
  old->SetOperatingMode(KeyElementOperatingMode::OSC);

  // Resetting twice would expose lists that grow because they were appended to without being
  // cleared first.
  for (int i = 0; i < 2; ++i) {
    p.ResetToDefaults();
    ExpectListsInStep(p);
  }
  EXPECT_EQ(p.ID, 5);
  EXPECT_EQ(p.RawXMLDigest, "digest");
  ASSERT_EQ(p.StaticDisplayText.size(), 1u);
  EXPECT_EQ(p.StaticDisplayText[0], text);
  EXPECT_EQ(p.StaticDisplayText[0]->TextLineTop(), "Drums");
  EXPECT_EQ(p.OSCSendPort, 8000);
  EXPECT_EQ(p.OSCReceivePort, 7000);
  EXPECT_EQ(p.OSCSendIP, "127.0.0.1");
  EXPECT_TRUE(p.OSCEnabled);
  EXPECT_FALSE(p.MQTTEnabled);
  EXPECT_TRUE(p.MQTTUser.isEmpty());
  // The password is the credential store's, which a reset leaves alone.
  EXPECT_EQ(p.MQTTPassword, "secret");
  EXPECT_EQ(p.MQTTIP, "127.0.0.1");
  EXPECT_EQ(p.MQTTPort, 1883);
  EXPECT_FALSE(p.StaticTextActive);
  EXPECT_FALSE(p.VirtualEncoderAssignmentModeOn);
  // The old element no longer belongs to the preset; its replacement has the default mode.
  EXPECT_NE(p.KeysExtensions[2][10], old);
  EXPECT_EQ(p.KeysExtensions[2][10]->OperatingMode(), KeyElementOperatingMode::Off);
  EXPECT_EQ(old->OperatingMode(), KeyElementOperatingMode::OSC);
}

// The indexes of a preset's keys are rebuilt when its routing revision moves on: that is with its
// own reset and its own keys' modes, addresses and topics, never with another preset's.
TEST(PresetElementPontrel, RoutingRevisionMovesWithItsOwnPresetOnly) {
  using Mode = KeyElementOperatingMode;
  PresetElementPontrel current;
  const auto revision = [&] { return current.Routing().Value(); };
  const auto before = revision();
  {
    // The inner scope ends before the revision is compared, so destroying the other preset is
    // covered as well.
    PresetElementPontrel other;
    other.ResetToDefaults();
    other.Keys[3]->SetOSCPath(QStringLiteral("/other"));
    other.KeysTransport[5]->SetOperatingMode(Mode::MQTT);
    KeyElementPontrel::Knob(0, 1, QStringLiteral("loose"), QString(), false, false)
        ->SetMQTTTopic(QStringLiteral("t"));
  }
  EXPECT_EQ(revision(), before) << "another preset's reset and edits, a loose element";

  // This reference into the list is used only before the reset below; afterwards elements are
  // looked up afresh.
  const auto& key = current.KeysExtensions[4][7];
  const std::function<void(KeyElementPontrel&)> routing[] = {
      [](KeyElementPontrel& k) { k.SetOperatingMode(Mode::OSC); },
      [](KeyElementPontrel& k) { k.SetOSCPath(QStringLiteral("/a")); },
      [](KeyElementPontrel& k) { k.SetMQTTTopic(QStringLiteral("b")); },
      [](KeyElementPontrel& k) { k.SetMQTTTopicReceive(QStringLiteral("c")); },
  };
  for (const auto& edit : routing) {
    // Taken again for each edit, so every setter must move the revision by itself.
    const auto was = revision();
    edit(*key);
    EXPECT_NE(revision(), was);
  }
  const auto was = revision();
  // The OSC receive path leaves the revision alone, whereas the MQTT receive topic above moves it.
  key->SetOSCPathReceive(QStringLiteral("/r"));
  key->SetCurrentValue(0.5);
  key->ReadableName = QStringLiteral("renamed");
  EXPECT_EQ(revision(), was) << "no routing changed";

  current.ResetToDefaults();
  const auto reset = revision();
  EXPECT_NE(reset, was);
  current.KeysTransport[0]->SetOSCPath(QStringLiteral("/new"));
  EXPECT_NE(revision(), reset) << "the elements a reset put in are the preset's";

  // A preset made where another one was shows none of that one's values.
  std::set<std::uint64_t> seen{before, reset, revision()};
  // Each preset is destroyed at the end of its pass, so the next may get the same address. The
  // insert fails if a revision value repeats one already seen.
  for (int i = 0; i < 3; ++i) {
    const auto made = std::make_unique<PresetElementPontrel>();
    EXPECT_TRUE(seen.insert(made->Routing().Value()).second);
  }
}

}  // namespace
