// The HID connection and the device's identity and attach state, against the simulator.

#include "DeviceEvents.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <thread>

namespace {

class HidLinkTest : public SimTalvexFixture {};

TEST_F(HidLinkTest, AttachCopiesIdentityOnTheHidThread) {
  // The fixture attached already; detach and attach again to record the events of one attach.
  EventRecorder rec({DeviceEvents::EventKeyDeviceAttached});
  SimIdentity id = sim->GetIdentity();
  id.serialNumber = QStringLiteral("QAB123456789");
  id.productName = QStringLiteral("Orvane Surface");
  sim->Detach();
  // The new identity is set only after the removal has shown, so that the attach below is the one
  // that copies it.
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  sim->SetIdentity(id);
  testing::internal::CaptureStdout();
  sim->Attach();
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyDeviceAttached, 1));
  // The capture is read as soon as the event has arrived, so the test relies on the line being
  // printed before the event is posted.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Device connected\n"), std::string::npos);

  auto e = rec.Events().at(0);
  // Observers of this event run off the test's thread, so whatever they share with it needs a
  // lock.
  EXPECT_NE(e.thread, std::this_thread::get_id());
  EXPECT_EQ(e.userInfo.value(UserInfoKeys::Device).value<Device*>(), device.get());
  EXPECT_TRUE(device->IsAttached());
  EXPECT_EQ(device->DeviceSerial(), QStringLiteral("QAB123456789"));
  EXPECT_EQ(device->DeviceName(), QStringLiteral("Orvane Surface"));
  EXPECT_EQ(device->SerialText(), QStringLiteral("SN: QAB123456789"));
}

TEST_F(HidLinkTest, RemovalPostsDisconnectedThenRemovedTwice) {
  std::vector<bool> attachedDuringRemoved;
  std::mutex m;
  auto token = NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyDeviceRemoved, [&](const Notification&) {
        // The callback runs on the posting thread while the test thread owns the vector, hence the
        // mutex around both uses.
        std::lock_guard lock(m);
        attachedDuringRemoved.push_back(device->IsAttached());
      });
  EventRecorder rec({DeviceEvents::deviceDisconnected, DeviceEvents::EventKeyDeviceRemoved});
  testing::internal::CaptureStdout();
  sim->Detach();
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyDeviceRemoved, 2));
  const std::string out = testing::internal::GetCapturedStdout();
  // The callback holds references to locals of this test, so it has to be unregistered before they
  // go out of scope.
  NotificationCenter::Default().RemoveObserver(token);

  EXPECT_NE(out.find("Device removed\n"), std::string::npos);
  EXPECT_EQ(rec.Names(),
            (QStringList{DeviceEvents::deviceDisconnected, DeviceEvents::EventKeyDeviceRemoved,
                         DeviceEvents::EventKeyDeviceRemoved}));
  EXPECT_EQ(rec.Events().at(0).userInfo.value(UserInfoKeys::cls).toString(),
            QStringLiteral("HIDDevice"));
  for (const auto& e : rec.Events())
    EXPECT_NE(e.thread, std::this_thread::get_id());
  std::lock_guard lock(m);
  // The first removal post still sees the device attached and the second sees it detached. An
  // observer that needs the final state has to look at the second one.
  EXPECT_EQ(attachedDuringRemoved, (std::vector<bool>{true, false}));
  EXPECT_FALSE(device->IsAttached());
  // The identity outlives the removal.
  EXPECT_EQ(device->DeviceSerial(), sim->GetIdentity().serialNumber);
}

TEST_F(HidLinkTest, ReplugAttachesAgain) {
  EventRecorder rec({DeviceEvents::EventKeyDeviceAttached, DeviceEvents::EventKeyDeviceRemoved});
  for (int i = 0; i < 3; ++i) {
    sim->Detach();
    ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
    sim->Attach();
    ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  }
  // The attached flag and the event are separate signals, so the count is waited for instead of
  // being read as soon as the flag is up.
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyDeviceAttached, 3));
  // Each unplugging posts the removal twice, so three cycles give 6.
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceRemoved), 6u);
}

