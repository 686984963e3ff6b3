// The connection watchdog, driven tick by tick, and the reaction to removal.

#include "DeviceEvents.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <thread>

namespace {

// The first two bytes are the header SendCommand puts before its data, so these compare directly
// with written frames. The replies start with 0x03 instead.
const QByteArray kPing = Bytes({0x08, 0x2A, 0x00});
const QByteArray kKeepAlive = Bytes({0x08, 0x2A, 0x2D});
const QByteArray kHandshake = Bytes({0x08, 0x2A, 0x2B, 0x29, 0x2C, 0x28});
const QByteArray kHandshakeReply = Bytes({0x03, 0x2A, 0x2B});
const QByteArray kQuietReply = Bytes({0x03, 0x2A, 0x00});  // traffic the decoder ignores

// Most tests call UpdateConnectionState themselves, one call for each tick, so they do not wait
// for the timer.
class WatchdogTest : public SimTalvexFixture {
 protected:
  // Returns the posted states as numbers, in order. In the tests below 1 is waitingForDevice, 4 is
  // connectionLost and 7 is error.
  std::vector<int> States(const EventRecorder& rec) {
    std::vector<int> out;
    for (const auto& e : rec.Events(DeviceEvents::EventKeyConnectionStateChanged)) {
      out.push_back(e.userInfo.value(UserInfoKeys::State).toInt());
    }
    return out;
  }
  // As the HID thread hands a report over, then as the main thread decodes it.
  void Receive(const QByteArray& report) {
    device->HandleReceivedData(report);
    DrainEvents();
  }
  void Connect() {
    device->UpdateConnectionState();  // potentiallyConnected: reconnect, handshake
    // A failed ASSERT leaves only this helper; the calling test goes on, so its later failures may
    // be just a consequence.
    ASSERT_EQ(device->connectionState(), ConnectionState::waitingForDevice);
    Receive(kHandshakeReply);
    ASSERT_EQ(device->connectionState(), ConnectionState::connected);
    // Throws away the handshake and anything the reply caused to be sent, so tests count frames
    // from zero.
    TakeFrames();
  }
  static int CountOf(const std::vector<QByteArray>& frames, const QByteArray& f) {
    return static_cast<int>(std::count(frames.begin(), frames.end(), f));
  }
};

TEST_F(WatchdogTest, StartsOnlyOnActivationAndTheFirstTickReconnects) {
  EXPECT_EQ(device->connectionState(), ConnectionState::potentiallyConnected);
  EXPECT_FALSE(device->IsConnectionStateTimerRunning());
  EXPECT_FALSE(device->IsActivated());
  device->ActivateDevice();
  EXPECT_TRUE(device->IsActivated());
  EXPECT_TRUE(device->IsConnectionStateTimerRunning());

  EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
  device->connectionStateTimer_Tick();
  // A single tick passes through two states and ends in waitingForDevice.
  EXPECT_EQ(States(rec), (std::vector<int>{2, 1}));
  // The reconnect leaves the count at 5, which fits the handshake test below, where the fifth tick
  // without a reply gives up.
  EXPECT_EQ(device->disconnectCount(), 5);
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
  EXPECT_TRUE(device->IsConnectionStateTimerRunning());
}

TEST_F(WatchdogTest, IdleStatesChangeNothingButKeepTicking) {
  for (auto state : {ConnectionState::connecting, ConnectionState::disconnected,
                     ConnectionState::occupied, ConnectionState::error}) {
    // Set before the recorder exists, because this change posts an event of its own.
    device->SetConnectionState(state);
    EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
    device->UpdateConnectionState();
    EXPECT_EQ(device->connectionState(), state);
    EXPECT_TRUE(States(rec).empty());
    EXPECT_TRUE(TakeFrames().empty());
    // The timer runs although this test never calls ActivateDevice. If it stopped in one of these
    // states, no later tick could follow.
    EXPECT_TRUE(device->IsConnectionStateTimerRunning());
  }
}

TEST_F(WatchdogTest, SilentLinkGivesFivePingsThenLostThenHandshake) {
  Connect();
  EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
  // Nothing is received during these ticks. The link survives five of them, each with a ping, and
  // falls on the sixth.
  for (int tick = 1; tick <= 5; ++tick) {
    device->UpdateConnectionState();
    ASSERT_EQ(device->connectionState(), ConnectionState::connected) << tick;
  }
  auto frames = TakeFrames();
  // Counts the pings instead of comparing the whole list, since other frames may be sent after
  // connecting.
  EXPECT_EQ(CountOf(frames, kPing), 5);
  device->UpdateConnectionState();
  EXPECT_EQ(device->connectionState(), ConnectionState::connectionLost);
  EXPECT_TRUE(TakeFrames().empty()) << "no ping on the tick that loses the link";
  device->UpdateConnectionState();
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
  // State 4 comes from the sixth tick, then 2 and 1 from the reconnect on the seventh.
  EXPECT_EQ(States(rec), (std::vector<int>{4, 2, 1}));
}

TEST_F(WatchdogTest, HandshakeWithoutReplyIsRepeatedEverySixTicks) {
  device->UpdateConnectionState();
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
  // Four silent ticks change nothing. The fifth falls back to potentiallyConnected without
  // sending, and the sixth sends the handshake again, which makes the period six ticks.
  for (int tick = 1; tick <= 4; ++tick)
    device->UpdateConnectionState();
  EXPECT_EQ(device->connectionState(), ConnectionState::waitingForDevice);
  device->UpdateConnectionState();
  EXPECT_EQ(device->connectionState(), ConnectionState::potentiallyConnected);
  EXPECT_TRUE(TakeFrames().empty());
  device->UpdateConnectionState();
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
}

TEST_F(WatchdogTest, EverySeventhPingIsFollowedByAKeepAlive) {
  Connect();
  std::vector<QByteArray> all;
  for (int tick = 1; tick <= 14; ++tick) {
    Receive(kQuietReply);  // traffic keeps the link up
    device->UpdateConnectionState();
    for (const auto& f : TakeFrames()) {
      if (f == kPing || f == kKeepAlive) all.push_back(f);  // not the names-bank read
    }
  }
  // 14 ticks give 14 pings, plus a keep-alive after the 7th and the 14th, so 16 frames.
  ASSERT_EQ(all.size(), 16u);
  for (std::size_t i = 0, ping = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i], kPing) << i;
    if (++ping % 7 == 0) {
      // The extra increment steps over the keep-alive, so ping counts only pings. The keep-alives
      // are expected at indexes 7 and 15.
      ASSERT_EQ(all[++i], kKeepAlive) << i;
    }
  }
  // The counter starts again after each seventh ping, so 14 ticks bring it back to 0.
  EXPECT_EQ(device->everyFewTimesCnt(), 0);
}

