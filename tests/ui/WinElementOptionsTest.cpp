// The element options window: its texts and parts by mode and control kind, Save's reading of
// numbers in a point and a comma locale, Discard, and the subscription of a new receive topic.

#include "DialogWindow.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "PresetReadBack.h"
#include "PresetXML.h"
#include "QStringPrinter.h"
#include "RecordingAlerts.h"
#include "Screenshot.h"
#include "WinElementOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

// The expected alert as one line, its parts divided by bars; the locale test compares it whole
// with what the recorder collected.
const QString kValueAlert = QStringLiteral(
    "Value Error | Error! Invalid value settings. Please make sure it is a number. | OK");

// Reads the entries by index, so a comparison with a list checks their order as well as their
// texts.
QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  return items;
}

// Each test prepares the key, opens the dialog on it, changes fields through their object names
// and ends with a click on a button. The key has to be prepared before Open, because the dialog
// shows what the key held when it was built. What the test then checks is the key itself and
// whether the dialog has gone.
class WinElementOptionsTest : public ::testing::Test {
 protected:
  // The starting key is an OSC fader that has a send path but no receive path. Tests that need
  // another kind or mode change it before they open the window.
  void SetUp() override {
    key = std::make_shared<KeyElementPontrel>();
    key->ElementType = KeyElementType::Fader;
    key->SetOperatingMode(KeyElementOperatingMode::OSC);
    key->SetOSCPath(QStringLiteral("/fader/1"));
  }
  void TearDown() override {
    // After a successful save the window is already destroyed and the pointer null; after a failed
    // check it may still be open and must not reach the next test.
    if (window) window->close();
    SettleWindows();
    // The default locale belongs to the whole process, so a German one left behind would change
    // how later tests write and read numbers.
    QLocale::setDefault(QLocale::c());
    // The connection and its flag are static too. Both are dropped before the last events run, so
    // that the next test starts unconnected.
    MQTT::Instance().brokerConnection.reset();
    MQTT::ClearConnected();
    DrainEvents();
  }

  // Only the latest window is remembered. A test that opens several has to save or close one
  // before it opens the next, or TearDown can't close it.
  void Open() { window = ShowDialogWindow(new WinElementOptions(key)); }
  QComboBox* Combo(const char* name) { return Outlet<QComboBox>(window, name); }
  QString Text(const char* name) { return Outlet<QLabel>(window, name)->text(); }
  // The click alone may leave the closing and deletion of the dialog pending; settling finishes
  // them, so a check of the window pointer right after Save is meaningful.
  void Save() {
    Outlet<QPushButton>(window, "BtnSave")->click();
    SettleWindows();
  }

  // Collects the alerts raised during a test. A test that loops over cases clears the lines
  // itself, or one case would see the alerts of the case before.
  RecordingAlerts alerts;
  KeyElementPontrelPtr key;
  // Doesn't own the dialog. It turns null by itself when the dialog is destroyed, which is how the
  // tests tell an accepted save from one that was refused.
  QPointer<WinElementOptions> window;
};

// With no receive path set, the field falls back to the send path /fader/1, and after Save the key
// gives that same address for receiving.
TEST_F(WinElementOptionsTest, OSCModeShowsPressAndReleaseAndTheSendAddressAsReceiveAddress) {
  key->ElementType = KeyElementType::Knob;
  // Both values are among the seven entries expected below, so the list stays at its standard
  // length and the boxes only have to select them.
  key->ValueOnValue = QStringLiteral("1");
  key->ValueOffValue = QStringLiteral("text");
  Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(Text("LblTitle"), QStringLiteral("OSC"));
  EXPECT_EQ(Text("TxTSendValueOn"), QStringLiteral("Press"));
  EXPECT_EQ(Text("TxtSendValueOff"), QStringLiteral("Release"));
  EXPECT_EQ(Text("TxtReceiveAddress"), QStringLiteral("Address"));
  // isHidden looks at the widget's own flag, while isVisible would also depend on whether its
  // parents are on screen.
  EXPECT_TRUE(Outlet<QCheckBox>(window, "ChkReceiveIgnoreWhileTouching")->isHidden());
  EXPECT_EQ(Items(Combo("CobSendValueOn")),
            (QStringList{"true", "false", "0", "0.5", "1", "text", "Auto"}));
  EXPECT_EQ(Combo("CobSendValueOn")->currentText(), QStringLiteral("1"));
  EXPECT_EQ(Combo("CobSendValueOff")->currentText(), QStringLiteral("text"));
  EXPECT_EQ(Outlet<QLineEdit>(window, "TxBReceiveAddress")->text(), QStringLiteral("/fader/1"));
  EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("WinElementOptions-OSC")));
  Save();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(key->OSCPathReceive(), QStringLiteral("/fader/1"));
}

