// Control actions from the dispatcher on: the value texts of OSC keys as a UDP peer receives
// them, encoder and fader values, media keys and the other work items, the layer switch on the
// simulated surface, and the start rules against a recording workspace.

#include "DesktopWorkspace.h"
#include "LedRingElement.h"
#include "OSCCodec.h"
#include "OscPeerEngineFixture.h"
#include "RecordingAlerts.h"
#include "RecordingMediaKeyPoster.h"
#include "RecordingWorkspace.h"
#include "TalvexF.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <limits>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using A = OSCArgument;
using Arguments = std::vector<OSCArgument>;

constexpr auto noteOn = MidiMessageType::noteOn;
constexpr auto controller = MidiMessageType::controller;
constexpr auto pitchBend = MidiMessageType::pitchBend;
// The note velocities the dispatcher gets for a key going down and coming up.
constexpr int kPressed = 2;
constexpr int kReleased = 0;
constexpr int kPlay = 76;

class ControlActionsTest : public OscPeerEngineFixture {
 protected:
  void SetUp() override {
    OscPeerEngineFixture::SetUp();
    engine->SetMediaKeyPoster(&poster);
  }

  // What the peer got since the last call: the message sent, or nothing. A marker sent after
  // the action tells "nothing" from "not yet".
  std::optional<std::pair<QString, Arguments>> Sent() {
    // The marker goes out through the same sender as the action's message, so once it arrives,
    // whatever the action sent has been received before it. Each call uses up its own marker,
    // which leaves nothing over for the next one.
    osc.SendAddress(u"/marker"_s);
    std::optional<std::pair<QString, Arguments>> sent;
    for (;;) {
      const auto datagram = peer.Receive();
      if (!datagram) {
        ADD_FAILURE() << "the marker never came";
        return sent;
      }
      const auto messages = OSCCodec::DecodeDatagram(datagram->constData(), datagram->size());
      if (!messages || messages->size() != 1) {
        ADD_FAILURE() << "undecodable datagram";
        continue;
      }
      const auto& m = messages->front();
      if (m->Address() == u"/marker"_s) return sent;
      // A second message before the marker is a failure. The loop still reads on to the marker, so
      // that later calls start with an empty queue.
      EXPECT_FALSE(sent) << "more than one message";
      sent = std::make_pair(m->Address(), m->Arguments());
    }
  }

  // The index counts encoders from 0 within the unit: control 22 is index 2, as the first encoder
  // is 20.
  double Ring(int ext, int index) const {
    return device->Extensions().at(ext)->Encoders().at(index)->CurrentValue();
  }
  // Returns the events since the last call and forgets them. The offset of 100 keeps up apart from
  // down for key type 0, whose plain negation would be 0 again: it gives 0 and -100, and type 16
  // gives 16 and -116.
  std::vector<int> MediaKeysPosted() {
    std::vector<int> out;
    for (const auto& e : poster.Events)
      out.push_back(e.IsDown() ? e.AuxKeyType() : -e.AuxKeyType() - 100);
    poster.Events.clear();
    return out;
  }

  RecordingMediaKeyPoster poster;
  RecordingWorkspace workspace;
  RecordingAlerts alerts;
};

