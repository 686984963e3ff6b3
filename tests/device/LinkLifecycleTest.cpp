// The link's lifecycle across threads: hand-offs that outlive a removal, two devices in one
// process, destruction while reports flow, and the simulator's report lengths.

#include "DeviceEvents.h"
#include "FirmwareModel.h"
#include "HIDDevice.h"
#include "HidTransport.h"
#include "QStringPrinter.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class LinkLifecycleTest : public SimTalvexFixture {};

const QByteArray kStatus =
    FirmwareModel::StatusFrame({.defaultPreset = 4, .activePreset = 4, .layer = 2, .mode = 3}, 0);

// Waits without running the event loop, so that work queued for the main thread stays queued.
bool WaitOffTheEventLoop(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST_F(LinkLifecycleTest, AStatusFrameHandedOverBeforeARemovalDoesNotActAfterIt) {
  // Decoded while the surface is there, the frame sets preset and layer.
  device->HandleReceivedData(kStatus);
  DrainEvents();
  ASSERT_NE(device->CurrentPreset(), nullptr);
  EXPECT_EQ(device->CurrentPreset()->ID(), 4);
  EXPECT_EQ(device->CurrentLayerNo(), 2);

  device->SetCurrentPreset(nullptr);
  device->HandleReceivedData(FirmwareModel::StatusFrame(
      {.defaultPreset = 6, .activePreset = 6, .layer = 1, .mode = 0}, 0));
  EventRecorder removed({DeviceEvents::EventKeyDeviceRemoved});
  EventRecorder active({DeviceEvents::EventKeyActivePresetChanged});
  sim->Detach();
  // The second removal post comes after the removal's state changes.
  ASSERT_TRUE(
      WaitOffTheEventLoop([&] { return removed.Count(DeviceEvents::EventKeyDeviceRemoved) == 2; }));
  DrainEvents();  // the frame handed over before the removal is decoded now
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  EXPECT_EQ(device->CurrentLayerNo(), 2);
  EXPECT_TRUE(device->IsInPontrelMode());
  EXPECT_EQ(active.Count(DeviceEvents::EventKeyActivePresetChanged), 0u);
}

TEST_F(LinkLifecycleTest, TwoDevicesTakeOnlyTheirOwnNotifications) {
  Orvane other(false);
  device->SetConnectionState(ConnectionState::connected);

  // The other device's reports are decoded by it alone.
  other.HidDataReceived(kStatus);
  DrainEvents();
  ASSERT_NE(other.CurrentPreset(), nullptr);
  EXPECT_EQ(other.CurrentPreset()->ID(), 4);
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  EXPECT_EQ(device->CurrentLayerNo(), 1);
  // So are its unit status frames, which the model decodes on the HID thread.
  other.HidDataReceived(Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 42}));
  EXPECT_EQ(other.Transport()->DeviceVersionAsNo(), 42);
  EXPECT_NE(device->Transport()->DeviceVersionAsNo(), 42);

  // Its removal marks only it lost.
  other.HidRemoved();
  DrainEvents();
  EXPECT_EQ(other.connectionState(), ConnectionState::connectionLost);
  EXPECT_EQ(device->connectionState(), ConnectionState::connected);
  EXPECT_TRUE(device->IsAttached());
}

// The model closes the link before its members go; a report arriving during teardown finds
// no HID thread to run on. Under ThreadSanitizer a late close shows as a race on the vptr.
TEST_F(LinkLifecycleTest, DestroyingTheModelWhileReportsFlowStopsTheLinkFirst) {
  EventRecorder data({DeviceEvents::EventKeyDeviceDataReceived});
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding.load()) {
      FirmwareModel::SendMidi(*sim, 0, 0x90, 0x3C, 0x7F);
      std::this_thread::yield();
    }
  });
  ASSERT_TRUE(data.WaitForCount(DeviceEvents::EventKeyDeviceDataReceived, 20));
  device.reset();
  flooding.store(false);
  flood.join();
  DrainEvents();
}

