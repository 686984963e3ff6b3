// The key table's row editor on its own: modes and their controls, the MQTT on/off texts, the
// media pop-ups, suggestions from the monitor list, and the share to all 64 strips.

#include "CapturedStdout.h"
#include "CellViewMainTable.h"
#include "MonitorList.h"
#include "PathComboBox.h"
#include "PresetElementPontrel.h"
#include "PresetReadBack.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "Screenshot.h"
#include "StaticState.h"
#include "WaitFor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives one row widget through the controls a user would touch, then checks both the widget and
// the key behind it. Show usually puts a single new key into the static TableKeys and fills the
// cell from row 0; the test then acts through Choose, key strokes or a click and reads the key
// back. The share tests start from a template in the preset's own Keys1to8, press the button
// through Share and find the results in KeysExtensions with StripKey. TableKeys, EditedKey and the
// current preset outlive a test, so SetUp installs a new preset and TearDown resets the static
// state.
class CellViewMainTableTest : public ::testing::Test {
 protected:
  // The cell member is already constructed when this runs, so the widget must cope with being
  // built before this test's preset becomes the current one.
  void SetUp() override {
    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
  }
  // Runs before the fixture's members are destroyed, so the cell and the preset still exist while
  // the static state is reset.
  void TearDown() override { StaticState::Reset(); }

  // The cell shows a fresh key of this type in this mode, as the table fills it.
  KeyElementPontrelPtr Show(KeyElementType type, KeyElementOperatingMode mode) {
    auto key = std::make_shared<KeyElementPontrel>();
    key->ElementType = type;
    key->ReadableName = QStringLiteral("Key");
    key->SetOperatingMode(mode);
    // The list has to hold the key before Fill, which takes an index into it. A second call
    // replaces the list, so a key from an earlier call is no longer row 0.
    CellViewMainTable::TableKeys = {key};
    cell.Fill(0);
    return key;
  }

