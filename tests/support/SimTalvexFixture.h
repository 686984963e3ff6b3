#pragma once
// An Orvane connected to a SurfaceSimulator that is plugged in, with the HID thread running;
// the Pontrel host switch is set as the application sets it. The watchdog and bank timers are
// set too long to fire during a test: tests call the tick handlers, or choose short intervals
// (kShortTiming) to run the real timers end to end.

#include "ByteList.h"
#include "DeviceEvents.h"
#include "EventRecorder.h"
#include "FakeClock.h"
#include "IsPontrelHost.h"
#include "Orvane.h"
#include "PostToMain.h"
#include "SimResponder.h"
#include "SurfaceSimulator.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// Timers that never fire during a test; the freshness of a chunk request stays the real one,
// so fake-clock tests see the real rule.
inline constexpr Talvex::Timing kTicksByHand{std::chrono::hours(1), std::chrono::hours(1),
                                             std::chrono::milliseconds(700)};
// The real timers, fast: end-to-end runs take a fraction of a second.
inline constexpr Talvex::Timing kShortTiming{
    std::chrono::milliseconds(40), std::chrono::milliseconds(32), std::chrono::milliseconds(28)};

// The simulated surface speaks as the model the fixture is made with.
template <class Model>
class SimModelFixture : public ::testing::Test {
 protected:
  explicit SimModelFixture(std::shared_ptr<SimResponder> responder = {},
                           SurfaceSimulator::Identity identity = SurfaceSimulator::Identity{})
      : responder_(std::move(responder)), identity_(std::move(identity)) {}

  void SetUp() override {
    SetIsPontrelHost(true);
    sim = std::make_unique<SurfaceSimulator>(identity_);
    if (responder_) sim->SetResponder(responder_);
    sim->InstallAsDefaultTransport();
    BeforeDeviceConnects();
    device = std::make_unique<Model>();
    device->SetTimingForTesting(kTicksByHand);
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

  // What the simulator is told before the device connects, such as a slow bus.
  virtual void BeforeDeviceConnects() {}

  // Frames written since the last call.
  std::vector<QByteArray> TakeFrames() {
    auto frames = sim->Frames();
    sim->ClearFrames();
    return frames;
  }

  // Reports are decoded in order: once a marker version of the transport arrived, every report
  // injected before it has been through the HID-thread decoder, and its main-thread hand-off is
  // queued ahead of the one posted here.
  void Sync() {
    const int marker = ++marker_;
    sim->InjectReport(ByteList({7, 0x2A, 0x20, 0x0B, 0, 1, marker}));
    ASSERT_TRUE(WaitFor([&] { return device->Transport()->DeviceVersionAsNo() == marker; }));
    bool drained = false;
    PostToMain([&drained] { drained = true; });
    ASSERT_TRUE(WaitFor([&] { return drained; }));
  }
  void Inject(const QByteArray& report) {
    sim->InjectReport(report);
    Sync();
  }
  std::shared_ptr<TalvexF> Fader(int i) const {
    return device->Extensions()[static_cast<std::size_t>(i)];
  }
  std::shared_ptr<TalvexDisplay> Display(int i) const {
    return device->Displays()[static_cast<std::size_t>(i)];
  }

  std::unique_ptr<SurfaceSimulator> sim;
  std::unique_ptr<Model> device;

 private:
  int marker_ = 200;
  std::shared_ptr<SimResponder> responder_;
  SurfaceSimulator::Identity identity_;
};

using SimTalvexFixture = SimModelFixture<Orvane>;

inline constexpr auto& Bytes = ByteList;
