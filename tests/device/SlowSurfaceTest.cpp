// A surface that takes its reports slowly, or not at all for a while: the senders go on, and the
// surface still gets every report in the order the send queue gave.

#include "CapturedStdout.h"
#include "DeviceEvents.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <thread>

namespace {

class SlowSurfaceTest : public SimTalvexFixture {
 protected:
  // Holds the writes before the device connects, so that not even the first reports get through.
  void BeforeDeviceConnects() override { sim->HoldWrites(true); }
  void TearDown() override {
    // Released before the base teardown, because ending the link writes what is still queued and a
    // held surface could stall it.
    sim->HoldWrites(false);
    SimTalvexFixture::TearDown();
  }
  std::vector<QByteArray> TakeWritten() {
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(5)));
    return TakeFrames();
  }
};

TEST_F(SlowSurfaceTest, SendersGoOnWhileTheSurfaceHoldsAndItGetsEveryReportInOrder) {
  constexpr int kEach = 100;
  std::thread other([&] {
    for (int i = 0; i < kEach; ++i)
      device->SendRaw(Bytes({0x02, i}));
  });
  for (int i = 0; i < kEach; ++i)
    device->SendRaw(Bytes({0x01, i}));
  other.join();
  EXPECT_EQ(sim->FrameCount(), 0u) << "nothing taken, and no sender waited for it";

  sim->HoldWrites(false);
  const std::vector<QByteArray> frames = TakeWritten();
  ASSERT_EQ(frames.size(), 2u * kEach);
  // Indexed by the sender byte, 1 or 2, so slot 0 stays unused. The two senders may interleave
  // freely, but each one's own reports must count up from 0 to 99.
  int next[3] = {0, 0, 0};
  for (const QByteArray& f : frames) {
    const int sender = f.at(0);
    // Must stop the test, as the value is used as an index into next.
    ASSERT_TRUE(sender == 1 || sender == 2);
    EXPECT_EQ(static_cast<int>(f.at(1)), next[sender]++) << "sender " << sender;
  }
}

TEST_F(SlowSurfaceTest, ALayerSwitchReachesTheSurfaceInTheOrderItWasQueued) {
  Inject(Bytes({8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3}));  // Pontrel mode
  ASSERT_TRUE(device->IsInPontrelMode());
  device->ResetDevice();
  sim->HoldWrites(false);
  // Clears away the reports of the mode change and the reset, so that only the layer switch is
  // compared below.
  TakeWritten();
  sim->HoldWrites(true);

  std::vector<QByteArray> queued;
  auto token = NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMessageSent, [&](const Notification& n) {
        queued.push_back(n.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>()->Data());
      });
  device->SetEncoderAssignmentMode(EncoderAssignmentMode::EQ);
  // The observer writes to the local vector through a reference, so it is removed once the switch
  // has been queued.
  NotificationCenter::Default().RemoveObserver(token);
  EXPECT_EQ(sim->FrameCount(), 0u);
  // Makes sure the switch really produced a long run of reports, so the comparison below means
  // something.
  ASSERT_GT(queued.size(), 100u);

  sim->HoldWrites(false);
  EXPECT_EQ(TakeWritten(), queued);
}

TEST_F(SlowSurfaceTest, AReconnectDropsWhatTheSurfaceHasNotTaken) {
  for (int i = 0; i < 5; ++i)
    device->SendRaw(Bytes({0x01, i}));
  device->ClearSendBuffer();
  sim->HoldWrites(false);
  const std::vector<QByteArray> frames = TakeWritten();
  // At most the one report the writer held when the rest were dropped.
  ASSERT_LE(frames.size(), 1u);
  if (!frames.empty()) {
    // If one report got through, it can only be the first, which the writer took before the rest.
    EXPECT_EQ(frames.front(), Bytes({0x01, 0}));
  }
}

TEST_F(SlowSurfaceTest, TheEndOfTheLinkWritesWhatIsQueuedAndAFailedWriteSaysSo) {
  sim->HoldWrites(false);
  // Slows each write so that reports are likely to be still pending when the device is destroyed
  // below.
  sim->SetWriteDelay(std::chrono::milliseconds(2));
  sim->SetFailWrites(true);
  CapturedStdout out;
  device->SendRaw(Bytes({0x09}));
  ASSERT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(5)));
  // A failed write is not retried: it costs one report and one line of output, and the queue still
  // counts as written.
  EXPECT_EQ(out.Lines(), QStringList{QStringLiteral("HID write failed; report dropped")});

  sim->SetFailWrites(false);
  for (int i = 0; i < 5; ++i)
    device->SendRaw(Bytes({0x01, i}));
  // Destroying the device must write the five waiting reports first. The failed one is not among
  // them.
  device.reset();
  EXPECT_EQ(TakeFrames().size(), 5u);
}

}  // namespace