  // Looks through all descendants by object name and type, so a widget of another type under the
  // right name also gives null. The expectation records the failure but does not stop the test; a
  // caller that dereferences the result would still crash.
  template <typename T = QWidget>
  T* Outlet(const char* name) {
    T* w = cell.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // The user picks item index of a pop-up.
  void Choose(const char* popup, int index) {
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand. It is sent even when the index was already current.
    auto* combo = Outlet<QComboBox>(popup);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  // Asks isHidden and not isVisible: most tests never show the cell, and a child of an unshown
  // window is not visible whatever its own setting. The names come back in the order of the list
  // below.
  QStringList VisibleStacks() {
    QStringList shown;
    for (const char* name :
         {"StackViewTableOSC", "StackViewTableMQTT", "StackViewTableStart", "StackViewTableMacOS",
          "StackViewTableMacOSDouble", "StackViewTableLayer"}) {
      if (!Outlet(name)->isHidden()) shown << QString::fromLatin1(name);
    }
    return shown;
  }

  // The key of unit l's strip k that a share from t writes.
  KeyElementPontrelPtr StripKey(const KeyElementPontrel& t, int l, int k) {
    // The ID alone does not identify a key, as the same control appears again on other encoder
    // layers; type and layer must match too. The match is at strip offset k from the template's
    // ID, so k runs from 0 to 7, and l outside the extensions makes at() throw.
    for (const auto& key : preset->KeysExtensions.at(static_cast<std::size_t>(l))) {
      if (key->ID == t.ID + k && key->ElementType == t.ElementType &&
          key->EncoderAssignmentModeProp == t.EncoderAssignmentModeProp) {
        return key;
      }
    }
    return nullptr;
  }

  // The first template row of this type on the base layer.
  KeyElementPontrelPtr Template(KeyElementType type) {
    // Groups and the rows of other encoder layers are passed over. The result is the preset's own
    // key, not a copy, so whatever a test sets on it changes the preset.
    for (const auto& key : preset->Keys1to8) {
      if (!key->isGroup && key->ElementType == type &&
          key->EncoderAssignmentModeProp == EncoderAssignmentMode::None) {
        return key;
      }
    }
    return nullptr;
  }

  // The user presses the share button of the template's row.
  void Share(const KeyElementPontrelPtr& t) {
    // The cell knows its key by row number, so the list is set first and the template's position
    // in it is filled in. The template must come from Keys1to8; for another key the search would
    // give a row one past the end.
    CellViewMainTable::TableKeys = preset->Keys1to8;
    const auto at = std::find(preset->Keys1to8.begin(), preset->Keys1to8.end(), t);
    cell.Fill(static_cast<int>(at - preset->Keys1to8.begin()));
    // The OSC button serves for templates in other modes as well: click() works on a hidden button
    // as long as it is enabled.
    Outlet<QPushButton>("BtnShare1to8OSC")->click();
  }

  PresetElementPontrelPtr preset;
  CellViewMainTable cell;
};

// One cell goes through all the cases, so each also proves that the stack of the case before it
// was hidden again. Off and Virtual share the layer stack, and for Media the element type decides:
// an encoder gets the double pop-up, a knob or fader the single one.
TEST_F(CellViewMainTableTest, EachModeShowsItsOwnControls) {
  using T = KeyElementType;
  using M = KeyElementOperatingMode;
  const struct {
    T type;
    M mode;
    const char* stack;
  } cases[] = {
      {T::Knob, M::Off, "StackViewTableLayer"},
      {T::Encoder, M::Virtual, "StackViewTableLayer"},
      {T::Fader, M::OSC, "StackViewTableOSC"},
      {T::Knob, M::MQTT, "StackViewTableMQTT"},
      {T::Knob, M::Start, "StackViewTableStart"},
      {T::Knob, M::Media, "StackViewTableMacOS"},
      {T::Fader, M::Media, "StackViewTableMacOS"},
      {T::Encoder, M::Media, "StackViewTableMacOSDouble"},
  };
  for (const auto& c : cases) {
    Show(c.type, c.mode);
    EXPECT_EQ(VisibleStacks(), QStringList{QString::fromLatin1(c.stack)})
        << static_cast<int>(c.type) << " " << static_cast<int>(c.mode);
    // The pop-up's index equals the numeric value of the mode, so the order of its items and the
    // order of the enum have to change together.
    EXPECT_EQ(Outlet<QComboBox>("CoBMode")->currentIndex(), static_cast<int>(c.mode));
  }
  EXPECT_EQ(Outlet<QLabel>("LblLeft")->text(), "Left:");
  EXPECT_EQ(Outlet<QLabel>("LblRight")->text(), "Right:");
  EXPECT_EQ(Outlet<QLabel>("LblAddress")->text(), "Address:");
}

TEST_F(CellViewMainTableTest, TheUsersModeChoiceReachesTheKeyAndSwitchesTheControls) {
  const auto key = Show(KeyElementType::Encoder, KeyElementOperatingMode::Off);
  // The position in this list is the index that Choose takes: 2 is Media, 4 is Virtual and 5 is
  // MQTT, here and in the other tests.
  const QStringList identifiers = {"off", "osc", "mac", "start", "layer", "mqtt"};
  auto* mode = Outlet<QComboBox>("CoBMode");
  // Stops the test on a mismatch, since the loop would otherwise read past the end of the expected
  // list.
  ASSERT_EQ(mode->count(), identifiers.size());
  for (int i = 0; i < mode->count(); ++i)
    EXPECT_EQ(mode->itemData(i).toString(), identifiers[i]);

  Choose("CoBMode", 2);
  EXPECT_EQ(key->OperatingMode(), KeyElementOperatingMode::Media);
  EXPECT_EQ(cell.selectedMode, KeyElementOperatingMode::Media);
  EXPECT_EQ(VisibleStacks(), QStringList{"StackViewTableMacOSDouble"});
  EXPECT_EQ(CellViewMainTable::EditedKey, key);
  Choose("CoBMode", 4);
  EXPECT_EQ(key->OperatingMode(), KeyElementOperatingMode::Virtual);
  EXPECT_EQ(VisibleStacks(), QStringList{"StackViewTableLayer"});
}

// The on text alone decides. When it is empty both texts are written, so an off text of "0" is
// replaced by "off"; with "1" as the on text, even an empty off text stays empty. The last case
// loads a key that is in MQTT mode already, which must not count as a choice.
TEST_F(CellViewMainTableTest, MQTTGetsOnAndOffTextsOnlyWhenTheUserChoosesItForAnEmptyOnText) {
  const struct {
    QString on, off;
    bool byUser;
    QString wantOn, wantOff;
  } cases[] = {
      {"", "", true, "on", "off"},
      {"", "0", true, "on", "off"},
      {"1", "", true, "1", ""},
      {"", "", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto key = Show(KeyElementType::Knob,
                          c.byUser ? KeyElementOperatingMode::Off : KeyElementOperatingMode::MQTT);
    // Set after Show, so the row was filled before these texts existed; only the step below can
    // react to them.
    key->ValueOnValue = c.on;
    key->ValueOffValue = c.off;
    if (c.byUser) {
      Choose("CoBMode", 5);
    } else {
      cell.Fill(0);
    }
    EXPECT_EQ(key->ValueOnValue, c.wantOn) << qPrintable(c.on + u'|' + c.off) << " " << c.byUser;
    EXPECT_EQ(key->ValueOffValue, c.wantOff) << qPrintable(c.on + u'|' + c.off) << " " << c.byUser;
  }
}

TEST_F(CellViewMainTableTest, MediaPopupsOfferSevenKeysAndWriteTheirOwnField) {
  const auto key = Show(KeyElementType::Encoder, KeyElementOperatingMode::Media);
  const QStringList titles = {"-",           "Play/Pause", "Volume Up",     "Volume Down",
                              "Volume Mute", "Next Track", "Previous Track"};
  // Paired with the titles by position: index 2 is Volume Up with the value 175, index 3 is Volume
  // Down with 174.
  const QList<uint> tags = {0, 179, 175, 174, 173, 176, 177};
  for (const char* name :
       {"CoBTableMacOSKey", "CoBTableMacOSKeyDoubleLeft", "CoBTableMacOSKeyDoubleRight"}) {
    auto* popup = Outlet<QComboBox>(name);
    ASSERT_EQ(popup->count(), titles.size()) << name;
    for (int i = 0; i < popup->count(); ++i) {
      EXPECT_EQ(popup->itemText(i), titles[i]);
      EXPECT_EQ(popup->itemData(i).toUInt(), tags[i]);
    }
  }
  Choose("CoBTableMacOSKeyDoubleLeft", 2);
  Choose("CoBTableMacOSKeyDoubleRight", 3);
  EXPECT_EQ(key->MediaKeyProp, MediaKey::VolumeUp);
  EXPECT_EQ(key->MediaKeySecond, MediaKey::VolumeDown);
  // The single pop-up and the left one of the pair write the same field, so this replaces the
  // VolumeUp chosen on the left. It works although an encoder's row shows only the pair.
  Choose("CoBTableMacOSKey", 6);
  EXPECT_EQ(key->MediaKeyProp, MediaKey::MediaPreviousTrack);

  // Filling selects by the keys' names.
  key->MediaKeyProp = MediaKey::VolumeMute;
  key->MediaKeySecond = MediaKey::MediaNextTrack;
  // The key was changed behind the widget's back, so the pop-ups show the new values only after
  // another Fill. The single and the left pop-up both follow MediaKeyProp, the right one
  // MediaKeySecond.
  cell.Fill(0);
  EXPECT_EQ(Outlet<QComboBox>("CoBTableMacOSKey")->currentText(), "Volume Mute");
  EXPECT_EQ(Outlet<QComboBox>("CoBTableMacOSKeyDoubleLeft")->currentText(), "Volume Mute");
  EXPECT_EQ(Outlet<QComboBox>("CoBTableMacOSKeyDoubleRight")->currentText(), "Next Track");
}

// Zero is a known code that means no key, which is different from an unknown code, for which there
// is no value at all. Being next to a known code is not enough: 114 is F3 but 113 is refused. The
// largest 32-bit number checks that the upper end is refused too.
TEST_F(CellViewMainTableTest, MediaKeyCodesAreTheThirtyOneKnownOnes) {
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(0), MediaKey::None);
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(178), MediaKey::MediaStop);
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(114), MediaKey::F3);
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(113), std::nullopt);
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(1), std::nullopt);
  EXPECT_EQ(CellViewMainTable::MediaKeyFromCode(0xFFFFFFFFu), std::nullopt);
}