TEST_F(ControlActionsTest, KeyValueTextsDecideTheOscArgument) {
  const auto play = OscKey(kTransport, kPlay, Type::Knob, u"/play"_s);
  using Expected = std::optional<Arguments>;
  // An empty optional means that no message goes out. That differs from an empty argument list,
  // which is a message with only its address, as an empty text on a press sends.
  const Expected nothing;
  // The order of the rules shows in the cases: true and false in either case are booleans, a
  // number with a decimal point is a float, bare digits are an integer, and the rest is text. A
  // text that looks numeric but can't be converted sends nothing instead of falling back to a
  // string: 99999999999 exceeds 32 bits. "-5" has neither a decimal point nor digits alone, so it
  // goes out as text.
  const struct {
    const char* separator;
    QString text;
    bool pressed;
    Expected sent;
  } cases[] = {
      {".", u""_s, true, Arguments{}},
      {".", u""_s, false, nothing},
      {".", u"TRUE"_s, true, Arguments{A::Bool(true)}},
      {".", u"False"_s, false, Arguments{A::Bool(false)}},
      {".", u"0.5"_s, true, Arguments{A::Float(0.5f)}},
      {".", u"-1.25e1"_s, true, Arguments{A::Float(-12.5f)}},
      {".", u"1.2.3"_s, true, nothing},
      {".", u" 0.5"_s, true, nothing},
      {".", u"0x1.8p1"_s, true, nothing},
      {".", u"1"_s + QString(41, u'0') + u".0"_s, false, nothing},  // beyond a float
      {".", u"42"_s, true, Arguments{A::Int32(42)}},
      {".", u"99999999999"_s, true, nothing},
      {".", u"\u0664\u0662"_s, true, nothing},  // Arabic-Indic digits: numeric, not 0 to 9
      {".", u"-5"_s, true, Arguments{A::String(u"-5"_s)}},
      {".", u"abc"_s, true, Arguments{A::String(u"abc"_s)}},
      {".", u"Play"_s, true, Arguments{A::String(u"Play"_s)}},
      {".", u"Stop"_s, false, Arguments{A::String(u"Stop"_s)}},
      // A comma locale: either separator is the decimal point.
      {",", u"0,5"_s, true, Arguments{A::Float(0.5f)}},
      {",", u"0.25"_s, true, Arguments{A::Float(0.25f)}},
      {",", u"1,000.5"_s, true, nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    engine->SetDecimalSeparator(QString::fromLatin1(c.separator));
    (c.pressed ? play->ValueOnValue : play->ValueOffValue) = c.text;
    // A press reads ValueOnValue and a release ValueOffValue, so the case's text has to be in the
    // matching field before the event.
    Dispatch(noteOn, 0, 0, kPlay, c.pressed ? kPressed : kReleased);
    const auto sent = Sent();
    if (!c.sent) {
      EXPECT_FALSE(sent);
    } else {
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->first, u"/play"_s);
      EXPECT_EQ(sent->second, *c.sent);
    }
  }
}

TEST_F(ControlActionsTest, AutoPutsTheClickedEncodersRingAndItsTwinsInTheMiddle) {
  // Click 146 belongs to the encoder with index 2, as the clicks start at 144. The key sends to
  // its own address, while the rings that move are those of the clicked encoder and of the encoder
  // that shares its address "/enc", here the first one on unit 6.
  const auto click = OscKey(2, 146, Type::Knob, u"/auto"_s);  // encoder 3's click
  click->ValueOnValue = u"Auto"_s;
  OscKey(2, 22, Type::Encoder, u"/enc"_s);
  OscKey(6, 20, Type::Encoder, u"/enc"_s);
  Dispatch(noteOn, 2, 0, 146, kPressed);
  const auto sent = Sent();
  ASSERT_TRUE(sent);
  EXPECT_EQ(*sent, std::make_pair(u"/auto"_s, Arguments{A::Float(0.5f)}));
  EXPECT_EQ(Ring(2, 2), 0.5);
  EXPECT_EQ(Ring(6, 0), 0.5);
  // The middle of the ring is 0.5 * 127 = 63.5, cut to 63.
  EXPECT_EQ(Surface().RingValue(2, 1, 22), 63);

  // A key that clicks no encoder sends nothing.
  const auto other = OscKey(kTransport, 100, Type::Knob, u"/auto"_s);
  other->ValueOnValue = u"auto"_s;
  Dispatch(noteOn, 0, 0, 100, kPressed);
  // Taken as plain text, "auto" would have gone out as a string. Silence shows that the word keeps
  // its meaning in lower case and on a key without an encoder.
  EXPECT_FALSE(Sent());
}

TEST_F(ControlActionsTest, OscEncodersSendTheirRingAndFadersTheirScaledValue) {
  OscKey(2, 22, Type::Encoder, u"/enc"_s);
  Dispatch(controller, 2, 0, 22, 3);
  EXPECT_EQ(Sent(), std::make_pair(u"/enc"_s, Arguments{A::Float(0.03f)}));
  // Values above 64 turn left by the amount over 64. Five steps down from 0.03 would be -0.02,
  // which is held at 0.
  Dispatch(controller, 2, 0, 22, 64 + 5);
  EXPECT_EQ(Sent(), std::make_pair(u"/enc"_s, Arguments{A::Float(0.0f)}));

  const auto fader = OscKey(1, 8, Type::Fader, u"/f"_s);
  fader->ValueMax = 10;
  fader->ValueResolution = 0.1;
  // 2048 / 4095 * 10 = 5.0012, which the resolution of 0.1 cuts to 5.0 for sending.
  // CurrentValue0to1 keeps the fraction uncut, as the check below shows.
  Dispatch(pitchBend, 1, 0, 0, 64);  // 8192: position 2048
  EXPECT_EQ(Sent(), std::make_pair(u"/f"_s, Arguments{A::Float(5.0f)}));
  EXPECT_DOUBLE_EQ(fader->CurrentValue0to1, 2048 / 4095.0);
  // Each move sends its own value, to the address the fader has at that moment.
  Dispatch(pitchBend, 1, 0, 127, 127);
  EXPECT_EQ(Sent(), std::make_pair(u"/f"_s, Arguments{A::Float(10.0f)}));
  fader->SetOSCPath(u"/fader/1"_s);
  Dispatch(pitchBend, 1, 0, 0, 0);
  EXPECT_EQ(Sent(), std::make_pair(u"/fader/1"_s, Arguments{A::Float(0.0f)}));

  // Without an address the ring moves all the same.
  const auto silent = OscKey(2, 23, Type::Encoder, u""_s);
  Dispatch(controller, 2, 0, 23, 10);
  EXPECT_FALSE(Sent());
  // The ring moved ten steps although nothing was sent, while the key element's own value stays at
  // 0.
  EXPECT_DOUBLE_EQ(Ring(2, 3), 0.1);
  EXPECT_EQ(silent->CurrentValue(), 0);
}