TEST_F(HidLinkTest, AttachStateSetterPostsOnlyOnAChangeToFalse) {
  EventRecorder rec({DeviceEvents::EventKeyDeviceRemoved});
  device->SetIsAttached(true);  // unchanged
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceRemoved), 0u);
  device->SetIsAttached(false);
  // The second false is no change and adds nothing, so the count stays at 1; going back to true is
  // silent too.
  device->SetIsAttached(false);
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceRemoved), 1u);
  device->SetIsAttached(true);
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceRemoved), 1u);

  // A device that was never attached posts once on removal.
  Orvane never(false);
  // Drops the setter's event recorded above, so that the count below belongs to this removal
  // alone.
  rec.Clear();
  never.HidRemoved();
  // The flag was false from the start, so the setter has no change to announce. That leaves one
  // post where an attached device gives two.
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceRemoved), 1u);
  EXPECT_EQ(never.SerialText(), QStringLiteral("SN: -"));
}

TEST_F(HidLinkTest, InputReportsAreDroppedOnlyInUpdateModeOfThePontrelHost) {
  struct Case {
    bool pontrelHost;
    bool updateMode;
    bool delivered;
  };
  // Of the four combinations only both flags together drop the report; either one alone lets it
  // through.
  const Case cases[] = {
      {true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
  for (const auto& c : cases) {
    EventRecorder rec({DeviceEvents::EventKeyDeviceDataReceived});
    SetIsPontrelHost(c.pontrelHost);
    device->SetIsInUpdateMode(c.updateMode);
    // The report is handed in directly, not through the simulator, and the count is read without
    // waiting: the event has to be posted before this call returns.
    device->HidDataReceived(Bytes({0x04, 0x00, 0x90, 0x10, 0x7F}));
    EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceDataReceived), c.delivered ? 1u : 0u)
        << c.pontrelHost << c.updateMode;
  }
  // Leaves update mode, then runs what the delivered reports queued, so that nothing is pending
  // when the fixture goes down.
  device->SetIsInUpdateMode(false);
  DrainEvents();
}

TEST_F(HidLinkTest, ReportOf65BytesIsWrittenAnd66IsRefused) {
  device->SendRaw(QByteArray(65, '\x11'));
  // 65 bytes is the largest report that goes out, and it goes out as one frame. One byte more is
  // refused as a whole, neither cut nor split.
  ASSERT_EQ(TakeFrames(), std::vector<QByteArray>{QByteArray(65, '\x11')});

  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  testing::internal::CaptureStdout();
  device->SendRaw(QByteArray(66, '\x22'));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "output data too large for USB report\n");
  EXPECT_TRUE(TakeFrames().empty());
  // The refused report also leaves the queue, where it would otherwise stand in front of later
  // ones.
  EXPECT_EQ(device->SendBufferSize(), 0u);
  // Not written, so not announced as sent.
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 0u);
}

TEST_F(HidLinkTest, AFailedWriteIsDroppedWithOneLineAndNotAnnounced) {
  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  sim->SetFailWrites(true);
  testing::internal::CaptureStdout();
  device->SendRaw(Bytes({0x01}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "HID write failed; report dropped\n");
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 0u);
  // An empty queue shows that the failed report is not kept for another try.
  EXPECT_EQ(device->SendBufferSize(), 0u);

  sim->SetFailWrites(false);
  device->SendRaw(Bytes({0x02}));
  // Once writes work again only 0x02 comes out; a report held back would have shown up as 0x01 in
  // front of it.
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x02})});
  // The recorder has listened since before the failure, so a count of 1 covers both reports and
  // belongs to the second.
  ASSERT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 1u);
  EXPECT_EQ(rec.Events()[0].userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>()->Data(),
            Bytes({0x02}));
}

}  // namespace