TEST_F(WatchdogTest, DetachedTicksPostNothingOnceTheLossIsKnown) {
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  // Lets the queued handling of the removal finish, so its events do not reach the recorder below.
  DrainEvents();
  {
    // Lost by the removal already: the ticks that find nothing attached change nothing.
    EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
    for (int i = 0; i < 3; ++i)
      device->UpdateConnectionState();
    EXPECT_TRUE(States(rec).empty());
    EXPECT_EQ(device->connectionState(), ConnectionState::connectionLost);
  }
  {
    // Started with no surface (or its handshake timed out as it went): one change, then none.
    device->SetConnectionState(ConnectionState::potentiallyConnected);
    EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
    for (int i = 0; i < 3; ++i)
      device->UpdateConnectionState();
    // The first tick finds nothing attached and moves to connectionLost; the other two find that
    // state already set and post nothing.
    EXPECT_EQ(States(rec), std::vector<int>{4});
  }
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_TRUE(device->IsConnectionStateTimerRunning());

  // Recording starts before the surface returns, so the list also shows that attaching alone posts
  // no state change. The reconnect is left to the next tick.
  EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->UpdateConnectionState();
  EXPECT_EQ(States(rec), (std::vector<int>{2, 1}));
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
}

TEST_F(WatchdogTest, RemovalDisconnectsEveryUnitOnce) {
  Connect();
  // Every unit, the preset and update mode are set by hand, so that the removal has something to
  // clear in each.
  device->Transport()->SetIsConnected(true);
  for (const auto& u : device->Extensions())
    u->SetIsConnected(true);
  for (const auto& u : device->Displays())
    u->SetIsConnected(true);
  device->SetCurrentPreset(device->lsPresets().at(3));
  device->SetIsInUpdateMode(true);

  EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged,
                     DeviceEvents::EventKeyConnectedSlavesChanged,
                     DeviceEvents::EventKeyDeviceRemoved});
  sim->Detach();
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyDeviceRemoved, 2));
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyConnectedSlavesChanged, 16));
  // Runs after both waits so that surplus events arrive too and are caught by the exact counts
  // below.
  DrainEvents();

  EXPECT_FALSE(device->Transport()->IsConnected());
  for (const auto& u : device->Extensions())
    EXPECT_FALSE(u->IsConnected());
  for (const auto& u : device->Displays())
    EXPECT_FALSE(u->IsConnected());
  EXPECT_FALSE(device->IsInUpdateMode());
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  EXPECT_EQ(device->connectionState(), ConnectionState::connectionLost);

  auto states = rec.Events(DeviceEvents::EventKeyConnectionStateChanged);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].userInfo.value(UserInfoKeys::State).toInt(), 4);
  // The state change is posted on another thread than the test's, while the unit events below
  // arrive on the test's own. An observer of the state must not assume the main thread.
  EXPECT_NE(states[0].thread, std::this_thread::get_id());
  auto slaves = rec.Events(DeviceEvents::EventKeyConnectedSlavesChanged);
  EXPECT_EQ(slaves.size(), 16u);
  for (const auto& e : slaves)
    EXPECT_EQ(e.thread, std::this_thread::get_id());
}

