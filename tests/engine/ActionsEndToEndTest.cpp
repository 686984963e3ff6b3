// The engine end to end: the simulated Orvane in Pontrel mode behind the real HID thread, liblo's
// oscdump and oscsend as the OSC peer, and a mosquitto broker with its command-line clients,
// all on loopback and started and ended by the tests.

#include "ChildProcess.h"
#include "ConnectInPontrelMode.h"
#include "FirmwareModel.h"
#include "IsPontrelActive.h"
#include "LedRingElement.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "OSC.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "RecordingMediaKeyPoster.h"
#include "SimTalvexFixture.h"
#include "StaticState.h"
#include "TalvexF.h"
#include "UdpPeer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Layer = EncoderAssignmentMode;
using Mode = KeyElementOperatingMode;
using Type = KeyElementType;

// The current preset's keys, as the broker subscription reads them.
class PresetKeys : public MQTTKeySource {
 public:
  // No current preset gives nullopt, which differs from a preset without keys: that gives an empty
  // vector.
  std::optional<std::vector<Key>> CurrentPresetKeys() const override {
    const auto preset = Presets::CurrentPreset();
    if (!preset) return std::nullopt;
    std::vector<Key> keys;
    for (const auto& k : preset->Keys)
      keys.push_back({k->OperatingMode(), k->MQTTTopic(), k->MQTTTopicReceive()});
    return keys;
  }
};

class ActionsEndToEndTest : public SimTalvexFixture {
 protected:
  // The base fixture comes first because it supplies the simulated unit and the device that the
  // connection needs. The engine gets plain pointers to members of this fixture, so each of them
  // has to outlive it.
  void SetUp() override {
    SimTalvexFixture::SetUp();
    firmware = ConnectInPontrelMode(*sim, *device);
    // A fatal assertion inside a helper only returns from that helper. This check stops the set-up
    // here if connecting has already recorded a failure.
    ASSERT_FALSE(HasFailure());

    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
    engine = std::make_unique<PontrelEngine>(device.get());
    engine->SetOSC(&osc);
    engine->SetMQTT(&mqtt);
    engine->SetMediaKeyPoster(&poster);
    engine->AddDeviceObservers();
    engine->AddFeedbackObservers();
  }
  // The engine goes first, since it was given pointers to osc, mqtt, poster and the device. Then
  // the process-wide OSC, MQTT and other static state is cleared, so that the next test doesn't
  // inherit a running or connected flag. The base fixture ends last.
  void TearDown() override {
    engine.reset();
    OSC::ClearRunning();
    mqtt.brokerConnection.reset();
    MQTT::ClearConnected();
    StaticState::Reset();
    SimTalvexFixture::TearDown();
  }

  // OSC out to an oscdump of the test's own, and in on a free port.
  void StartOsc() {
    const std::uint16_t dumpPort = UdpPeer::FreePort();
    oscdump = std::make_unique<ChildProcess>(u"oscdump"_s,
                                             QStringList{u"-L"_s, QString::number(dumpPort)});
    ASSERT_TRUE(oscdump->IsStarted());
    // A trial bind that fails means oscdump now holds the port. Each trial peer is a temporary and
    // lets go of the port before the next try. Without the wait, datagrams sent early would be
    // lost, as UDP doesn't repeat them.
    ASSERT_TRUE(WaitFor([&] { return !UdpPeer(false, dumpPort).IsBound(); }));
    ASSERT_TRUE(osc.StartSender(dumpPort, u"127.0.0.1"_s));
    receivePort = UdpPeer::FreePort();
    ASSERT_TRUE(osc.StartListener(receivePort));
    // The listener has to be bound before a test sends to it, for the same reason as above. The
    // null check covers the time before a listener exists.
    ASSERT_TRUE(
        WaitFor([&] { return osc.OSCListener && osc.OSCListener->BoundPort() == receivePort; }));
    OSC::SetRunning(true);
  }

  // Connected to a broker of the test's own, subscribed to the keys' topics.
  void StartMqtt() {
    ASSERT_TRUE(broker.Start());
    MQTT::IP = u"127.0.0.1"_s;
    MQTT::Port = broker.Port();
    MQTT::User.clear();
    MQTT::Password.clear();
    // The key source must be set, and the keys' topics assigned, before connecting, because the
    // subscription is made from them. Tests therefore call Assign before StartMqtt.
    mqtt.SetKeySource(&keys);
    // The optional tells "not answered yet" from "refused": the first wait ends on either answer,
    // and the assertion after it demands success.
    std::optional<bool> connected;
    mqtt.StartMQTT([&](bool c) { connected = c; });
    ASSERT_TRUE(WaitFor([&] { return connected.has_value(); }, 10s));
    ASSERT_TRUE(*connected);
  }

