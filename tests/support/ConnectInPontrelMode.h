#pragma once
// Runs the link to the simulated surface end to end with the real timers, short: the firmware
// answers the handshake in Pontrel mode on the given preset, and the call returns once the
// device is connected and passes MIDI both ways.

#include "FirmwareModel.h"
#include "SimTalvexFixture.h"

#include <gtest/gtest.h>

#include <memory>

inline std::shared_ptr<FirmwareModel> ConnectInPontrelMode(SurfaceSimulator& sim, Orvane& device,
                                                           std::uint8_t preset = 0) {
  using namespace std::chrono_literals;
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetStatus({.defaultPreset = preset, .activePreset = preset, .layer = 1, .mode = 3});
  sim.SetResponder(firmware);
  device.SetTimingForTesting(kShortTiming);
  device.ActivateDevice();
  EXPECT_TRUE(WaitFor([&] { return device.connectionState() == ConnectionState::connected; }, 10s));
  EXPECT_TRUE(
      WaitFor([&] { return device.IsInPontrelMode() && !device.MidiAppInputDisabled(); }, 10s));
  return firmware;
}
