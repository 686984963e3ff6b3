// Received OSC and MQTT values on the simulated surface: the key filters, the scalings of each
// control type, the gates, and numbers from the network that must change nothing.

#include "EngineFixture.h"
#include "LedRingElement.h"
#include "OrvaneT.h"
#include "TalvexF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using A = OSCArgument;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class FeedbackTest : public EngineFixture {
 protected:
  // The fader units get their displays with the first reset.
  void ResetSurface() {
    device->ResetDevice();
    Advance(1s);
  }
  KeyElementPontrelPtr OscKey(int ext, int id, Type type, const QString& path,
                              Layer layer = Layer::None) {
    auto key = Key(ext, id, type, layer);
    key->SetOperatingMode(Mode::OSC);
    key->SetOSCPath(path);
    return key;
  }
  KeyElementPontrelPtr MqttKey(int ext, int id, Type type, const QString& topic) {
    auto key = Key(ext, id, type);
    key->SetOperatingMode(Mode::MQTT);
    key->SetMQTTTopic(topic);
    return key;
  }
  std::shared_ptr<TalvexF> Unit(int ext) const { return device->Extensions().at(ext); }
  double Ring(int ext, int index) const { return Unit(ext)->Encoders().at(index)->CurrentValue(); }
};

TEST_F(FeedbackTest, FiltersMatchSendAddressOrReceiveTopicAsUnicodeText) {
  const auto a = OscKey(1, 20, Type::Encoder, u"/vol"_s);
  const auto b = OscKey(3, 25, Type::Encoder, u"/vol"_s);
  const auto mqtt = MqttKey(2, 20, Type::Encoder, u"/vol"_s);
  const auto receiveOnly = OscKey(4, 20, Type::Encoder, u"/other"_s);
  receiveOnly->SetOSCPathReceive(u"/vol"_s);
  const OSCMessage vol(u"/vol"_s, {A::Float(0.5f)});
  EXPECT_EQ(PontrelEngine::KeysForOSCAddress(preset->Keys, vol), (KeyElementList{a, b}));

  // Composed and decomposed spellings of the same text are the same address.
  const auto cafe = OscKey(5, 20, Type::Encoder, u"/caf\u00e9"_s);
  EXPECT_EQ(PontrelEngine::KeysForOSCAddress(preset->Keys, OSCMessage(u"/cafe\u0301"_s, {})),
            KeyElementList{cafe});

  mqtt->SetMQTTTopicReceive(u"x"_s);
  mqtt->SetMQTTTopic(u"y"_s);
  EXPECT_EQ(PontrelEngine::KeysForMQTTTopic(preset->Keys, MQTTMessage{u"x"_s, "1"}),
            KeyElementList{mqtt});
  EXPECT_TRUE(PontrelEngine::KeysForMQTTTopic(preset->Keys, MQTTMessage{u"y"_s, "1"}).empty());
  // Twins by send topic, whatever their mode, the key itself included.
  b->SetMQTTTopic(u"y"_s);
  EXPECT_EQ(PontrelEngine::KeysSharingPathOrTopic(preset->Keys, *mqtt,
                                                  PontrelEngine::SharedField::MQTTTopic),
            (KeyElementList{mqtt, b}));
}