TEST_F(WinElementOptionsTest, MQTTModeShowsTopicAndItsOwnSuggestions) {
  key->SetOperatingMode(KeyElementOperatingMode::MQTT);
  // The two topics differ, so the field can show that a receive topic of its own is preferred to
  // the publish topic.
  key->SetMQTTTopic(QStringLiteral("studio/fader"));
  key->SetMQTTTopicReceive(QStringLiteral("studio/fader/state"));
  key->IgnoreNewValuesWhileTouching = true;
  // A new key accepts feedback, as the Discard test relies on; only a changed flag proves that the
  // box reads the key.
  key->SetAcceptsFeedback(false);
  Open();
  EXPECT_EQ(Text("LblTitle"), QStringLiteral("MQTT"));
  EXPECT_EQ(Text("TxtReceiveAddress"), QStringLiteral("Topic"));
  EXPECT_EQ(Text("TxTSendValueOn"), QStringLiteral("On"));
  // The MQTT list has four entries and writes on and off where the OSC list has true and false.
  EXPECT_EQ(Items(Combo("CobSendValueOff")), (QStringList{"0", "1", "on", "off"}));
  EXPECT_EQ(Outlet<QLineEdit>(window, "TxBReceiveAddress")->text(),
            QStringLiteral("studio/fader/state"));
  auto* ignore = Outlet<QCheckBox>(window, "ChkReceiveIgnoreWhileTouching");
  EXPECT_FALSE(ignore->isHidden());
  EXPECT_TRUE(ignore->isChecked());
  EXPECT_FALSE(Outlet<QCheckBox>(window, "ChkReceiveEnabled")->isChecked());
  EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("WinElementOptions-MQTT")));

  // Another mode keeps the generic heading.
  window->close();
  key->SetOperatingMode(KeyElementOperatingMode::Media);
  Open();
  EXPECT_EQ(Text("LblTitle"), QStringLiteral("Options"));
}

TEST_F(WinElementOptionsTest, TheControlKindChoosesWhichPartShows) {
  // Each row gives the kind, then whether the knob part shows, then whether the continuous part
  // shows. No kind has both, and Display, RGB and Empty have neither.
  const std::tuple<KeyElementType, bool, bool> cases[] = {
      {KeyElementType::Knob, true, false},     {KeyElementType::Encoder, false, true},
      {KeyElementType::Fader, false, true},    {KeyElementType::VUMeter, false, true},
      {KeyElementType::Display, false, false}, {KeyElementType::RGB, false, false},
      {KeyElementType::Empty, false, false}};
  for (const auto& [type, knob, continuous] : cases) {
    // The kind is set before the window is built, and each kind gets a window of its own, so parts
    // shown for one can't linger for the next.
    key->ElementType = type;
    Open();
    EXPECT_EQ(!Outlet<QWidget>(window, "GridSendValueIfKnob")->isHidden(), knob)
        << static_cast<int>(type);
    EXPECT_EQ(!Outlet<QWidget>(window, "GridSendValueIfContinous")->isHidden(), continuous)
        << static_cast<int>(type);
    window->close();
    SettleWindows();
  }
}

