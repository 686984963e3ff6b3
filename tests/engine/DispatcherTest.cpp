// The control-event dispatcher: gates, look-up and decoding, called as the device's event
// handler.

#include "DeviceEvents.h"
#include "IsPontrelActive.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "Presets.h"
#include "RecordingEngine.h"
#include "StaticState.h"
#include "UserInfoKeys.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Layer = EncoderAssignmentMode;
using Type = KeyElementType;
using Action = RecordingEngine::Action;

constexpr auto noteOn = MidiMessageType::noteOn;
constexpr auto noteOff = MidiMessageType::noteOff;
constexpr auto controller = MidiMessageType::controller;
constexpr auto pitchBend = MidiMessageType::pitchBend;

// Each int is narrowed to one byte, so a value above 127 keeps its bit pattern even where char is
// signed.
QByteArray Frame(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}

// Runs the dispatcher synchronously: the tests call the engine's handler directly and read what
// RecordingEngine noted in calls. SetUp opens the gates (Pontrel mode on the device, a current
// preset, the active flag), so a test that expects no call has to close one or send a message that
// matches nothing.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIsPontrelHost(true);
    device = std::make_unique<Orvane>(false);
    // The surface's preset-options reply: Pontrel mode.
    device->ProcessIncomingReport(Frame({5, 0x2A, 0x22, 0x42, 3}));
    DrainEvents();
    ASSERT_TRUE(device->IsInPontrelMode());
    engine = std::make_unique<RecordingEngine>(device.get());
    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
    SetIsPontrelActive(true);
  }
  // The engine goes before the device whose raw pointer it was given. The last drain runs what is
  // still queued before the host flag is cleared.
  void TearDown() override {
    StaticState::Reset();
    engine.reset();
    device.reset();
    DrainEvents();
    SetIsPontrelHost(false);
  }

  // Delivers one event without the notification center, so calls can be read as soon as this
  // returns. Note the order of arguments: cable comes second here but last in the MidiMessage
  // constructor.
  void Dispatch(MidiMessageType type, int cable, int channel, int data1, int data2) {
    auto m = std::make_shared<MidiMessage>(channel, data1, data2, type, true, cable);
    engine->currentDevice_MidiMessageReceived(
        {DeviceEvents::EventKeyMidiMessageReceived, {{UserInfoKeys::Msg, QVariant::fromValue(m)}}});
  }

  std::unique_ptr<Orvane> device;
  std::unique_ptr<RecordingEngine> engine;
  PresetElementPontrelPtr preset;
};

// What the recorded call must show. Extension 0 does not tell the transport list from fader unit
// 0, since the elements of both carry it.
struct Found {
  Action action;
  int extension, id;
  Type type;
  Layer layer;
  int value;
};

// One message and its outcome. The layer in shown is set on the device before the message is sent,
// and an empty found means that no action may be recorded.
struct Case {
  const char* what;
  MidiMessageType type;
  int cable, channel, data1, data2;
  Layer shown;
  std::optional<Found> found;
};

constexpr auto N = Layer::None;