TEST_F(CellViewMainTableTest, TypedAndPickedTextsReachTheKeyAtOnce) {
  const auto key = Show(KeyElementType::Knob, KeyElementOperatingMode::OSC);
  auto* osc = Outlet<PathComboBox>("CoBOSCPath");
  QTest::keyClicks(osc->lineEdit(), QStringLiteral("/a"));
  EXPECT_EQ(key->OSCPath(), "/a");
  // The row is in OSC mode, yet the fields of the other modes still write to the key. Each has a
  // text of its own there, so none overwrites another.
  QTest::keyClicks(Outlet<PathComboBox>("CoBMQTTPath")->lineEdit(), QStringLiteral("t/x"));
  QTest::keyClicks(Outlet<PathComboBox>("CoBTableStartPath")->lineEdit(), QStringLiteral("app"));
  EXPECT_EQ(key->MQTTTopic(), "t/x");
  EXPECT_EQ(key->StartProgramPath(), "app");

  // The list offers every address and topic received so far, in order, and leaves the text.
  lsMonitorElements().Record(QStringLiteral("/mixer/1"), QStringLiteral("0.5"));
  lsMonitorElements().Record(QStringLiteral("home/lamp"), std::nullopt);
  // This item is in neither record. The count of 2 after opening shows that the list is rebuilt,
  // not appended to.
  osc->addItem(QStringLiteral("/stale"));
  // Qt selects the first item added to an empty combo box and puts its text into the field, so the
  // typed address is set again before the list opens.
  osc->setEditText(QStringLiteral("/a"));
  osc->showPopup();
  osc->hidePopup();
  ASSERT_EQ(osc->count(), 2);
  EXPECT_EQ(osc->itemText(0), "/mixer/1");
  EXPECT_EQ(osc->itemText(1), "home/lamp");
  EXPECT_EQ(osc->currentText(), "/a");
  EXPECT_EQ(key->OSCPath(), "/a");

  // A suggestion picked from the list is stored as typed text is.
  osc->setFocus();
  // Down ends on the second suggestion, so the list's current item was the first one while the
  // field still read "/a".
  QTest::keyClick(osc, Qt::Key_Down);
  EXPECT_EQ(osc->currentText(), "home/lamp");
  EXPECT_EQ(key->OSCPath(), "home/lamp");
}