TEST_F(WinElementOptionsTest, SaveReadsNumbersInTheUsersLocaleOrAlertsAndStoresNothing) {
  struct Case {
    // The three texts are typed as they stand. The stored numbers count only in rows without an
    // alert; in the others they are fillers that no check reads.
    QLocale::Language language;
    const char *min, *max, *resolution;
    bool alert;
    double storedMin, storedMax, storedResolution;
  };
  // The German rows accept a comma and also a plain point, so 0.25 stays a quarter. A resolution
  // of 0, -1 or 1e-12 is replaced by 1e-5, while 1e-11 is kept. Refused are a maximum not above
  // the minimum, an empty text, a leading space, grouping marks as in 1,000 or 1.000,5, and
  // numbers that are not finite, such as 1e999, which overflows.
  const Case cases[] = {
      {QLocale::English, "0.25", "100", "0.1", false, 0.25, 100, 0.1},
      {QLocale::German, "0,25", "1,5", "0,00001", false, 0.25, 1.5, 1e-5},
      {QLocale::German, "0.25", "1", "1", false, 0.25, 1, 1},
      {QLocale::English, "-2", "2", "-1", false, -2, 2, 1e-5},
      {QLocale::English, "0", "100", "0", false, 0, 100, 1e-5},
      {QLocale::English, "0", "1", "1e-12", false, 0, 1, 1e-5},
      {QLocale::English, "0", "1", "1e-11", false, 0, 1, 1e-11},
      {QLocale::English, "1", "1", "0.1", true, 0, 0, 0},
      {QLocale::English, "2", "1", "0.1", true, 0, 0, 0},
      {QLocale::English, "abc", "1", "0.1", true, 0, 0, 0},
      {QLocale::English, "", "1", "0.1", true, 0, 0, 0},
      {QLocale::English, "0", "1", " 0.1", true, 0, 0, 0},
      {QLocale::English, "0", "1,000", "1", true, 0, 0, 0},
      {QLocale::German, "0", "1.000,5", "1", true, 0, 0, 0},
      {QLocale::English, "nan", "1", "0.1", true, 0, 0, 0},
      {QLocale::English, "0", "inf", "0.1", true, 0, 0, 0},
      {QLocale::English, "0", "1", "1e999", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Set before Open, so that filling the fields and reading them at Save both happen under the
    // locale of the case.
    QLocale::setDefault(QLocale(c.language));
    // The key is shared by all cases, so each round starts it afresh. No row stores 0.5 as maximum
    // or 0.01 as resolution, which lets the alert branch recognise that nothing was written.
    key->ValueMin = 0;
    key->ValueMax = 0.5;
    key->ValueResolution = 0.01;
    key->ValueOnValue.clear();
    alerts.Lines.clear();
    Open();
    Combo("CobValueMin")->setCurrentText(QString::fromUtf8(c.min));
    Combo("CobValueMax")->setCurrentText(QString::fromUtf8(c.max));
    Combo("CobValueResolution")->setCurrentText(QString::fromUtf8(c.resolution));
    // This text is valid even when a number is not. If it reached the key in an alert case, Save
    // would have stored half of the form.
    Combo("CobSendValueOn")->setCurrentText(QStringLiteral("on"));
    Save();
    const std::string label = std::string(c.min) + " " + c.max + " " + c.resolution;
    if (c.alert) {
      EXPECT_EQ(alerts.Lines, QStringList{kValueAlert}) << label;
      // An assertion and not an expectation, because the lines below close the window through this
      // pointer.
      ASSERT_FALSE(window.isNull()) << label;
      EXPECT_EQ(key->ValueMax, 0.5) << label;
      EXPECT_EQ(key->ValueResolution, 0.01) << label;
      EXPECT_TRUE(key->ValueOnValue.isEmpty()) << label;
      window->close();
      SettleWindows();
    } else {
      EXPECT_TRUE(alerts.Lines.isEmpty()) << label;
      EXPECT_TRUE(window.isNull()) << label;
      // Exact comparison of doubles works here: the typed decimal and the literal in the table
      // both become the nearest double, so 0,00001 equals 1e-5.
      EXPECT_EQ(key->ValueMin, c.storedMin) << label;
      EXPECT_EQ(key->ValueMax, c.storedMax) << label;
      EXPECT_EQ(key->ValueResolution, c.storedResolution) << label;
      EXPECT_EQ(key->ValueOnValue, QStringLiteral("on")) << label;
    }
  }
}

TEST_F(WinElementOptionsTest, NumbersShowInTheLocaleWithoutGroupingAndReadBackUnchanged) {
  // The sum of 0.1 and 0.2 is slightly above 0.3 as a double, yet must show as 0.3. The rows for
  // 1e-5 and 1e7 rule out exponents, and those for 1000.5 and 1e7 rule out grouping marks.
  const std::tuple<QLocale::Language, double, const char*> shown[] = {
      {QLocale::English, 1000.5, "1000.5"}, {QLocale::German, 1000.5, "1000,5"},
      {QLocale::English, 1e-5, "0.00001"},  {QLocale::English, 100, "100"},
      {QLocale::English, -2.5, "-2.5"},     {QLocale::English, 0.1 + 0.2, "0.3"},
      {QLocale::English, 1e7, "10000000"},  {QLocale::German, 0.125, "0,125"}};
  for (const auto& [language, value, text] : shown) {
    QLocale::setDefault(QLocale(language));
    EXPECT_EQ(WinElementOptions::FormatValueText(value), QString::fromUtf8(text)) << text;
  }

  QLocale::setDefault(QLocale(QLocale::German));
  key->ValueMin = 1000;
  key->ValueMax = 25000.75;
  key->ValueResolution = 0.5;
  Open();
  // The suggestions follow the locale as well, so each one can be chosen and read back by Save
  // under the same locale.
  EXPECT_EQ(Items(Combo("CobValueResolution")),
            (QStringList{"0", "1", "0,1", "0,00001", "0,5", "100"}));
  // Grouping would give 25.000,75, a form that Save refuses, so a window opened and saved without
  // a change would raise the alert.
  EXPECT_EQ(Combo("CobValueMax")->currentText(), QStringLiteral("25000,75"));
  Save();
  EXPECT_TRUE(alerts.Lines.isEmpty());
  EXPECT_EQ(key->ValueMin, 1000);
  EXPECT_EQ(key->ValueMax, 25000.75);
  EXPECT_EQ(key->ValueResolution, 0.5);
}

// Typing the beginning of a suggestion stores what was typed, saved by a click on Save or by
// Enter in the field: the list offers, it never completes, and the first Enter saves.
TEST_F(WinElementOptionsTest, TheBeginningOfASuggestionIsSavedAsTypedByClickAndByEnter) {
  struct Case {
    KeyElementType type;
    KeyElementOperatingMode mode;
    const char* field;
    const char* typed;  // the beginning of a suggestion
    // Turns the stored member into text, so that number fields and text fields can share one
    // table.
    std::function<QString(const KeyElementPontrel&)> stored;
    const char* expected;
  };
  // The member pointer chooses which field of the key is read. QString::number always writes a
  // point and drops needless zeros, so a typed 0.000 is expected back as 0.
  const auto number = [](double KeyElementPontrel::*field) {
    return [field](const KeyElementPontrel& k) { return QString::number(k.*field); };
  };
  const auto text = [](QString KeyElementPontrel::*field) {
    return [field](const KeyElementPontrel& k) { return k.*field; };
  };
  const auto osc = KeyElementOperatingMode::OSC;
  // Each typed text stops short of a longer entry: t could become true or text, A could become
  // Auto, and a resolution of 10 could become 100. A list that completed would store the longer
  // one.
  const Case cases[] = {
      {KeyElementType::Knob, osc, "CobSendValueOn", "t", text(&KeyElementPontrel::ValueOnValue),
       "t"},
      {KeyElementType::Knob, osc, "CobSendValueOn", "A", text(&KeyElementPontrel::ValueOnValue),
       "A"},
      {KeyElementType::Knob, osc, "CobSendValueOff", "0.", text(&KeyElementPontrel::ValueOffValue),
       "0."},
      {KeyElementType::Knob, KeyElementOperatingMode::MQTT, "CobSendValueOff", "o",
       text(&KeyElementPontrel::ValueOffValue), "o"},
      {KeyElementType::Fader, osc, "CobValueMax", "10", number(&KeyElementPontrel::ValueMax), "10"},
      {KeyElementType::Fader, osc, "CobValueMin", "0.000", number(&KeyElementPontrel::ValueMin),
       "0"},
      {KeyElementType::Fader, osc, "CobValueResolution", "10",
       number(&KeyElementPontrel::ValueResolution), "10"},
  };
  for (const Case& c : cases) {
    for (const bool byEnter : {false, true}) {
      SCOPED_TRACE(std::string(c.field) + " " + c.typed + (byEnter ? " Enter" : " click"));
      // A new key for each way of saving, so the value stored by the click can't make the run with
      // Enter pass.
      key = std::make_shared<KeyElementPontrel>();
      key->ElementType = c.type;
      key->SetOperatingMode(c.mode);
      Open();
      QComboBox* combo = Combo(c.field);
      // Keys go to the widget with the focus, and a window may become active only after some
      // events have run, hence the wait before typing.
      window->activateWindow();
      combo->setFocus();
      ASSERT_TRUE(WaitFor([&] { return combo->hasFocus(); }));
      // Without this the typed characters would join the text that the field already shows.
      combo->clearEditText();
      QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
      // Checked before saving, which separates a completion while typing from one made by Save.
      EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.typed));
      if (byEnter) {
        // Return is pressed just once. If an open suggestion list swallowed it, the window would
        // stay open and the check below would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        SettleWindows();
      } else {
        Save();
      }
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(c.stored(*key), QString::fromUtf8(c.expected));
      // The expectations above don't stop the test, so a window that failed to close is removed
      // before the next round.
      if (window) window->close();
      SettleWindows();
    }
  }
  EXPECT_TRUE(alerts.Lines.isEmpty());
}