// Rows do not depend on each other, as the loop sets the layer and clears the calls for each.
// Worked fader row: channel 7 with bytes 1 and 64 gives ID 7 + 8 = 15 and value 1 + 128 x 64 =
// 8193. At the edges, 0 and 128 give 16384, one above the top, and two bytes of -1 give -129,
// below the lowest accepted -3. Note 276 is 256 + 20, so cutting it to a byte would wrongly hit
// key 20.
const Case kCases[] = {
    // Keys: a press is velocity 2, anything else a release.
    {"stop pressed", noteOn, 0, 0, 71, 2, N, Found{Action::Key, 0, 71, Type::Knob, N, 1}},
    {"stop released 0", noteOn, 0, 0, 71, 0, N, Found{Action::Key, 0, 71, Type::Knob, N, 0}},
    {"stop released 1", noteOn, 0, 0, 71, 1, N, Found{Action::Key, 0, 71, Type::Knob, N, 0}},
    {"stop released 127", noteOn, 0, 0, 71, 127, N, Found{Action::Key, 0, 71, Type::Knob, N, 0}},
    {"stop on layer EQ, second pass", noteOn, 0, 0, 71, 2, Layer::EQ,
     Found{Action::Key, 0, 71, Type::Knob, N, 1}},
    {"cable 0 key of fader unit 0", noteOn, 0, 0, 24, 2, N,
     Found{Action::Key, 0, 24, Type::Knob, N, 1}},
    {"fader touch on layer FX", noteOn, 4, 0, 50, 2, Layer::FX,
     Found{Action::Key, 4, 50, Type::Knob, N, 1}},
    {"click on the shown layer", noteOn, 2, 0, 146, 2, Layer::Send,
     Found{Action::Key, 2, 146, Type::Knob, Layer::Send, 1}},
    {"click on layer None", noteOn, 2, 0, 146, 2, N, Found{Action::Key, 2, 146, Type::Knob, N, 1}},
    {"list index is the cable", noteOn, 7, 0, 20, 2, N,
     Found{Action::Key, 7, 20, Type::Knob, N, 1}},
    {"note above 255 is not its low byte", noteOn, 7, 0, 276, 2, N, std::nullopt},
    {"note of no key", noteOn, 1, 0, 127, 2, N, std::nullopt},
    {"VU meter number is no key", noteOn, 1, 0, 64, 2, N, std::nullopt},
    {"cable 8", noteOn, 8, 0, 24, 2, N, std::nullopt},
    {"cable -1", noteOn, -1, 0, 24, 2, N, std::nullopt},
    {"note off", noteOff, 0, 0, 71, 2, N, std::nullopt},
    {"system exclusive", MidiMessageType::sysEx, 0, 0, 71, 2, N, std::nullopt},
    {"channel pressure", MidiMessageType::channelPreasure, 0, 0, 71, 2, N, std::nullopt},

    // Encoders: 1..63 right, 64 + k k steps left, 0 and 64 no step.
    {"volume on any layer", controller, 0, 0, 3, 1, Layer::EQ,
     Found{Action::Encoder, 0, 3, Type::Encoder, N, 1}},
    {"volume pressed, one left", controller, 0, 0, 4, 65, Layer::Pan,
     Found{Action::Encoder, 0, 4, Type::Encoder, N, -1}},
    {"unit 0 encoder on the shown layer", controller, 0, 0, 20, 63, Layer::Pan,
     Found{Action::Encoder, 0, 20, Type::Encoder, Layer::Pan, 63}},
    {"unit 3 pressed encoder, 63 left", controller, 3, 0, 39, 127, Layer::FX,
     Found{Action::Encoder, 3, 39, Type::Encoder, Layer::FX, -63}},
    {"64 is no step", controller, 5, 0, 20, 64, N,
     Found{Action::Encoder, 5, 20, Type::Encoder, N, 0}},
    {"0 is no step", controller, 5, 0, 27, 0, N,
     Found{Action::Encoder, 5, 27, Type::Encoder, N, 0}},
    {"the expression pedal never fires", controller, 0, 0, 7, 1, N, std::nullopt},
    {"volume number on another cable", controller, 1, 0, 3, 1, N, std::nullopt},
    {"controller of no encoder", controller, 1, 0, 60, 1, N, std::nullopt},

    // Faders: Data1 + 128 x Data2, fader n is ID n + 8 of the cable's list.
    {"fader top", pitchBend, 0, 0, 127, 127, Layer::EQ,
     Found{Action::Fader, 0, 8, Type::Fader, N, 16383}},
    {"fader 1 of unit 2", pitchBend, 2, 0, 0, 0, N, Found{Action::Fader, 2, 8, Type::Fader, N, 0}},
    {"fader 8 of unit 6", pitchBend, 6, 7, 1, 64, N,
     Found{Action::Fader, 6, 15, Type::Fader, N, 8193}},
    {"lowest accepted value", pitchBend, 1, 0, -3, 0, N,
     Found{Action::Fader, 1, 8, Type::Fader, N, -3}},
    {"below the range", pitchBend, 1, 0, -4, 0, N, std::nullopt},
    {"unset bytes", pitchBend, 1, 0, -1, -1, N, std::nullopt},
    {"above the range", pitchBend, 1, 0, 0, 128, N, std::nullopt},
    {"no overflow", pitchBend, 1, 0, 0, 2147483647, N, std::nullopt},
    {"channel 8", pitchBend, 1, 8, 0, 0, N, std::nullopt},
    {"channel -1", pitchBend, 1, -1, 0, 0, N, std::nullopt},
};