// Typing the beginning of a suggestion stores what was typed and shows it, also after Enter and
// after the field loses the focus: the list offers, it never completes.
TEST_F(CellViewMainTableTest, TheBeginningOfASuggestionStaysAsTyped) {
  lsMonitorElements().Record(QStringLiteral("/mixer/1"), QStringLiteral("0.5"));
  const struct {
    KeyElementOperatingMode mode;
    const char* field;
    QString suggestion, typed;
    const QString& (KeyElementPontrel::*stored)() const;
  } fields[] = {
      {KeyElementOperatingMode::OSC, "CoBOSCPath", "/mixer/1", "/mi", &KeyElementPontrel::OSCPath},
      {KeyElementOperatingMode::MQTT, "CoBMQTTPath", "home/lamp", "home",
       &KeyElementPontrel::MQTTTopic},
      {KeyElementOperatingMode::Start, "CoBTableStartPath", "/usr/bin/mixer", "/usr/bin/m",
       &KeyElementPontrel::StartProgramPath},
  };
  // Keyboard focus needs a window that is shown and active; the other tests send their keys
  // straight to a line edit and do without.
  cell.show();
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    const auto key = Show(KeyElementType::Knob, f.mode);
    auto* combo = Outlet<PathComboBox>(f.field);
    // The address list is filled as it opens; the others get a suggestion of the test's own.
    combo->showPopup();
    combo->hidePopup();
    // For the OSC field the recorded address is already in the list, and a second copy is not
    // added.
    if (combo->findText(f.suggestion) < 0) combo->addItem(f.suggestion);
    combo->clearEditText();
    cell.activateWindow();
    combo->setFocus();
    // The window system may grant the focus later, and the keys below go to whichever widget has
    // it, so typing waits for the combo box.
    ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), f.typed);
    EXPECT_EQ(combo->currentText(), f.typed);
    EXPECT_EQ(((*key).*f.stored)(), f.typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Leaving the field is the second moment, after Return, at which a combo box could swap the
    // text for a matching item. The checks below cover both.
    Outlet<QWidget>("CoBMode")->setFocus();
    EXPECT_EQ(combo->currentText(), f.typed);
    EXPECT_EQ(((*key).*f.stored)(), f.typed);
  }
}

