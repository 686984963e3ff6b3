#pragma once
// The application delegate after a real start-up in a fresh user's folders, beside a simulated
// surface that a test connects when it needs one.

#include "AppDelegate.h"
#include "FirmwareModel.h"
#include "ShellEnvironment.h"
#include "SimTalvexFixture.h"

#include <chrono>
#include <memory>

class ShellSurfaceTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    firmware = std::make_shared<FirmwareModel>();
    sim->SetResponder(firmware);
    env = std::make_unique<ShellEnvironment>();
    delegate = std::make_unique<AppDelegate>();
  }
  void TearDown() override {
    delegate.reset();
    env.reset();
    SimTalvexFixture::TearDown();
  }

  // The surface connected, with the preset names of its flash read, as the main page has it.
  void Connect() {
    using namespace std::chrono_literals;
    EventRecorder names({DeviceEvents::EventKeyPresetNameChanged});
    Shared::CurrentDevice = device.get();
    device->SetTimingForTesting(kShortTiming);
    device->ActivateDevice();
    ASSERT_TRUE(
        WaitFor([&] { return device->connectionState() == ConnectionState::connected; }, 10s));
    ASSERT_TRUE(names.WaitForCount(DeviceEvents::EventKeyPresetNameChanged, 1, 10s));
    // This host's active preset is the surface's default one.
    const int active = firmware->GetStatus().defaultPreset;
    ASSERT_TRUE(WaitFor(
        [&] { return device->CurrentPreset() && device->CurrentPreset()->ID() == active; }));
  }

  // The preset switches the surface received since the last call, by preset ID.
  std::vector<int> PresetSwitches() {
    std::vector<int> ids;
    for (const QByteArray& frame : TakeFrames()) {
      if (frame.size() >= 5 && frame[1] == '*' && frame[2] == 0x20 && frame[3] == 0x04) {
        ids.push_back(static_cast<std::uint8_t>(frame[4]));
      }
    }
    return ids;
  }

  // Preset names in the surface's flash, as it keeps them: 60 bytes from 64 + 64 * ID in bank 21.
  void SetSurfacePresetNames(const std::vector<std::pair<int, QString>>& names) {
    QByteArray bank(2048, '\0');
    for (const auto& [id, name] : names) {
      PresetElement slot;
      slot.SetEncodedName(QByteArray(PresetElement::kNameCapacity, '\0'));
      ASSERT_TRUE(slot.SetName(name));
      bank.replace(64 + 64 * id, PresetElement::kNameCapacity, slot.EncodedName());
    }
    firmware->SetBank(21, bank);
  }

  std::shared_ptr<FirmwareModel> firmware;
  std::unique_ptr<ShellEnvironment> env;
  std::unique_ptr<AppDelegate> delegate;
};