TEST_F(DispatcherTest, FindsTheElementAndDecodesTheMessage) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    engine->calls.clear();
    // The layer must be in place before the dispatch, because it decides which of several elements
    // with the same number is found.
    device->SetcurrentEncoderAssignmentMode(c.shown);
    Dispatch(c.type, c.cable, c.channel, c.data1, c.data2);
    if (!c.found) {
      EXPECT_TRUE(engine->calls.empty());
      continue;
    }
    // Fatal, since calls[0] is read next; a failure here also leaves the remaining rows unrun.
    ASSERT_EQ(engine->calls.size(), 1u);
    const auto& call = engine->calls[0];
    const auto& f = *c.found;
    EXPECT_EQ(call.action, f.action);
    EXPECT_EQ(call.element->IDExtension, f.extension);
    EXPECT_EQ(call.element->ID, f.id);
    EXPECT_EQ(call.element->ElementType, f.type);
    EXPECT_EQ(call.element->EncoderAssignmentModeProp, f.layer);
    EXPECT_EQ(call.value, f.value);
    // The element handed on is the preset's own object.
    const auto& list = f.extension == 0 && (f.id == 71 || f.id == 3 || f.id == 4)
                           ? preset->KeysTransport
                           : preset->KeysExtensions[static_cast<std::size_t>(f.extension)];
    // The pointers are compared, so a copy with equal fields would fail. Keys 71, 3 and 4 of
    // extension 0 are sought in the transport list, while its other numbers, such as 24 or 20, are
    // sought in fader unit 0.
    EXPECT_NE(std::find(list.begin(), list.end(), call.element), list.end());
  }
}

// Takes the EQ element of click key 146 out of unit 2 and presses the key while EQ is shown. The
// element of layer None must answer, not one of another layer.
TEST_F(DispatcherTest, KeyMissingOnTheShownLayerFallsBackToLayerNone) {
  auto& unit = preset->KeysExtensions[2];
  // Number, type and layer are all compared because the same number occurs once per layer.
  const auto eqClick = std::find_if(unit.begin(), unit.end(), [](const KeyElementPontrelPtr& e) {
    return e->ID == 146 && e->ElementType == Type::Knob &&
           e->EncoderAssignmentModeProp == Layer::EQ;
  });
  // Erasing the end iterator would be undefined behaviour, so a missing element stops the test
  // here.
  ASSERT_NE(eqClick, unit.end());
  unit.erase(eqClick);
  device->SetcurrentEncoderAssignmentMode(Layer::EQ);
  Dispatch(noteOn, 2, 0, 146, 2);
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].element->EncoderAssignmentModeProp, Layer::None);

  // Encoders have no such fall-back.
  unit.erase(std::remove_if(unit.begin(), unit.end(),
                            [](const KeyElementPontrelPtr& e) {
                              return e->ID == 20 && e->ElementType == Type::Encoder &&
                                     e->EncoderAssignmentModeProp == Layer::EQ;
                            }),
             unit.end());
  // The key press above is still recorded and would hide the result of the encoder message.
  engine->calls.clear();
  Dispatch(controller, 2, 0, 20, 1);
  EXPECT_TRUE(engine->calls.empty());
}