// Whatever a field takes, the preset file gives back at the next start.
TEST_F(CellViewMainTableTest, PastedTextsAreHeldToWhatThePresetFileReadsBack) {
  // Takes a key that belongs to the preset instead of one from Show, because only such a key is in
  // what ReadBack returns.
  const auto key = PresetXML::FindKeyInPreset(preset->KeysAll, 71, 0, 0, 0).at(0);
  key->SetOperatingMode(KeyElementOperatingMode::OSC);
  CellViewMainTable::TableKeys = {key};
  cell.Fill(0);
  const QString pasted(40'000, u'a');
  for (const char* name : {"CoBOSCPath", "CoBMQTTPath", "CoBTableStartPath"}) {
    QLineEdit* field = Outlet<PathComboBox>(name)->lineEdit();
    // Selecting everything makes the insertion replace the old text, as a paste over a selection
    // does. The pasted text is longer than the limit, so the sizes below show that it was cut.
    field->selectAll();
    field->insert(pasted);
  }
  EXPECT_EQ(key->OSCPath().size(), PresetXML::kMaxTextLength);
  EXPECT_EQ(key->MQTTTopic().size(), PresetXML::kMaxTextLength);
  EXPECT_EQ(key->StartProgramPath().size(), PresetXML::kMaxTextLength);
  // Looked up with the same arguments as above, so this is the same control after the round trip.
  // Comparing full texts shows that nothing more is lost in reading back.
  const auto stop = PresetXML::FindKeyInPreset(ReadBack(*preset)->KeysAll, 71, 0, 0, 0).at(0);
  EXPECT_EQ(stop->OSCPath(), key->OSCPath());
  EXPECT_EQ(stop->MQTTTopic(), key->MQTTTopic());
  EXPECT_EQ(stop->StartProgramPath(), key->StartProgramPath());
}

// Setting a widget's content emits change signals as typing does. If they were taken for input,
// going from a to b and back would carry "/a" into b, or b's empty address into a.
TEST_F(CellViewMainTableTest, FillingAReusedRowWritesNothingIntoEitherKey) {
  auto a = std::make_shared<KeyElementPontrel>();
  a->SetOSCPath(QStringLiteral("/a"));
  a->ElementType = KeyElementType::Encoder;
  a->SetOperatingMode(KeyElementOperatingMode::Media);
  a->MediaKeyProp = MediaKey::VolumeUp;
  auto b = std::make_shared<KeyElementPontrel>();
  b->SetMQTTTopic(QStringLiteral("b"));
  b->SetOperatingMode(KeyElementOperatingMode::MQTT);
  CellViewMainTable::TableKeys = {a, b};
  cell.Fill(0);
  cell.Fill(1);
  cell.Fill(0);
  EXPECT_EQ(a->OSCPath(), "/a");
  EXPECT_EQ(a->MQTTTopic(), "");
  EXPECT_EQ(a->MediaKeyProp, MediaKey::VolumeUp);
  EXPECT_EQ(a->OperatingMode(), KeyElementOperatingMode::Media);
  EXPECT_EQ(b->OSCPath(), "");
  EXPECT_EQ(b->MQTTTopic(), "b");
  // Loading a key that is in MQTT mode must not supply the default on text either.
  EXPECT_EQ(b->ValueOnValue, "");
  EXPECT_EQ(b->MediaKeyProp, MediaKey::None);
  EXPECT_EQ(b->OperatingMode(), KeyElementOperatingMode::MQTT);
}

TEST_F(CellViewMainTableTest, ActionsOutsideTheListDoNothing) {
  const auto key = Show(KeyElementType::Knob, KeyElementOperatingMode::OSC);
  // The cell still stands on row 0 while the list is now empty, so each action below finds a row
  // number without a key. The local pointer keeps the old key alive for the checks.
  CellViewMainTable::TableKeys.clear();
  CellViewMainTable::EditedKey.reset();
  QTest::keyClicks(Outlet<PathComboBox>("CoBOSCPath")->lineEdit(), QStringLiteral("/x"));
  Choose("CoBMode", 5);
  Outlet<QPushButton>("BtnShare1to8OSC")->click();
  EXPECT_EQ(key->OSCPath(), "");
  EXPECT_EQ(key->OperatingMode(), KeyElementOperatingMode::OSC);
  EXPECT_EQ(CellViewMainTable::EditedKey, nullptr);
}

TEST_F(CellViewMainTableTest, ShareNumbersTheAddressAcrossAll64Strips) {
  const auto t = Template(KeyElementType::Fader);
  ASSERT_NE(t, nullptr);
  // A strip's number is unit * 8 + strip, added to the number in the brackets: unit 7 strip 7 is
  // 63, so [1+] becomes 64 there. Repeats of the first placeholder are all replaced, but a
  // different one, such as [9+] after [1+], stays as text. The sum may exceed a signed 32-bit
  // integer, 2147483647 + 7 giving 2147483654, and 99999999999 counts as 0.
  const struct {
    QString path;
    // Expected at unit 0 strip 0, unit 0 strip 7, unit 1 strip 0, unit 7 strip 7.
    QStringList want;
  } cases[] = {
      {"/track/[1+]/volume",
       {"/track/1/volume", "/track/8/volume", "/track/9/volume", "/track/64/volume"}},
      {"/track/[0+]/volume",
       {"/track/0/volume", "/track/7/volume", "/track/8/volume", "/track/63/volume"}},
      {"/ch/[1+]/a/[1+]", {"/ch/1/a/1", "/ch/8/a/8", "/ch/9/a/9", "/ch/64/a/64"}},
      {"/ch/[1+]/a/[9+]", {"/ch/1/a/[9+]", "/ch/8/a/[9+]", "/ch/9/a/[9+]", "/ch/64/a/[9+]"}},
      {"/n/[2147483647+]", {"/n/2147483647", "/n/2147483654", "/n/2147483655", "/n/2147483710"}},
      {"/n/[99999999999+]", {"/n/0", "/n/7", "/n/8", "/n/63"}},
      {"/master", {"/master", "/master", "/master", "/master"}},
  };
  // In the order of the want lists: entry i of each list belongs to pair i.
  const std::pair<int, int> at[] = {{0, 0}, {0, 7}, {1, 0}, {7, 7}};
  for (const auto& c : cases) {
    // All cases share one preset, so every new share also has to overwrite the addresses left by
    // the previous one.
    t->SetOSCPath(c.path);
    Share(t);
    for (int i = 0; i < 4; ++i) {
      const auto key = StripKey(*t, at[i].first, at[i].second);
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->OSCPath(), c.want[i]) << qPrintable(c.path);
      EXPECT_EQ(key->OSCPathReceive(), c.want[i]) << "the send address stands in";
    }
  }
  EXPECT_EQ(t->OSCPath(), "/master") << "the template keeps its own text";
}