TEST_F(FeedbackTest, HandlersFollowEditsOfModesAddressesAndTopicsAndResets) {
  const auto fader = OscKey(2, 10, Type::Fader, u"/a"_s);
  const auto faderPosition = [&] { return Unit(2)->Fader3Position(); };
  ReceiveOSC(u"/a"_s, {A::Float(0.25f)});
  EXPECT_EQ(faderPosition(), 1023);
  fader->SetOSCPath(u"/b"_s);
  ReceiveOSC(u"/a"_s, {A::Float(0.5f)});
  EXPECT_EQ(faderPosition(), 1023);
  ReceiveOSC(u"/b"_s, {A::Float(0.5f)});
  EXPECT_EQ(faderPosition(), 2047);

  fader->SetOperatingMode(Mode::MQTT);
  fader->SetMQTTTopic(u"t"_s);
  ReceiveOSC(u"/b"_s, {A::Float(1)});
  ReceiveMQTT(u"t"_s, "0.25");
  EXPECT_EQ(faderPosition(), 1023);
  fader->SetMQTTTopicReceive(u"r"_s);
  ReceiveMQTT(u"t"_s, "1");
  ReceiveMQTT(u"r"_s, "0.5");
  EXPECT_EQ(faderPosition(), 2047);

  preset->ResetToDefaults();
  ReceiveMQTT(u"r"_s, "1");
  EXPECT_EQ(faderPosition(), 2047);
  MqttKey(2, 10, Type::Fader, u"r"_s);
  ReceiveMQTT(u"r"_s, "1");
  EXPECT_EQ(faderPosition(), 4095);

  // Another preset made current is looked up afresh.
  auto other = std::make_shared<PresetElementPontrel>();
  Presets::SetCurrentPreset(other);
  ReceiveMQTT(u"r"_s, "0");
  EXPECT_EQ(faderPosition(), 4095);
}