TEST_F(ControlActionsTest, MqttEncodersAndFadersKeepTheirValuesWithoutABroker) {
  const auto encoder = Key(2, 22, Type::Encoder);
  encoder->SetOperatingMode(Mode::MQTT);
  encoder->SetMQTTTopic(u"enc/3"_s);
  encoder->ValueMax = 100;
  encoder->ValueResolution = 1;
  engine->SetElementValue(*encoder, true, 0.5);
  // Moves the clock on from the set-up, so that a ReceiveDeadTime equal to the present can only
  // stem from the turn that follows.
  Advance(5s);
  Dispatch(controller, 2, 0, 22, 3);
  EXPECT_DOUBLE_EQ(Ring(2, 2), 0.53);
  // The element holds the same value twice: as a fraction of the range, 0.53, and scaled to the
  // range and cut to the resolution, 53.
  EXPECT_DOUBLE_EQ(encoder->CurrentValue0to1, 0.53);
  EXPECT_EQ(encoder->CurrentValue(), 53.0);
  EXPECT_EQ(encoder->ReceiveDeadTime, clock.SteadyNow());

  const auto raised = Key(2, 23, Type::Encoder);
  raised->SetOperatingMode(Mode::MQTT);
  raised->ValueMin = 10;
  raised->ValueMax = 20;
  const SteadyPoint untouched = raised->ReceiveDeadTime;
  engine->SetElementValue(*raised, true, 0.3);
  // A turn of zero steps leaves the ring at 0.3 but still runs the action. The 3 is 0.3 times the
  // width of the range, 20 - 10, and lies below ValueMin.
  Dispatch(controller, 2, 0, 23, 0);
  EXPECT_EQ(raised->CurrentValue(), 10) << "3 is raised to the lower limit";
  EXPECT_EQ(raised->ReceiveDeadTime, untouched) << "no topic, nothing published";

  const auto fader = Key(1, 8, Type::Fader);
  fader->SetOperatingMode(Mode::MQTT);
  fader->SetMQTTTopic(u"f"_s);
  Dispatch(pitchBend, 1, 0, 127, 127);
  EXPECT_EQ(fader->CurrentValue0to1, 1);
  EXPECT_EQ(fader->CurrentValue(), 1.0) << "the top stays whole at the default resolution";
  // Even without a broker the engine records the value as sent and stamps ReceiveDeadTime. These
  // two fields therefore show here whether it took the publishing path.
  EXPECT_EQ(fader->MQTTLastValueSent, 1.0);
  const SteadyPoint published = fader->ReceiveDeadTime;
  EXPECT_EQ(published, clock.SteadyNow());
  // Without this step a second publication would carry the same time as the first and go
  // unnoticed.
  Advance(1s);
  Dispatch(pitchBend, 1, 0, 127, 127);
  EXPECT_EQ(fader->ReceiveDeadTime, published) << "the same value is not published again";
  // A position below the fader's travel is held at 0, so no negative fraction is stored.
  engine->RunFaderAction(fader, -3);
  EXPECT_EQ(fader->CurrentValue0to1, 0);
  EXPECT_EQ(fader->CurrentValue(), 0);
}

TEST(TruncateToResolution, CutsTowardZeroAndKeepsExactMultiples) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, resolution, cut;
  } cases[] = {
      {1, 0.00001, 1.0}, {0.5, 0.00001, 0.5}, {0.53, 0.00001, 0.53},
      {100, 0.1, 100.0}, {0.3, 0.1, 0.3},     {1, 0.01, 1.0},
      {53, 1, 53.0},     {0.537, 0.01, 0.53}, {-0.537, 0.01, -0.53},
      {0.7, 0.25, 0.5},  {99.99, 0.1, 99.9},  {7, 0, 7},
      {7, -1, 7},        {1e300, 0.1, 1e300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PontrelEngine::TruncateToResolution(c.x, c.resolution), c.cut)
        << c.x << " by " << c.resolution;
  }
  // Checked apart from the table because NaN compares unequal to everything, itself included.
  EXPECT_TRUE(std::isnan(PontrelEngine::TruncateToResolution(nan, 0.1)));
}