TEST_F(CellViewMainTableTest, ShareCopiesTheAssignmentAndKeepsEachTargetsIdentity) {
  const auto t = Template(KeyElementType::Encoder);
  ASSERT_NE(t, nullptr);
  t->SetOSCPath(QStringLiteral("/s/[1+]"));
  t->SetOSCPathReceive(QStringLiteral("/r/[1+]/fb"));
  t->SetMQTTTopic(QStringLiteral("desk/[5+]/pan"));
  t->SetOperatingMode(KeyElementOperatingMode::MQTT);
  t->ValueOnValue = QStringLiteral("yes");
  t->ValueOffValue = QStringLiteral("no");
  t->ValueMin = -2;
  t->ValueMax = 3;
  t->ValueResolution = 0.5;
  t->SetStartProgramPath(QStringLiteral("/usr/bin/app"));
  t->MediaKeyProp = MediaKey::VolumeUp;
  t->MediaKeySecond = MediaKey::VolumeDown;
  t->SetAcceptsFeedback(false);
  t->IgnoreNewValuesWhileTouching = true;
  // Fetched before the share and read after it, so the test also requires that strip keys are
  // changed in place and not replaced by new objects.
  const auto target = StripKey(*t, 2, 3);
  ASSERT_NE(target, nullptr);
  const auto id = target->ID;
  const auto led = target->IDLed;
  const auto unit = target->IDExtension;
  const QString name = target->ReadableName;
  Share(t);

  // Unit 2 strip 3 is number 2 * 8 + 3 = 19, so [1+] gives 20 and [5+] gives 24. The template has
  // no separate receive topic, so the target's receive topic equals its send topic.
  EXPECT_EQ(target->OSCPath(), "/s/20");
  EXPECT_EQ(target->OSCPathReceive(), "/r/20/fb");
  EXPECT_EQ(target->MQTTTopic(), "desk/24/pan");
  EXPECT_EQ(target->MQTTTopicReceive(), "desk/24/pan");
  EXPECT_EQ(target->OperatingMode(), KeyElementOperatingMode::MQTT);
  EXPECT_EQ(target->ValueOnValue, "yes");
  EXPECT_EQ(target->ValueOffValue, "no");
  EXPECT_EQ(target->ValueMin, -2);
  EXPECT_EQ(target->ValueMax, 3);
  EXPECT_EQ(target->ValueResolution, 0.5);
  EXPECT_EQ(target->StartProgramPath(), "/usr/bin/app");
  EXPECT_EQ(target->MediaKeyProp, MediaKey::VolumeUp);
  EXPECT_EQ(target->MediaKeySecond, MediaKey::VolumeDown);
  EXPECT_FALSE(target->AcceptsFeedback());
  EXPECT_TRUE(target->IgnoreNewValuesWhileTouching);
  EXPECT_EQ(target->ID, id);
  EXPECT_EQ(target->IDLed, led);
  EXPECT_EQ(target->IDExtension, unit);
  EXPECT_EQ(target->ReadableName, name);
  EXPECT_EQ(target->EncoderAssignmentModeProp, EncoderAssignmentMode::None);
  EXPECT_FALSE(target->Is1to8());

  // The same control on another layer is another key and stays as it was.
  for (const auto& key : preset->KeysExtensions[2]) {
    // The ID also matches the target itself, so the layer test leaves that one out.
    if (key->ID == target->ID && key->EncoderAssignmentModeProp != EncoderAssignmentMode::None) {
      EXPECT_EQ(key->OSCPath(), "") << qPrintable(key->ReadableName);
    }
  }
}

