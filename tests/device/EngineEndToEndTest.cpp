// The link end to end: the real HID thread, the Qt event loop with its timers (at short
// intervals), and the simulator's firmware model.

#include "DeviceEvents.h"
#include "FirmwareModel.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

class EngineEndToEndTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    device->SetTimingForTesting(kShortTiming);
  }
};

TEST_F(EngineEndToEndTest, ConnectsDecodesReconnects) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetStatus({.defaultPreset = 6, .activePreset = 6, .layer = 1, .mode = 3});
  sim->SetResponder(firmware);
  EventRecorder rec(
      {DeviceEvents::EventKeyConnectionStateChanged, DeviceEvents::EventKeyMidiMessageReceived,
       DeviceEvents::EventKeyActivePresetChanged, DeviceEvents::EventKeyPresetNameChanged});
  auto states = [&] {
    std::vector<int> out;
    for (const auto& e : rec.Events(DeviceEvents::EventKeyConnectionStateChanged)) {
      out.push_back(e.userInfo.value(UserInfoKeys::State).toInt());
    }
    return out;
  };

  EXPECT_EQ(device->connectionState(), ConnectionState::potentiallyConnected);
  device->ActivateDevice();
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 10s));
  EXPECT_EQ(states(), (std::vector<int>{2, 1, 0}));

  // The status reply sets the preset, the mode and the gates; the names bank follows.
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset() != nullptr; }, 10s));
  EXPECT_EQ(device->CurrentPreset()->ID(), 6);
  EXPECT_TRUE(device->IsInPontrelMode());
  EXPECT_FALSE(device->MidiAppInputDisabled());
  EXPECT_FALSE(device->MidiAppOutputDisabled());
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 1, 10s));

  FirmwareModel::SendMidi(*sim, 2, 0xB0, 0x10, 0x41);
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyMidiMessageReceived, 1));
  auto midi = rec.Events(DeviceEvents::EventKeyMidiMessageReceived)
                  .at(0)
                  .userInfo.value(UserInfoKeys::Msg)
                  .value<MidiMessagePtr>();
  EXPECT_EQ(midi->Cable(), 2);
  EXPECT_EQ(midi->Type(), MidiMessageType::controller);
  EXPECT_EQ(midi->Data2(), 0x41);

  // Unplugged: lost at once. Plugged in again: the watchdog reconnects by itself.
  rec.Clear();
  sim->Detach();
  // The removal handling on the HID thread sets the state first, then clears the preset.
  ASSERT_TRUE(WaitFor([&] {
    return device->connectionState() == ConnectionState::connectionLost &&
           device->CurrentPreset() == nullptr;
  }));
  sim->Attach();
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 10s));
  auto seen = states();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 4);
  EXPECT_EQ(std::vector<int>(seen.end() - 3, seen.end()), (std::vector<int>{2, 1, 0}));
  ASSERT_TRUE(WaitFor([&] { return device->CurrentPreset() != nullptr; }, 10s));
}

TEST_F(EngineEndToEndTest, SilentSurfaceIsLostAndRecoveredWhenItAnswersAgain) {
  auto firmware = std::make_shared<FirmwareModel>();
  sim->SetResponder(firmware);
  device->ActivateDevice();
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 10s));
  ASSERT_TRUE(WaitFor([&] { return device->DataBanksToRead().empty(); }, 10s));

  firmware->SetAnswersPings(false);
  firmware->SetAnswersHandshake(false);
  // Six silent ticks.
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() != ConnectionState::connected; }, 15s));
  firmware->SetAnswersPings(true);
  firmware->SetAnswersHandshake(true);
  ASSERT_TRUE(
      WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 15s));
}

}  // namespace