// The dispatcher finds controls through an index of the preset; it follows the lists and the
// preset as they change between events.
TEST_F(DispatcherTest, FindsTheElementAfterItsListOrThePresetChanged) {
  // Presses a key and returns the element that was handed on. It gives nullptr for no call and
  // also for more than one, so a double delivery does not pass as a find.
  const auto found = [&](int cable, int note) -> KeyElementPontrelPtr {
    engine->calls.clear();
    Dispatch(noteOn, cable, 0, note, 2);
    return engine->calls.size() == 1 ? engine->calls[0].element : nullptr;
  };
  auto& unit = preset->KeysExtensions[3];
  // This shared pointer keeps the element alive after it leaves the list, so the later comparisons
  // are with a live object.
  const auto catalogued = found(3, 20);
  ASSERT_NE(catalogued, nullptr);

  const auto added =
      KeyElementPontrel::Knob(3, 20, QStringLiteral("added"), QString(), false, false);
  // Two elements now answer to cable 3, note 20. The first in list order wins, so an index built
  // before the insertion would still return the old one.
  unit.insert(unit.begin(), added);
  EXPECT_EQ(found(3, 20), added) << "an element put before it is the first match";
  unit.erase(unit.begin());
  EXPECT_EQ(found(3, 20), catalogued) << "and gone again";
  unit.erase(std::find(unit.begin(), unit.end(), catalogued));
  EXPECT_EQ(found(3, 20), nullptr) << "a list that lost the element";

  auto other = std::make_shared<PresetElementPontrel>();
  // The new preset has elements with the same numbers. Only membership in its own list, checked
  // below, tells a fresh look-up from one into the old preset.
  Presets::SetCurrentPreset(other);
  const auto inOther = found(3, 20);
  ASSERT_NE(inOther, nullptr);
  const auto& otherUnit = other->KeysExtensions[3];
  EXPECT_NE(std::find(otherUnit.begin(), otherUnit.end(), inOther), otherUnit.end());
  // The whole list is assigned anew instead of being edited, a change the index must notice as
  // well.
  other->KeysExtensions[3] = {};
  EXPECT_EQ(found(3, 20), nullptr) << "a list replaced by an empty one";
  EXPECT_NE(found(0, 71), nullptr) << "the other lists are still found";
}

// Closes one gate at a time and opens it again before the next, so that each count of 0 has a
// single cause.
TEST_F(DispatcherTest, EveryClosedGateStopsTheEvent) {
  // Sends a key, a volume step and a fader move, and returns how many were acted on: 3 with all
  // gates open. This covers the three kinds of control at each gate.
  auto pressStop = [&] {
    engine->calls.clear();
    Dispatch(noteOn, 0, 0, 71, 2);
    Dispatch(controller, 0, 0, 3, 1);
    Dispatch(pitchBend, 0, 0, 0, 64);
    return engine->calls.size();
  };
  // Without this count of 3 the zeros below would prove nothing.
  ASSERT_EQ(pressStop(), 3u);

  SetIsPontrelActive(false);
  EXPECT_EQ(pressStop(), 0u);
  SetIsPontrelActive(true);

  Presets::SetCurrentPreset(nullptr);
  EXPECT_EQ(pressStop(), 0u);
  Presets::SetCurrentPreset(preset);

  // The surface leaves Pontrel mode.
  device->ProcessIncomingReport(Frame({5, 0x2A, 0x22, 0x42, 1}));
  DrainEvents();
  EXPECT_EQ(pressStop(), 0u);
  device->ProcessIncomingReport(Frame({5, 0x2A, 0x22, 0x42, 3}));
  DrainEvents();
  // Back in Pontrel mode all three arrive again, so the zero before came from the mode and not
  // from a lasting loss of state.
  EXPECT_EQ(pressStop(), 3u);

  // An event without a message, or with something else under "Msg".
  engine->calls.clear();
  // The gates are open at this point, so the payload alone must stop both events. An int under the
  // key yields no message pointer, and the handler must not dereference one.
  engine->currentDevice_MidiMessageReceived({DeviceEvents::EventKeyMidiMessageReceived, {}});
  engine->currentDevice_MidiMessageReceived(
      {DeviceEvents::EventKeyMidiMessageReceived, {{UserInfoKeys::Msg, 5}}});
  EXPECT_TRUE(engine->calls.empty());
}