// Whatever a field takes, the preset file gives back at the next start. A character outside
// the basic plane is two units; a paste cut between them keeps neither.
TEST_F(WinElementOptionsTest, PastedTextsAreHeldToWhatThePresetFileReadsBack) {
  constexpr qsizetype kMax = PresetXML::kMaxTextLength;
  const QString fader = QString::fromUtf8("\xF0\x9F\x8E\x9A");  // U+1F39A, two units
  // With kMax - 1 letters one unit is free and no pair fits, so only the letters stay. With kMax -
  // 3 letters three units are free: one pair goes in, and the last unit stays empty because half a
  // pair may not fill it. Both end at kMax - 1 units.
  const struct {
    const char* name;
    QString pasted, held;
  } cases[] = {
      {"plain", QString(40'000, u'a'), QString(kMax, u'a')},
      {"cut in a pair", QString(kMax - 1, u'a') + fader.repeated(10), QString(kMax - 1, u'a')},
      {"cut after a pair", QString(kMax - 3, u'a') + fader.repeated(10),
       QString(kMax - 3, u'a') + fader},
  };
  for (const auto& [name, pasted, held] : cases) {
    SCOPED_TRACE(name);
    PresetElementPontrel preset;
    // The key comes from the preset and not from SetUp, so what the window saves is part of the
    // preset that is written out and read again.
    key =
        PresetXML::FindKeyInPreset(preset.KeysAll, 71, RawValue(KeyElementType::Knob), 0, 0).at(0);
    key->SetOperatingMode(KeyElementOperatingMode::OSC);
    Open();
    for (QLineEdit* field :
         {Combo("CobSendValueOn")->lineEdit(), Combo("CobSendValueOff")->lineEdit(),
          Outlet<QLineEdit>(window, "TxBReceiveAddress")}) {
      // The selected text is replaced by the insertion, so the whole length is free for the pasted
      // text.
      field->selectAll();
      field->insert(pasted);
      // Measured before Save, which shows that the field itself holds the limit.
      EXPECT_EQ(field->text().size(), held.size());
    }
    Save();
    const auto read = ReadBack(preset);
    // Looked up again in the preset just read, so the comparison is with parsed data and not with
    // the key in memory.
    const auto stop = PresetXML::FindKeyInPreset(read->KeysAll, 71, 0, 0, 0).at(0);
    // Compared whole, but not printed: each is some 32,000 characters.
    const std::pair<QString, QString> texts[] = {{key->ValueOnValue, stop->ValueOnValue},
                                                 {key->ValueOffValue, stop->ValueOffValue},
                                                 {key->OSCPathReceive(), stop->OSCPathReceive()}};
    for (const auto& [saved, readBack] : texts) {
      EXPECT_TRUE(saved == held) << saved.size();
      EXPECT_TRUE(readBack == held) << readBack.size();
    }
  }
}

TEST_F(WinElementOptionsTest, DiscardLeavesTheKeyUntouched) {
  // The test edits a number, an address and a check box, each away from the value the key holds,
  // so a write of one of them would show.
  key->ValueMax = 1;
  key->SetOSCPathReceive(QStringLiteral("/in"));
  Open();
  Combo("CobValueMax")->setCurrentText(QStringLiteral("50"));
  Outlet<QLineEdit>(window, "TxBReceiveAddress")->setText(QStringLiteral("/other"));
  Outlet<QCheckBox>(window, "ChkReceiveEnabled")->setChecked(false);
  Outlet<QPushButton>(window, "BtnDiscard")->click();
  SettleWindows();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(key->ValueMax, 1);
  EXPECT_EQ(key->OSCPathReceive(), QStringLiteral("/in"));
  EXPECT_TRUE(key->AcceptsFeedback());
}

TEST_F(WinElementOptionsTest, ANewReceiveTopicIsSubscribedOnceWhileConnected) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  // The connection settings are static and are filled in before the start; user and password are
  // emptied in case an earlier test set them.
  MQTT::IP = QStringLiteral("127.0.0.1");
  MQTT::Port = broker.Port();
  MQTT::User.clear();
  MQTT::Password.clear();
  MQTT::Instance().StartMQTT();
  ASSERT_TRUE(WaitFor([] { return MQTT::IsConnected; }));

  key->SetOperatingMode(KeyElementOperatingMode::MQTT);
  key->SetMQTTTopic(QStringLiteral("studio/out"));
  // An assertion inside a lambda leaves only the lambda, so the test goes on after a failed save
  // and the later checks report it too.
  const auto saveTopic = [&](const QString& topic) {
    Open();
    Outlet<QLineEdit>(window, "TxBReceiveAddress")->setText(topic);
    Save();
    ASSERT_TRUE(window.isNull());
  };
  // Counts how often the topic occurs with its QoS in the broker's log, so a repeated subscription
  // gives 2.
  const auto subscriptions = [&](const QString& topic) {
    return broker.Log().count(topic + QStringLiteral(" (QoS 0)"));
  };
  // From the publish topic serving as receive topic to a topic of its own.
  saveTopic(QStringLiteral("studio/in"));
  EXPECT_EQ(key->MQTTTopicReceive(), QStringLiteral("studio/in"));
  ASSERT_TRUE(WaitFor([&] { return subscriptions(QStringLiteral("studio/in")) == 1; }));
  // The same topic again subscribes nothing; a later subscription shows the broker has caught
  // up with everything before it.
  saveTopic(QStringLiteral("studio/in"));
  saveTopic(QStringLiteral("studio/other"));
  ASSERT_TRUE(WaitFor([&] { return subscriptions(QStringLiteral("studio/other")) == 1; }));
  EXPECT_EQ(subscriptions(QStringLiteral("studio/in")), 1);
  // Emptied, the publish topic serves again; nothing to subscribe.
  saveTopic(QString());
  EXPECT_TRUE(key->MQTTTopicReceive().isEmpty());

  // Not connected: stored, not subscribed.
  MQTT::ClearConnected();
  saveTopic(QStringLiteral("studio/late"));
  EXPECT_EQ(key->MQTTTopicReceive(), QStringLiteral("studio/late"));
  MQTT::SetConnected(true);
  saveTopic(QStringLiteral("studio/marker2"));
  // Once the marker is in the log, an earlier request for studio/late would be there too, so a
  // count of 0 is final and not just early.
  ASSERT_TRUE(WaitFor([&] { return subscriptions(QStringLiteral("studio/marker2")) == 1; }));
  EXPECT_EQ(subscriptions(QStringLiteral("studio/late")), 0);
}

}  // namespace