TEST_F(ControlActionsTest, MediaKeysAndOtherWorkItemsRunAfterTheEventInOrder) {
  const auto play = Key(kTransport, kPlay, Type::Knob);
  play->SetOperatingMode(Mode::Media);
  play->MediaKeyProp = MediaKey::MediaPlayPause;
  const auto stop = Key(kTransport, 71, Type::Knob);
  stop->SetOperatingMode(Mode::Media);
  stop->MediaKeyProp = MediaKey::VolumeMute;
  const auto encoder = Key(2, 22, Type::Encoder);
  encoder->SetOperatingMode(Mode::Media);
  encoder->MediaKeyProp = MediaKey::VolumeDown;
  encoder->MediaKeySecond = MediaKey::VolumeUp;

  // Each press posts both down and up, and the release posts nothing. For the encoder, 1 selects
  // MediaKeySecond, while 65 and also 64, which carries no steps, select MediaKeyProp. Three
  // encoder events thus give one volume up and two volume downs.
  Dispatch(noteOn, 0, 0, kPlay, kPressed);
  Dispatch(noteOn, 0, 0, kPlay, kReleased);
  Dispatch(noteOn, 0, 0, 71, kPressed);
  Dispatch(controller, 2, 0, 22, 1);
  Dispatch(controller, 2, 0, 22, 65);
  Dispatch(controller, 2, 0, 22, 64);
  EXPECT_TRUE(poster.Events.empty()) << "nothing runs inside the event";
  DrainEvents();
  // Down as the key type, up as -type - 100: play/pause 16, mute 7, up 0, down 1.
  EXPECT_EQ(MediaKeysPosted(), (std::vector<int>{16, -116, 7, -107, 0, -100, 1, -101, 1, -101}));

  // Queued work belongs to the engine: gone with it.
  Dispatch(noteOn, 0, 0, kPlay, kPressed);
  // Destroys the engine while the press is still queued; draining afterwards shows that the work
  // never runs.
  engine.reset();
  DrainEvents();
  EXPECT_TRUE(poster.Events.empty());
}

TEST_F(ControlActionsTest, ModeKeysSwitchTheLayerAndLightTheirLeds) {
  for (int note : {64, 69, 79})
    Key(kTransport, note, Type::Knob)->SetOperatingMode(Mode::Virtual);
  // The Send key keeps another job, and its LED.
  device->SetEncoderAssignmentMode(Layer::EQ);
  // The layer switch is queued rather than done inside the event, so every press has to be drained
  // before the state is read.
  const auto press = [&](int note, int velocity = kPressed) {
    Dispatch(noteOn, 0, 0, note, velocity);
    DrainEvents();
  };
  // Pressing the key of the layer already active returns to the base layer, and the LEDs of the
  // three mode keys are written dark.
  press(69);
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::None);
  EXPECT_EQ(Surface().KeyLed(0, 113), false);
  EXPECT_EQ(Surface().KeyLed(0, 114), false);
  EXPECT_EQ(Surface().KeyLed(0, 116), false);
  // No value at all means that this LED was never written, which is stricter than finding it dark.
  EXPECT_FALSE(Surface().KeyLed(0, 115).has_value());

  press(79);
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::FX);
  EXPECT_EQ(Surface().KeyLed(0, 116), true);
  EXPECT_EQ(Surface().KeyLed(0, 114), false);
  // Only the press switches. If the release did too, it would take the layer straight back to
  // None.
  press(79, kReleased);
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::FX);
  // Goes directly from one layer to another, with the old LED put out and the new one lit.
  press(64);
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::Pan);
  EXPECT_EQ(Surface().KeyLed(0, 113), true);
  EXPECT_EQ(Surface().KeyLed(0, 116), false);
}