TEST_F(CellViewMainTableTest, ShareSkipsStripsPastTheLastIDAndNeedsACurrentPreset) {
  // A template whose strip IDs would run past 255 reaches only the strips that exist.
  auto t = std::make_shared<KeyElementPontrel>();
  // The strips would have the IDs 253 to 260. From the fourth on they pass 255, and 253 + 3 = 256
  // cut to eight bits would be 0, the ID of the decoy below.
  t->ID = 253;
  t->ElementType = KeyElementType::Knob;
  t->SetOSCPath(QStringLiteral("/k/[1+]"));
  // Copying the template gives the same type and encoder layer, so the ID is the only thing that
  // decides whether a key is a target. The copied address is cleared to make a write visible.
  auto onStrip2 = std::make_shared<KeyElementPontrel>(*t);
  onStrip2->ID = 254;
  onStrip2->SetOSCPath(QString());
  auto wrapped = std::make_shared<KeyElementPontrel>(*onStrip2);
  wrapped->ID = 0;
  preset->KeysExtensions[0] = {wrapped, onStrip2};
  CellViewMainTable::ShareToStrips(*t);
  EXPECT_EQ(onStrip2->OSCPath(), "/k/2");
  EXPECT_EQ(wrapped->OSCPath(), "") << "253 + 3 is no ID 0";

  Presets::SetCurrentPreset(nullptr);
  // A new address, so that a share without a current preset would show: "/k/2" would turn into
  // "/other".
  t->SetOSCPath(QStringLiteral("/other"));
  CellViewMainTable::ShareToStrips(*t);
  EXPECT_EQ(onStrip2->OSCPath(), "/k/2");
}

