#pragma once
// An Orvane connected to a SurfaceSimulator that is plugged in, with the HID thread running;
// the Pontrel host switch is set as the application sets it.

#include "DeviceEvents.h"
#include "EventRecorder.h"
#include "FakeClock.h"
#include "IsPontrelHost.h"
#include "Orvane.h"
#include "SurfaceSimulator.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

class SimTalvexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIsPontrelHost(true);
    sim = std::make_unique<SurfaceSimulator>();
    sim->InstallAsDefaultTransport();
    device = std::make_unique<Orvane>();
    // Waiting for the event rather than the flag: the flag is set before the event is posted,
    // and a test's own recorder must not catch this attach.
    EventRecorder attached({DeviceEvents::EventKeyDeviceAttached});
    sim->Attach();
    ASSERT_TRUE(attached.WaitForCount(DeviceEvents::EventKeyDeviceAttached, 1));
  }
  void TearDown() override {
    device.reset();
    DrainEvents();
    sim.reset();
    SetIsPontrelHost(false);
  }

  // Frames written since the last call.
  std::vector<QByteArray> TakeFrames() {
    auto frames = sim->Frames();
    sim->ClearFrames();
    return frames;
  }

  std::unique_ptr<SurfaceSimulator> sim;
  std::unique_ptr<Orvane> device;
};

inline QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}