// SetUp has left a preset current and Pontrel active, so the null device is what stops this
// otherwise valid press of Play's neighbour, key 71.
TEST_F(DispatcherTest, EngineWithoutDeviceActsOnNothing) {
  RecordingEngine detached(nullptr);
  auto m = std::make_shared<MidiMessage>(0, 71, 2, noteOn, true, 0);
  detached.currentDevice_MidiMessageReceived(
      {DeviceEvents::EventKeyMidiMessageReceived, {{UserInfoKeys::Msg, QVariant::fromValue(m)}}});
  EXPECT_TRUE(detached.calls.empty());
}

// Checks the static look-up from click notes to encoders without dispatching anything. The numbers
// lie 124 apart: click 144 belongs to encoder 20 and click 151 to encoder 27.
TEST_F(DispatcherTest, ClickKeyFindsTheEncoderItTurns) {
  for (int note = 144; note <= 151; ++note) {
    const MidiMessage click(0, note, 2, noteOn, true, 4);
    const auto matches = PontrelEngine::EncoderKeysForClick(preset->KeysExtensions[4], click);
    // Fatal because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(matches.empty());
    EXPECT_EQ(matches.front()->ID, note - 124);
    EXPECT_EQ(matches.front()->ElementType, Type::Encoder);
    // One encoder per layer.
    EXPECT_EQ(matches.size(), 5u);
  }
}

TEST_F(DispatcherTest, ObservesTheDeviceEventUntilDestroyed) {
  auto& center = NotificationCenter::Default();
  // Counted before the engine registers, so observers from elsewhere do not disturb the comparison
  // after its destruction.
  const auto others = center.ObserverCount(DeviceEvents::EventKeyMidiMessageReceived);
  engine->AddDeviceObservers();
  auto m = std::make_shared<MidiMessage>(0, 76, 2, noteOn, true, 0);
  const QVariantMap info{{UserInfoKeys::Msg, QVariant::fromValue(m)}};
  // Posted on the main thread, the event is delivered within Post, so no drain is needed before
  // the check.
  center.Post(DeviceEvents::EventKeyMidiMessageReceived, info);
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].element->ReadableName, "Play");
  engine.reset();
  EXPECT_EQ(center.ObserverCount(DeviceEvents::EventKeyMidiMessageReceived), others);
  // If the destroyed engine were still registered, this would call into freed memory.
  center.Post(DeviceEvents::EventKeyMidiMessageReceived, info);
}

// The device posts control events on the main thread; one posted on another thread waits for it.
TEST_F(DispatcherTest, AControlEventPostedElsewhereIsHandledOnTheMainThread) {
  engine->AddDeviceObservers();
  auto m = std::make_shared<MidiMessage>(0, 76, 2, noteOn, true, 0);
  // The lambda holds its own shared pointer to the message, so the other thread does not depend on
  // this test's local variable.
  std::thread other([m] {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyMidiMessageReceived,
                                       {{UserInfoKeys::Msg, QVariant::fromValue(m)}});
  });
  // Joining first makes the next check meaningful: Post has finished, so an empty list means that
  // the event is waiting, not that it has yet to be posted.
  other.join();
  EXPECT_TRUE(engine->calls.empty());
  // Runs the waiting events on this thread, which is where the handler must be called.
  DrainEvents();
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].element->ReadableName, "Play");
}

}  // namespace