  // oscdump's lines without their time tags.
  QStringList OscDumped(int n) {
    // Cuts each line at its first space, so that "<tag> /play i 1" becomes "/play i 1". If fewer
    // than n lines arrive, the caller's comparison shows which ones did.
    QStringList out;
    for (const QString& line : oscdump->WaitForLines(n))
      out << line.section(u' ', 1);
    return out;
  }

  QStringList BrokerArgs() const {
    return {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port())};
  }
  // A subscriber to every topic, ready once it has seen a probe publication.
  std::unique_ptr<ChildProcess> Subscribe() {
    auto sub = std::make_unique<ChildProcess>(
        u"mosquitto_sub"_s, BrokerArgs() + QStringList{u"-t"_s, u"#"_s, u"-F"_s, u"%t %p"_s});
    // A probe isn't retained, so one published before the subscription took hold is never seen.
    // Each round therefore publishes a new one and gives it 200 ms to show up. Several probes can
    // end up in the output, which is why AfterProbe starts from the last.
    EXPECT_TRUE(WaitFor(
        [&] {
          ChildProcess::Run(u"mosquitto_pub"_s,
                            BrokerArgs() + QStringList{u"-t"_s, u"probe"_s, u"-m"_s, u"x"_s});
          return !sub->WaitForLines(1, 200ms).isEmpty();
        },
        10s));
    return sub;
  }
  // The first n publications the subscriber saw after its last probe.
  static QStringList AfterProbe(ChildProcess& sub, int n) {
    // With no probe in the output lastIndexOf gives -1, and the list is taken from 0, that is,
    // whole. The wait's result is not checked: on a timeout the shorter list goes back and fails
    // the caller's comparison with its contents shown.
    QStringList after;
    WaitFor([&] {
      const QStringList lines = sub.Lines();
      after = lines.mid(lines.lastIndexOf(u"probe x"_s) + 1);
      return after.size() >= n;
    });
    return after.mid(0, n);
  }
  // Publishes retained, so the value also reaches a client that subscribes later. Callers take a
  // result of 0 as success.
  int Publish(const QString& topic, const QString& payload) {
    return ChildProcess::Run(u"mosquitto_pub"_s,
                             BrokerArgs() + QStringList{u"-r"_s, u"-t"_s, topic, u"-m"_s, payload});
  }
  // The message is an address, its type tags and one text per tag, as in "/rgb", "fff", "0",
  // "0.5", "1". StartOsc must have run, as it sets receivePort.
  int OscSend(const QStringList& message) {
    return ChildProcess::Run(u"oscsend"_s,
                             QStringList{u"127.0.0.1"_s, QString::number(receivePort)} + message);
  }

  // A negative ext selects the transport keys, other values index the extension lists. Only
  // base-layer elements match, since ID and type alone also occur on other layers. A miss records
  // a failure and returns a fresh element, so that callers can go on dereferencing the result.
  KeyElementPontrelPtr Key(int ext, int id, Type type) const {
    const KeyElementList& list = ext < 0 ? preset->KeysTransport : preset->KeysExtensions.at(ext);
    for (const auto& e : list) {
      if (e->ID == id && e->ElementType == type && e->EncoderAssignmentModeProp == Layer::None) {
        return e;
      }
    }
    ADD_FAILURE() << "no element " << ext << "/" << id;
    return std::make_shared<KeyElementPontrel>();
  }
  // The target is an OSC address in OSC mode and an MQTT publish topic in any other mode. The key
  // is returned so that a test can set its limits and texts in the same statement.
  KeyElementPontrelPtr Assign(int ext, int id, Type type, Mode mode, const QString& target) {
    auto key = Key(ext, id, type);
    key->SetOperatingMode(mode);
    if (mode == Mode::OSC) {
      key->SetOSCPath(target);
    } else {
      key->SetMQTTTopic(target);
    }
    return key;
  }
  const SurfaceState& Surface() const { return firmware->Surface(); }

  std::shared_ptr<FirmwareModel> firmware;
  PresetElementPontrelPtr preset;
  MosquittoBroker broker;
  PresetKeys keys;
  OSC osc;
  MQTT mqtt;
  RecordingMediaKeyPoster poster;
  std::unique_ptr<ChildProcess> oscdump;
  std::uint16_t receivePort = 0;
  // Declared last, so that it is also destroyed first if TearDown hasn't already reset it.
  std::unique_ptr<PontrelEngine> engine;
};