TEST_F(LinkLifecycleTest, SimulatorDeliversWholeReportsUnlessToldExact) {
  EventRecorder data({DeviceEvents::EventKeyDeviceDataReceived});
  auto sizeOf = [&](std::size_t i) {
    return data.Events().at(i).userInfo.value(UserInfoKeys::Data).toByteArray().size();
  };
  sim->InjectReport(Bytes({0x03, 0x2A, 0x00}));
  ASSERT_TRUE(data.WaitForCount(DeviceEvents::EventKeyDeviceDataReceived, 1));
  EXPECT_EQ(sizeOf(0), SurfaceSimulator::kInputReportSize);
  EXPECT_EQ(data.Events().at(0).userInfo.value(UserInfoKeys::Data).toByteArray().left(4),
            Bytes({0x03, 0x2A, 0x00, 0x00}));
  sim->SetExactLengthReports(true);
  sim->InjectReport(Bytes({0x03, 0x2A, 0x00}));
  ASSERT_TRUE(data.WaitForCount(DeviceEvents::EventKeyDeviceDataReceived, 2));
  EXPECT_EQ(sizeOf(1), 3);
  DrainEvents();
}

// A connection, once stopped, stays stopped: its writer has ended, and reading again without it
// would look like a live link that never writes.
TEST(LinkLifecycle, AStoppedConnectionDoesNotStartAgain) {
  SurfaceSimulator surface;
  surface.SetWriteDelay(std::chrono::microseconds(100));  // so it writes on its own thread
  surface.Attach();
  HIDDevice connection(Orvane::kVendorId, Orvane::kProductId, surface.CreateTransport());
  connection.Start();
  ASSERT_TRUE(WaitFor([&] { return surface.IsOpenByHost(); }));
  connection.Stop();
  connection.Start();
  EXPECT_FALSE(connection.IsRunning());
  EXPECT_FALSE(surface.IsOpenByHost());
}

// Opening the connection again ends the previous one before the next exists, so two writers
// never take from the one send queue.
TEST(LinkLifecycle, OpeningAgainStopsThePreviousConnectionFirst) {
  struct Logged final : HidTransport {
    Logged(std::unique_ptr<HidTransport> inner, int n, QStringList& log)
        : inner_(std::move(inner)), n_(n), log_(log) {
      log_ << QStringLiteral("open %1").arg(n_);
    }
    void Run(int vendorId, int productId, HidTransportEvents& events) override {
      inner_->Run(vendorId, productId, events);
    }
    void Stop() override {
      // Called on the thread that stops the connection, as the opening is.
      if (!stopped_) log_ << QStringLiteral("stop %1").arg(n_);
      stopped_ = true;
      inner_->Stop();
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
      return inner_->Write(data, size);
    }
    bool WritesMayBlock() const override { return inner_->WritesMayBlock(); }
    std::unique_ptr<HidTransport> inner_;
    const int n_;
    QStringList& log_;
    bool stopped_ = false;
  };
  SurfaceSimulator surface;
  surface.SetWriteDelay(std::chrono::microseconds(100));
  surface.Attach();
  QStringList log;
  int opened = 0;
  SetHidTransportFactory(
      [&] { return std::make_unique<Logged>(surface.CreateTransport(), ++opened, log); });
  struct Restore {
    ~Restore() { SetHidTransportFactory({}); }
  } restore;
  {
    Orvane model(false);
    model.OpenUsb(Orvane::kVendorId, Orvane::kProductId);
    ASSERT_TRUE(WaitFor([&] { return model.IsAttached(); }));
    model.OpenUsb(Orvane::kVendorId, Orvane::kProductId);
    EXPECT_EQ(log.join(QStringLiteral(", ")), QStringLiteral("open 1, stop 1, open 2"));
    EXPECT_TRUE(model.IsLinkRunning());
  }
  DrainEvents();
}

// A model that forgets to close the link in its destructor.
class ForgetfulSurface : public Talvex {
 public:
  ForgetfulSurface() { OpenUsb(Orvane::kVendorId, Orvane::kProductId); }
};

TEST(LinkLifecycleDeathTest, ADestructorThatFindsTheLinkRunningStopsADebugBuild) {
#ifdef QT_NO_DEBUG
  GTEST_SKIP() << "a debug-build check";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SurfaceSimulator sim;
        sim.InstallAsDefaultTransport();
        ForgetfulSurface surface;
      },
      "link still running");
}

TEST(LinkLifecycleDeathTest, MainThreadEntryPointsCalledElsewhereStopADebugBuild) {
#ifdef QT_NO_DEBUG
  GTEST_SKIP() << "a debug-build check";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Orvane device(false);
  EXPECT_DEATH(std::thread([&] { device.QueuePresetBankRead(21); }).join(),
               "called off the main thread");
  EXPECT_DEATH(std::thread([&] { device.UpdateConnectionState(); }).join(),
               "called off the main thread");
  EXPECT_DEATH(std::thread([&] { device.ProcessIncomingReport(kStatus); }).join(),
               "called off the main thread");
}

}  // namespace