TEST_F(ControlActionsTest, StartRulesOpenOnlyWhatTheyName) {
  workspace.Installed = {u"org.example.Calc.desktop"_s};
  // A text with a slash counts as a path, and a relative one is completed with the working
  // directory. So "-rf/x" is revealed as an absolute path and no longer begins with a dash.
  const QString cwd = QDir::currentPath();
  // The cases pair each accepted form with a near miss. A bare .app name needs an applications
  // folder, whereas a full path doesn't. A bare .desktop name has to be found among the installed
  // ones, and a full path is launched as given. Only http and https addresses are opened as such,
  // and a plain word without a slash opens nothing.
  const struct {
    QString text;
    std::optional<QString> applications;
    bool opened;
    QStringList calls;
  } cases[] = {
      {u""_s, {}, false, {}},
      {u"Music.app"_s, u"/Applications"_s, true, {u"open file:///Applications/Music.app"_s}},
      {u"Music.app"_s, {}, false, {}},
      {u"/opt/Tools/Music.app"_s, {}, true, {u"open file:///opt/Tools/Music.app"_s}},
      {u"https://example.org/a?b=1"_s, {}, true, {u"open https://example.org/a?b=1"_s}},
      {u"http://example.org"_s, {}, true, {u"open http://example.org"_s}},
      {u"httpx://example.org"_s, {}, false, {}},
      {u"http//example.org"_s, {}, false, {}},
      {u"/home/user/Music"_s, {}, true, {u"reveal /home/user/Music"_s}},
      {u"-rf/x"_s, {}, true, {u"reveal "_s + cwd + u"/-rf/x"_s}},
      {u"org.example.Calc.desktop"_s,
       {},
       true,
       {u"launch /usr/share/applications/org.example.Calc.desktop"_s}},
      {u"missing.desktop"_s, {}, false, {}},
      {u"/opt/x.desktop"_s, {}, true, {u"launch /opt/x.desktop"_s}},
      {u"Music"_s, {}, false, {}},
  };
  for (const auto& c : cases) {
    workspace.Calls.clear();
    workspace.Applications = c.applications;
    std::optional<bool> opened;
    // The answer comes from the event loop, even when there is nothing to open, so a caller can't
    // rely on it when the call returns. The captured variable has to live until the events are
    // drained.
    engine->StartProgram(c.text, [&](bool o) { opened = o; });
    EXPECT_FALSE(opened.has_value()) << "answered inside the call";
    DrainEvents();
    EXPECT_EQ(opened, c.opened) << c.text.toStdString();
    EXPECT_EQ(workspace.Calls, c.calls) << c.text.toStdString();
  }
}

TEST_F(ControlActionsTest, AStartThatFailsShowsTheAlert) {
  const auto key = Key(kTransport, kPlay, Type::Knob);
  key->SetOperatingMode(Mode::Start);
  key->SetStartProgramPath(u"/home/user/Music"_s);
  Dispatch(noteOn, 0, 0, kPlay, kPressed);
  Dispatch(noteOn, 0, 0, kPlay, kReleased);
  DrainEvents();
  // One call for a press and a release: the release starts nothing.
  EXPECT_EQ(workspace.Calls, QStringList{u"reveal /home/user/Music"_s});
  EXPECT_TRUE(alerts.Lines.isEmpty());

  // From here on the workspace reports failure. Of the three texts, the refused path and the bare
  // word that matches no rule each raise an alert. The empty one raises none, hence two lines.
  workspace.Answer = false;
  for (const QString& path : {u"/home/user/Music"_s, u"Music"_s, u""_s}) {
    key->SetStartProgramPath(path);
    Dispatch(noteOn, 0, 0, kPlay, kPressed);
    DrainEvents();
  }
  const QString alert = u"Error | Can't start this. Please make sure it exists. | OK"_s;
  EXPECT_EQ(alerts.Lines, (QStringList{alert, alert}));
  EXPECT_EQ(alerts.shown.at(0).style, Alerts::Style::Critical);
  EXPECT_EQ(alerts.shown.at(0).window, nullptr) << "over the main window";
}

TEST(DesktopWorkspace, RefusesPathsThatDoNotExistWithoutStartingAnything) {
  DesktopWorkspace workspace;
  // Starts empty, so that the comparison with false below also proves that the callback was
  // called.
  std::optional<bool> revealed;
  workspace.RevealPath(u"/nonexistent/pontrel/Music"_s, nullptr, [&](bool t) { revealed = t; });
  // RevealPath delivers its answer through the event loop, whereas the other three methods return
  // theirs directly.
  DrainEvents();
  EXPECT_EQ(revealed, false);
  EXPECT_FALSE(workspace.OpenUrl(QUrl::fromLocalFile(u"/nonexistent/pontrel/Music.app"_s)));
  EXPECT_FALSE(workspace.LaunchDesktopFile(u"/nonexistent/pontrel/x.desktop"_s));
  EXPECT_FALSE(workspace.FindDesktopFile(u"pontrel-nonexistent.desktop"_s));
}

}  // namespace