TEST_F(ActionsEndToEndTest, SurfaceControlsReachAnOscPeer) {
  ASSERT_NO_FATAL_FAILURE(StartOsc());
  Assign(-1, 76, Type::Knob, Mode::OSC, u"/play"_s)->ValueOnValue = u"1"_s;
  Assign(2, 22, Type::Encoder, Mode::OSC, u"/pan"_s);
  Assign(1, 8, Type::Fader, Mode::OSC, u"/fader"_s)->ValueMax = 10;

  FirmwareModel::SendMidi(*sim, 0, 0x90, 76, 2);     // Play pressed
  FirmwareModel::SendMidi(*sim, 0, 0x90, 76, 0);     // and released: nothing to send
  FirmwareModel::SendMidi(*sim, 2, 0xB0, 22, 3);     // unit 2, encoder 3, three right
  FirmwareModel::SendMidi(*sim, 1, 0xE0, 127, 127);  // unit 1, fader 1 at the top
  // Three encoder steps of 0.01 from 0 give 0.03, and the fader's full travel times its ValueMax
  // of 10 gives 10. A message for the release would show up as an extra line between these.
  EXPECT_EQ(OscDumped(3),
            (QStringList{u"/play i 1"_s, u"/pan f 0.030000"_s, u"/fader f 10.000000"_s}));
}

TEST_F(ActionsEndToEndTest, SurfaceControlsPublishToTheBroker) {
  const auto encoder = Assign(2, 22, Type::Encoder, Mode::MQTT, u"enc/3"_s);
  encoder->ValueMax = 100;
  encoder->ValueResolution = 1;
  Assign(1, 8, Type::Fader, Mode::MQTT, u"fader/1"_s);
  const auto play = Assign(-1, 76, Type::Knob, Mode::MQTT, u"play"_s);
  play->ValueOnValue = u"on"_s;
  play->ValueOffValue = u"off"_s;
  ASSERT_NO_FATAL_FAILURE(StartMqtt());
  // Starts the ring in the middle: three steps right make 0.53, which the range of 100 and the
  // resolution of 1 turn into the 53.0 expected below.
  engine->SetElementValue(*encoder, true, 0.5);
  const auto sub = Subscribe();

  FirmwareModel::SendMidi(*sim, 2, 0xB0, 22, 3);
  // The same fader position twice publishes once.
  FirmwareModel::SendMidi(*sim, 1, 0xE0, 127, 127);
  FirmwareModel::SendMidi(*sim, 1, 0xE0, 127, 127);
  // The two data bytes make 64 * 128 + 0 = 8192, which is fader position 2048 of 4095. The
  // quotient 0.500122 is cut to the default resolution, hence 0.50012.
  FirmwareModel::SendMidi(*sim, 1, 0xE0, 0, 64);
  EXPECT_EQ(AfterProbe(*sub, 3),
            (QStringList{u"enc/3 53.0"_s, u"fader/1 1.0"_s, u"fader/1 0.50012"_s}));

  // Published retained: a subscriber that comes later gets the value.
  ChildProcess late(u"mosquitto_sub"_s,
                    BrokerArgs() + QStringList{u"-t"_s, u"enc/3"_s, u"-F"_s, u"%t %p r=%r"_s});
  EXPECT_EQ(late.WaitForLines(1), QStringList{u"enc/3 53.0 r=1"_s});

  // A key alternates between its texts as the broker sends its value back to the surface.
  FirmwareModel::SendMidi(*sim, 0, 0x90, 76, 2);
  // The lit LED shows that "on" has come back from the broker. The second press must wait for it,
  // because the key picks its next text by the value it received.
  ASSERT_TRUE(WaitFor([&] { return Surface().KeyLed(0, 100) == true; }));
  EXPECT_EQ(play->CurrentValue(), 1);
  FirmwareModel::SendMidi(*sim, 0, 0x90, 76, 2);
  ASSERT_TRUE(WaitFor([&] { return Surface().KeyLed(0, 100) == false; }));
  // The first three publications were checked above, so only the fourth and fifth are compared.
  EXPECT_EQ(AfterProbe(*sub, 5).mid(3), (QStringList{u"play on"_s, u"play off"_s}));
}

TEST_F(ActionsEndToEndTest, ModeKeysSwitchLayersAndLightTheirLeds) {
  for (int note : {64, 69, 74, 79})
    Key(-1, note, Type::Knob)->SetOperatingMode(Mode::Virtual);
  FirmwareModel::SendMidi(*sim, 0, 0x90, 69, 2);
  // The key press travels through the HID thread, so the LED is awaited before the layer is read.
  ASSERT_TRUE(WaitFor([&] { return Surface().KeyLed(0, 114) == true; }));
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::EQ);
  // KeyLed is optional, so comparing it with false also demands that the LED was written: one
  // never touched would fail here.
  for (int led : {113, 115, 116})
    EXPECT_EQ(Surface().KeyLed(0, led), false) << led;
  FirmwareModel::SendMidi(*sim, 0, 0x90, 69, 2);
  ASSERT_TRUE(WaitFor([&] { return Surface().KeyLed(0, 114) == false; }));
  EXPECT_EQ(device->currentEncoderAssignmentMode(), Layer::None);
}