TEST_F(WatchdogTest, SettingTheSameStatePostsNothing) {
  EventRecorder rec({DeviceEvents::EventKeyConnectionStateChanged});
  // This is already the state after set-up, so nothing changes and no event is due.
  device->SetConnectionState(ConnectionState::potentiallyConnected);
  EXPECT_TRUE(States(rec).empty());
  device->SetConnectionState(ConnectionState::error);
  EXPECT_EQ(States(rec), std::vector<int>{7});
}

TEST_F(WatchdogTest, MessagesQueuedBeforeAReconnectAreNeverWritten) {
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  // These two wait in the buffer when the surface returns, and the reconnect has to drop them
  // before it sends the handshake. Otherwise stale reports would reach a surface that has just
  // come back.
  device->SendRaw(Bytes({0x01}));
  device->SendRaw(Bytes({0x02}));
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->UpdateConnectionState();  // connectionLost: reconnect
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{kHandshake});
  EXPECT_EQ(device->SendBufferSize(), 0u);
}

TEST_F(WatchdogTest, UpdateModeReplyDependsOnTheHost) {
  const QByteArray updateReply = Bytes({0x05, 0x2A, 0x2C, 0x2D, 0x2E});
  // The Pontrel host stays waiting and hears nothing more from the surface.
  {
    EventRecorder rec(
        {DeviceEvents::EventKeyConnectedInUpdateMode, DeviceEvents::EventKeyDeviceDataReceived});
    device->UpdateConnectionState();
    // Removes the handshake, so the check below sees only what the update reply triggers.
    TakeFrames();
    Receive(updateReply);
    EXPECT_EQ(device->connectionState(), ConnectionState::waitingForDevice);
    EXPECT_TRUE(device->IsInUpdateMode());
    EXPECT_EQ(rec.Count(DeviceEvents::EventKeyConnectedInUpdateMode), 0u);
    EXPECT_TRUE(TakeFrames().empty());
    rec.Clear();
    // Passes a normal reply straight to the receiving method: in update mode on this host, not
    // even the event for received data is posted.
    device->HidDataReceived(kHandshakeReply);
    EXPECT_EQ(rec.Count(DeviceEvents::EventKeyDeviceDataReceived), 0u);
  }
  // Removal clears update mode; another host connects in update mode.
  device->MarkDisconnected();
  EXPECT_FALSE(device->IsInUpdateMode());
  SetIsPontrelHost(false);
  EventRecorder rec({DeviceEvents::EventKeyConnectedInUpdateMode});
  // The device is disconnected again, so one tick is enough to reconnect and wait for the reply.
  device->UpdateConnectionState();
  TakeFrames();
  Receive(updateReply);
  EXPECT_EQ(device->connectionState(), ConnectionState::connected);
  EXPECT_TRUE(device->IsInUpdateMode());
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyConnectedInUpdateMode), 1u);
  // Here the reply counts as a connection, and the device answers it with exactly these two
  // commands.
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x20, 0x09}),
                                                   Bytes({0x08, 0x2A, 0x20, 0x0A})}));
  // A normal reply is ignored in update mode.
  Receive(kHandshakeReply);
  EXPECT_TRUE(TakeFrames().empty());
}

}  // namespace