// Although the pattern has a group around the digits, the results are the whole matches with
// brackets and plus sign, in the order of the text. A pattern that does not compile gives an empty
// list and one line on standard output.
TEST_F(CellViewMainTableTest, RegexMatchesGivesWholeMatchesOrReportsABadPattern) {
  EXPECT_EQ(CellViewMainTable::RegexMatches(QStringLiteral("\\[([0-9]+)\\+\\]"),
                                            QStringLiteral("/a/[12+]/b/[3+]")),
            (QStringList{"[12+]", "[3+]"}));
  // Capturing has to begin before the call that prints.
  CapturedStdout out;
  EXPECT_TRUE(CellViewMainTable::RegexMatches(QStringLiteral("(["), QStringLiteral("x")).isEmpty());
  const QStringList lines = out.Lines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("invalid regex: ")) << qPrintable(lines[0]);
  // Some reason must follow the prefix; its wording is left open.
  EXPECT_GT(lines[0].size(), QStringLiteral("invalid regex: ").size());
}

TEST_F(CellViewMainTableTest, ShareAndOptionsButtonsSayWhatTheyDo) {
  Show(KeyElementType::Fader, KeyElementOperatingMode::OSC);
  for (const char* name : {"BtnOptionsOSC", "BtnOptionsMQTT"})
    EXPECT_TRUE(Outlet<QPushButton>(name)->toolTip().contains("range")) << name;
  // One button for each mode's stack, with the single and the double media stack counted
  // separately; all must explain the placeholder.
  for (const char* name : {"BtnShare1to8OSC", "BtnShare1to8MQTT", "BtnShare1to8Start",
                           "BtnShare1to8macOS", "BtnShare1to8macOSDouble", "BtnShare1to8Layer"}) {
    const QString tip = Outlet<QPushButton>(name)->toolTip();
    EXPECT_TRUE(tip.contains("64 channel strips") && tip.contains("[1+]")) << name;
  }
}

TEST_F(CellViewMainTableTest, ScreenshotOfARowInEachMode) {
  QWidget column;
  auto* layout = new QVBoxLayout(&column);
  KeyElementList keys;
  const std::pair<KeyElementType, KeyElementOperatingMode> modes[] = {
      {KeyElementType::Knob, KeyElementOperatingMode::Off},
      {KeyElementType::Fader, KeyElementOperatingMode::OSC},
      {KeyElementType::Knob, KeyElementOperatingMode::Media},
      {KeyElementType::Encoder, KeyElementOperatingMode::Media},
      {KeyElementType::Knob, KeyElementOperatingMode::Start},
      {KeyElementType::Knob, KeyElementOperatingMode::Virtual},
      {KeyElementType::Knob, KeyElementOperatingMode::MQTT},
  };
  for (const auto& [type, mode] : modes) {
    auto key = std::make_shared<KeyElementPontrel>();
    key->ElementType = type;
    key->SetOperatingMode(mode);
    // The size is read before the key is added, so the rows are named Row 1 to Row 7.
    key->ReadableName = QStringLiteral("Row %1").arg(keys.size() + 1);
    key->SetOSCPath(QStringLiteral("/track/[1+]/volume"));
    key->SetMQTTTopic(QStringLiteral("studio/lamp"));
    key->SetStartProgramPath(QStringLiteral("/usr/bin/audacity"));
    key->SetIs1to8(true);
    keys.push_back(key);
  }
  // Every row keeps only its index into this one static list, so it must hold all the keys before
  // the first Fill.
  CellViewMainTable::TableKeys = keys;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The column owns the rows and deletes them when it goes out of scope.
    auto* row = new CellViewMainTable(&column);
    row->Fill(static_cast<int>(i));
    layout->addWidget(row);
  }
  column.resize(900, 300);
  EXPECT_TRUE(SaveScreenshot(&column, QStringLiteral("CellViewMainTable-modes")));
}

}  // namespace