TEST_F(ActionsEndToEndTest, NetworkValuesMoveTheSurface) {
  device->ResetDevice();  // the fader units' displays
  Assign(2, 10, Type::Fader, Mode::OSC, u"/fader"_s);
  Assign(2, 22, Type::Encoder, Mode::OSC, u"/ring"_s);
  Assign(1, 0, Type::Display, Mode::OSC, u"/name"_s);
  Assign(1, 64, Type::VUMeter, Mode::OSC, u"/vu"_s);
  Assign(3, 21, Type::RGB, Mode::OSC, u"/rgb"_s);
  Assign(4, 8, Type::Fader, Mode::MQTT, u"mq/fader"_s);
  Assign(4, 20, Type::Encoder, Mode::MQTT, u"mq/ring"_s);
  Assign(5, 24, Type::RGB, Mode::MQTT, u"mq/rgb"_s);
  ASSERT_NO_FATAL_FAILURE(StartOsc());
  // Comes after the assignments, so that the subscription includes the three mq topics.
  ASSERT_NO_FATAL_FAILURE(StartMqtt());

  for (const QStringList& message : {QStringList{u"/fader"_s, u"f"_s, u"0.5"_s},
                                     {u"/ring"_s, u"f"_s, u"0.25"_s},
                                     {u"/name"_s, u"s"_s, u"Vox"_s},
                                     {u"/vu"_s, u"f"_s, u"0.5"_s},
                                     {u"/rgb"_s, u"fff"_s, u"0"_s, u"0.5"_s, u"1"_s}}) {
    ASSERT_EQ(OscSend(message), 0);
  }
  ASSERT_EQ(Publish(u"mq/fader"_s, u"0.5"_s), 0);
  ASSERT_EQ(Publish(u"mq/ring"_s, u"0.75"_s), 0);
  ASSERT_EQ(Publish(u"mq/rgb"_s, u"ABC"_s), 0);

  // 0.5 * 4095 = 2047.5 is cut, not rounded. Rings work the same way on a scale of 127: 0.25 gives
  // 31.75 and so 31, and 0.75 gives 95.25 and so 95.
  EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(2, 2) == 2047; }));
  EXPECT_TRUE(WaitFor([&] { return Surface().RingValue(2, 1, 22) == 31; }));
  // Text and RgbLed take a first index one above the assigned extension: extension 1's display is
  // read at 2, extension 3's colour at 4 and extension 5's at 6. The fader, ring and VU checks use
  // the extension number itself.
  EXPECT_TRUE(WaitFor([&] { return Surface().Text(2, 0, SurfaceState::kLineTop) == u"Vox"_s; }));
  EXPECT_TRUE(WaitFor([&] { return Surface().VuLevel(1, 0, 0) == 32; }));
  // Each RGB encoder's colour lands on its own LED: strip 2's is 21, strip 5's 24.
  using Rgb = std::array<std::uint8_t, 3>;
  EXPECT_TRUE(WaitFor([&] { return Surface().RgbLed(4, 21) == Rgb{0, 127, 255}; }));
  EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(4, 0) == 2047; }));
  EXPECT_TRUE(WaitFor([&] { return Surface().RingValue(4, 1, 20) == 95; }));
  // An MQTT colour is three raw bytes, and the letters A, B and C are 65, 66 and 67.
  EXPECT_TRUE(WaitFor([&] { return Surface().RgbLed(6, 24) == Rgb{65, 66, 67}; }));

  // A payload above 64 KiB drives nothing, though its digits would read as 0.25. The next
  // publication on the one subscription arrives after it.
  ASSERT_EQ(Publish(u"mq/fader"_s, QString(MQTTMessage::kMaxPayload, u'0') + u".25"_s), 0);
  ASSERT_EQ(Publish(u"mq/ring"_s, u"0.25"_s), 0);
  EXPECT_TRUE(WaitFor([&] { return Surface().RingValue(4, 1, 20) == 31; }));
  // Had the long payload been read as 0.25, the fader would stand at 1023. No wait is needed, as
  // the ring has already shown the later message.
  EXPECT_EQ(Surface().FaderPosition(4, 0), 2047);
}

}  // namespace