TEST_F(FeedbackTest, OscValuesDriveFadersRingsKnobsAndRgbLeds) {
  OscKey(2, 10, Type::Fader, u"/fader"_s);
  OscKey(2, 22, Type::Encoder, u"/ring"_s);
  const auto knob = OscKey(1, 8, Type::Knob, u"/mute"_s);  // strip 1's Mute, LED 172
  OscKey(3, 21, Type::RGB, u"/rgb"_s);                     // strip 2's colour, LED 21

  struct Case {
    const char* address;
    std::vector<OSCArgument> arguments;
    int fader;    // fader 3 of unit 2 on the surface
    int ring;     // encoder 3 of unit 2, in 127ths
    int knobLed;  // -1: never sent
    std::array<int, 3> rgb;
  } cases[] = {
      {"/fader", {A::Float(0.5f)}, 2047, -1, -1, {-1, -1, -1}},
      {"/fader", {A::Int32(1)}, 4095, -1, -1, {-1, -1, -1}},
      {"/fader", {A::Float(0.25f)}, 1023, -1, -1, {-1, -1, -1}},
      // Beyond the top the fader stays at its limit; no number wider than an int is converted.
      {"/fader", {A::Double(1e300)}, 4095, -1, -1, {-1, -1, -1}},
      {"/fader", {A::Double(kNaN)}, 4095, -1, -1, {-1, -1, -1}},
      {"/fader", {A::Float(-kInf)}, 4095, -1, -1, {-1, -1, -1}},
      {"/ring", {A::Float(0.5f)}, 4095, 63, -1, {-1, -1, -1}},
      {"/ring", {A::Double(kNaN)}, 4095, 63, -1, {-1, -1, -1}},
      {"/ring", {A::Int32(7)}, 4095, 127, -1, {-1, -1, -1}},
      {"/mute", {A::Int32(1)}, 4095, 127, 1, {-1, -1, -1}},
      {"/mute", {A::Bool(false)}, 4095, 127, 0, {-1, -1, -1}},
      {"/mute", {A::Float(3e38f)}, 4095, 127, 1, {-1, -1, -1}},
      {"/mute", {A::Double(kNaN)}, 4095, 127, 1, {-1, -1, -1}},
      {"/rgb", {A::Float(0), A::Float(0.5f), A::Float(1)}, 4095, 127, 1, {0, 127, 255}},
      {"/rgb",
       {A::Int32(10), A::Int32(20), A::Int32(30), A::Int32(40)},
       4095,
       127,
       1,
       {20, 30, 40}},
      // Mixed kinds, a component beyond 255 after scaling, NaN, too few: nothing.
      {"/rgb", {A::Int32(1), A::Float(2), A::Int32(3)}, 4095, 127, 1, {20, 30, 40}},
      {"/rgb", {A::Float(1.5f), A::Float(0), A::Float(0)}, 4095, 127, 1, {20, 30, 40}},
      {"/rgb", {A::Double(kNaN), A::Double(0), A::Double(0)}, 4095, 127, 1, {20, 30, 40}},
      {"/rgb", {A::Int32(1), A::Int32(2)}, 4095, 127, 1, {20, 30, 40}},
      {"/rgb", {A::Double(-0.003), A::Double(1.0039), A::Double(0.1)}, 4095, 127, 1, {0, 255, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.address << " " << c.arguments.front().Tag());
    ReceiveOSC(QString::fromLatin1(c.address), c.arguments);
    EXPECT_EQ(Surface().FaderPosition(2, 2).value_or(-1), c.fader);
    EXPECT_EQ(Surface().RingValue(2, 1, 22).value_or(-1), c.ring);
    const auto led = Surface().KeyLed(1, 172);
    EXPECT_EQ(led ? int(*led) : -1, c.knobLed);
    const auto colour = Surface().RgbLed(4, 21);
    std::array<int, 3> shown{-1, -1, -1};
    if (colour) shown = {(*colour)[0], (*colour)[1], (*colour)[2]};
    EXPECT_EQ(shown, c.rgb);
  }
  EXPECT_EQ(Unit(2)->Fader3Position(), 4095);
  EXPECT_EQ(knob->CurrentValue(), 0) << "OSC leaves a knob's value alone";
}

TEST_F(FeedbackTest, OscDisplaysTrackNumbersAndVuMetersBeforeAndAfterTheFirstReset) {
  const auto bottom = OscKey(3, 9, Type::Display, u"/name"_s, Layer::Pan);
  OscKey(3, 17, Type::Display, u"/track"_s);
  OscKey(3, 75, Type::VUMeter, u"/vu"_s);
  // No displays yet: skipped.
  ReceiveOSC(u"/name"_s, {A::String(u"Vox"_s)});
  ReceiveOSC(u"/vu"_s, {A::Float(0.5f)});

  ResetSurface();
  ReceiveOSC(u"/name"_s, {A::String(u"Vox"_s)});
  EXPECT_EQ(Unit(3)->VirtualDisplays().at(0).at(1)->TextLineBottom(), u"Vox"_s);
  EXPECT_EQ(Unit(3)->Displays().at(1)->TextLineBottom(), u""_s);

  const auto track = [&] { return Unit(3)->Displays().at(1)->TrackNo(); };
  ReceiveOSC(u"/track"_s, {A::Int32(12)});
  EXPECT_EQ(track(), 12);
  ReceiveOSC(u"/track"_s, {A::Float(13)});  // "13.0" is no whole number
  ReceiveOSC(u"/track"_s, {A::String(u"1 4"_s)});
  EXPECT_EQ(track(), 12);
  ReceiveOSC(u"/track"_s, {A::String(u"-4"_s)});
  EXPECT_EQ(track(), -4);

  const auto right = [&] { return Unit(3)->Displays().at(3)->VUMeterRight(); };
  const struct {
    OSCArgument value;
    int level;
  } levels[] = {{A::Float(0.5f), 32}, {A::Int32(3), 64},      {A::Float(-1), 0},
                {A::Double(kNaN), 0}, {A::Double(1e300), 64}, {A::Float(kInf), 64}};
  for (const auto& l : levels) {
    Advance(1s);  // the surface took the last level: no peak hold
    Unit(3)->dtRefreshDisplay_Tick();
    ReceiveOSC(u"/vu"_s, {l.value});
    EXPECT_EQ(right(), l.level) << l.value.Tag();
  }
  EXPECT_EQ(bottom->CurrentValue(), 0);
}

// While the main thread is behind, a message takes the place of a waiting one of its address
// only where both would change the same controls; what waits is applied in the order of each
// one's latest arrival. So the controls end as the whole stream would have left them, also where
// the last message would do nothing for one of them.
TEST_F(FeedbackTest, BehindTheMainThreadEachControlEndsAsTheWholeStreamWouldLeaveIt) {
  ResetSurface();
  OscKey(2, 10, Type::Fader, u"/fader"_s);    // fader 3 of unit 2
  OscKey(3, 17, Type::Display, u"/track"_s);  // display 2's track number and
  OscKey(3, 1, Type::Display, u"/track"_s);   // its top line
  OscKey(3, 21, Type::RGB, u"/rgb"_s);        // strip 2's colour, LED 21
  OscKey(3, 72, Type::VUMeter, u"/vu"_s);     // display 1's right meter
  const auto before = engine->ReceivedOSC().Now();
  ReceiveOSCLater(u"/fader"_s, {A::Float(0.25f)});
  ReceiveOSCLater(u"/track"_s, {A::Int32(5)});
  ReceiveOSCLater(u"/rgb"_s, {A::Float(0), A::Float(0.5f), A::Float(1)});
  ReceiveOSCLater(u"/vu"_s, {A::Float(0.5f)});
  ReceiveOSCLater(u"/fader"_s, {A::Float(0.5f)});          // takes 0.25's place
  ReceiveOSCLater(u"/track"_s, {A::Float(7)});             // "7.0": a line, no track number
  ReceiveOSCLater(u"/rgb"_s, {A::Float(0), A::Float(2)});  // no colour
  ReceiveOSCLater(u"/fader"_s, {A::Double(kNaN)});         // moves no fader
  ReceiveOSCLater(u"/vu"_s, {A::String(u"x"_s)});          // a string reads as 0
  ReceiveOSCLater(u"/silent"_s, {});                       // shows nothing: nothing waits
  const auto waiting = engine->ReceivedOSC().Now();
  EXPECT_EQ(waiting.keys, 7u);
  EXPECT_EQ(waiting.replaced - before.replaced, 2u);
  EXPECT_EQ(Unit(2)->Fader3Position(), 0) << "nothing is applied before the main thread's turn";

  DrainEvents();
  EXPECT_EQ(Unit(2)->Fader3Position(), 2047);
  EXPECT_EQ(Unit(3)->Displays().at(1)->TrackNo(), 5);
  EXPECT_EQ(Unit(3)->Displays().at(1)->TextLineTop(), u"7.0"_s);
  EXPECT_EQ(Surface().RgbLed(4, 21), (std::array<std::uint8_t, 3>{0, 127, 255}));
  EXPECT_EQ(Unit(3)->Displays().at(0)->VUMeterRight(), 0);
  EXPECT_EQ(engine->ReceivedOSC().Now().keys, 0u);
}

TEST_F(FeedbackTest, KnobFeedbackOfALayerShowsOnlyWhileTheTableShowsIt) {
  const auto eq = OscKey(2, 146, Type::Knob, u"/click"_s, Layer::EQ);  // LED 194
  const auto plain = OscKey(2, 146, Type::Knob, u"/click"_s);
  ASSERT_NE(eq->IDLed, 0);
  ReceiveOSC(u"/click"_s, {A::Int32(1)});
  EXPECT_EQ(Surface().MidiEventCount(2), 1) << "only the layer-None key";
  engine->currentlyDisplayedLayer = Layer::EQ;
  ReceiveOSC(u"/click"_s, {A::Int32(1)});
  EXPECT_EQ(Surface().MidiEventCount(2), 3);
  plain->IDLed = 0;  // a knob without an LED number shows nothing
  ReceiveOSC(u"/click"_s, {A::Int32(0)});
  EXPECT_EQ(Surface().MidiEventCount(2), 4);
  EXPECT_EQ(Surface().KeyLed(2, eq->IDLed), false);
}

TEST_F(FeedbackTest, GatesAndRefusalsLeaveTheSurfaceAlone) {
  const auto fader = OscKey(2, 10, Type::Fader, u"/f"_s);
  SetIsPontrelActive(false);
  ReceiveOSC(u"/f"_s, {A::Float(0.5f)});
  SetIsPontrelActive(true);
  ReceiveOSC(u"/f"_s, {});
  fader->SetAcceptsFeedback(false);
  ReceiveOSC(u"/f"_s, {A::Float(0.5f)});
  fader->SetAcceptsFeedback(true);
  Presets::SetCurrentPreset(nullptr);
  ReceiveOSC(u"/f"_s, {A::Float(0.5f)});
  Presets::SetCurrentPreset(preset);
  ReportMode(1);
  ReceiveOSC(u"/f"_s, {A::Float(0.5f)});
  EXPECT_EQ(Surface().MidiEventCount(), 0);
  EXPECT_EQ(Unit(2)->Fader3Position(), 0);
}

TEST_F(FeedbackTest, MqttValuesScaleByTheKeysRange) {
  const auto fader = MqttKey(2, 10, Type::Fader, u"f"_s);
  fader->ValueMax = 10;
  const auto encoder = MqttKey(2, 22, Type::Encoder, u"e"_s);
  encoder->ValueMin = 2;
  encoder->ValueMax = 4;
  const auto quarter = MqttKey(2, 23, Type::Encoder, u"q"_s);
  quarter->ValueMax = 4;
  // Ranges of width 0: a positive value is the whole share, 0 has none and moves nothing.
  const auto flat = MqttKey(2, 24, Type::Encoder, u"flat"_s);
  flat->ValueMin = flat->ValueMax = 2;
  const auto zero = MqttKey(2, 25, Type::Encoder, u"zero"_s);
  zero->ValueMax = 0;
  Unit(2)->Encoders()[5]->SetCurrentValue(0.5);

  const struct {
    const char* topic;
    QByteArray payload;
    KeyElementPontrelPtr key;
    double value;     // the key's CurrentValue afterwards
    int fader;        // fader 3 of unit 2
    int ring;         // the key's ring
    double position;  // of that ring
  } cases[] = {
      {"f", "5", fader, 5, 2047, -1, 0},
      {"f", "20", fader, 10, 4095, -1, 0},
      {"f", "0x1p1", fader, 2, 819, -1, 0},
      // Not one number filling the text, not finite, not UTF-8: nothing.
      {"f", " 5", fader, 2, 819, -1, 0},
      {"f", "5 ", fader, 2, 819, -1, 0},
      {"f", "nan", fader, 2, 819, -1, 0},
      {"f", "-inf", fader, 2, 819, -1, 0},
      {"f", "1e999", fader, 2, 819, -1, 0},
      {"f", "\xff", fader, 2, 819, -1, 0},
      // The share of the width, not of the distance from ValueMin: 3 / (4 - 2), clamped.
      {"e", "3", encoder, 3, 819, 2, 1},
      {"e", "1", encoder, 2, 819, 2, 1},
      {"q", "1", quarter, 1, 819, 3, 0.25},
      {"flat", "5", flat, 2, 819, 4, 1},
      {"zero", "0", zero, 0, 819, 5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.topic << " " << c.payload.toStdString());
    ReceiveMQTT(QString::fromLatin1(c.topic), c.payload);
    EXPECT_EQ(c.key->CurrentValue(), c.value);
    EXPECT_EQ(Unit(2)->Fader3Position(), c.fader);
    if (c.ring >= 0) {
      EXPECT_EQ(Ring(2, c.ring), c.position);
    }
  }
  EXPECT_EQ(Surface().FaderPosition(2, 2), 819);
}

TEST_F(FeedbackTest, MqttKnobsFollowTheirOnAndOffTextsAndRgbTakesBytes) {
  const auto knob = MqttKey(1, 8, Type::Knob, u"k"_s);
  knob->ValueOnValue = u"on"_s;
  knob->ValueOffValue = u"off"_s;
  ReceiveMQTT(u"k"_s, "ON");
  EXPECT_FALSE(Surface().KeyLed(1, 172).has_value());
  ReceiveMQTT(u"k"_s, "on");
  EXPECT_EQ(knob->CurrentValue(), 1);
  EXPECT_EQ(Surface().KeyLed(1, 172), true);
  ReceiveMQTT(u"k"_s, "off");
  EXPECT_EQ(knob->CurrentValue(), 0);
  EXPECT_EQ(Surface().KeyLed(1, 172), false);

  // Strip 5's colour goes to strip 5's LED, and to no other.
  MqttKey(0, 24, Type::RGB, u"c"_s);
  ReceiveMQTT(u"c"_s, QByteArray("\x10\x20\x30", 3));
  EXPECT_EQ(Surface().RgbLed(1, 24), (std::array<std::uint8_t, 3>{16, 32, 48}));
  ReceiveMQTT(u"c"_s, QByteArray("\x01\x02\x03\x04", 4));
  EXPECT_EQ(Surface().RgbLed(1, 24), (std::array<std::uint8_t, 3>{2, 3, 4}));
  ReceiveMQTT(u"c"_s, QByteArray("\xff\x00\x00", 3));  // not UTF-8
  ReceiveMQTT(u"c"_s, QByteArray("\x01\x02", 2));
  EXPECT_EQ(Surface().RgbLed(1, 24), (std::array<std::uint8_t, 3>{2, 3, 4}));
  EXPECT_FALSE(Surface().RgbLed(1, 0).has_value());
}

TEST_F(FeedbackTest, ValuesAreIgnoredForThreeSecondsAfterTheKeyPublished) {
  const auto encoder = MqttKey(2, 22, Type::Encoder, u"e"_s);
  encoder->IgnoreNewValuesWhileTouching = true;
  encoder->ReceiveDeadTime = clock.SteadyNow() - 1s;
  ReceiveMQTT(u"e"_s, "0.5");
  EXPECT_EQ(Ring(2, 2), 0);
  encoder->ReceiveDeadTime = clock.SteadyNow() - 3s;
  ReceiveMQTT(u"e"_s, "0.5");
  EXPECT_EQ(Ring(2, 2), 0.5);

  // The wall clock set back an hour (a time synchronisation step) does not stretch the pause.
  encoder->ReceiveDeadTime = clock.SteadyNow();
  clock.Set(clock.Now() - 1h);
  clock.Advance(3s);
  ReceiveMQTT(u"e"_s, "0.25");
  EXPECT_EQ(Ring(2, 2), 0.25);
}

TEST_F(FeedbackTest, RingsAreSetOrMovedAndTheirTwinsFollow) {
  const auto ring = OscKey(2, 22, Type::Encoder, u"/Track/PAN"_s);
  const auto twin = OscKey(5, 27, Type::Encoder, u"/Track/PAN"_s);
  const auto pressed = OscKey(2, 34, Type::Encoder, u"/p"_s);
  const auto transport = OscKey(kTransport, 3, Type::Encoder, u"/vol"_s);

  EXPECT_DOUBLE_EQ(engine->SetElementValue(*ring, true, 0.95), 0.95);
  EXPECT_TRUE(Unit(2)->Encoders()[2]->LEDRingModeOverwriteIsPan());
  EXPECT_EQ(Surface().RingValue(2, 2, 22), 120) << "a pan ring goes out on channel 2";
  EXPECT_DOUBLE_EQ(engine->SetElementValue(*ring, false, 0.1), 1.0);
  ring->SetOSCPath(u"/track/vol"_s);
  engine->SetElementValue(*ring, true, 0.5);
  EXPECT_FALSE(Unit(2)->Encoders()[2]->LEDRingModeOverwriteIsPan());

  // Without a ring the value comes back as it went in.
  EXPECT_DOUBLE_EQ(engine->SetElementValue(*Key(2, 7, Type::Knob), false, 0.1), 0.1);
  EXPECT_DOUBLE_EQ(engine->SetElementValue(*pressed, true, 0.25), 0.25);
  EXPECT_EQ(Unit(2)->Encoders()[10]->CurrentValue(), 0.25) << "pressed rings sit at 8 to 15";

  // The transport ring is found by its number, not by its place behind the list's header.
  engine->SetElementValue(*transport, true, 0.5);
  EXPECT_EQ(Surface().RingValue(0, 0, 3), 63);

  ring->SetOSCPath(u"/Track/PAN"_s);
  engine->SetElementValue(*ring, true, 0.2);
  EXPECT_DOUBLE_EQ(engine->MirrorValueToTwins(ring, false, 0.3), 0.5);
  EXPECT_DOUBLE_EQ(Ring(5, 7), 0.3);
  EXPECT_EQ(Surface().RingValue(5, 2, 27), 38);
}

}  // namespace
