// Messages, frames and the send queue: exact bytes, order, limits and concurrent senders.

#include "DeviceEvents.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <set>
#include <thread>

namespace {

// MIDI output is switched on for every test here, because SendMidi queues nothing while it is
// disabled. The tests that need a backlog detach the simulated surface, queue messages, attach it
// again and then start the drain with ProcessSendBuffer or one more send.
class SendQueueTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    // Comes after the base SetUp, since the call already needs the device.
    device->SetMidiAppOutputDisabled(false);
  }
};

TEST_F(SendQueueTest, MidiReportBytes) {
  struct Case {
    bool pontrelHost;
    MidiMessageType type;
    int value, data2, channel, cable;
    QByteArray expected;
  };
  // Each report is 0x04, the cable, the status with the channel in its low bits, then two data
  // bytes. On the Pontrel host the cable byte also has bit 7 set, so cable 2 becomes 0x82. Pitch
  // bend is split into 7-bit halves, low half first: 8192 is 64 * 128 + 0 and gives 0x00, 0x40,
  // while 16383 gives 0x7F, 0x7F. The 99 passed as data2 is dropped, because the bend value fills
  // both bytes.
  const Case cases[] = {
      {true, MidiMessageType::pitchBend, 8192, 0, 0, 2, Bytes({0x04, 0x82, 0xE0, 0x00, 0x40})},
      {false, MidiMessageType::pitchBend, 8192, 0, 0, 2, Bytes({0x04, 0x02, 0xE0, 0x00, 0x40})},
      {true, MidiMessageType::pitchBend, 16383, 99, 3, 0, Bytes({0x04, 0x80, 0xE3, 0x7F, 0x7F})},
      {true, MidiMessageType::controller, 16, 127, 1, 3, Bytes({0x04, 0x83, 0xB1, 0x10, 0x7F})},
      {false, MidiMessageType::controller, 16, 127, 1, 3, Bytes({0x04, 0x03, 0xB1, 0x10, 0x7F})},
      {false, MidiMessageType::noteOn, 60, 0, 15, 7, Bytes({0x04, 0x07, 0x9F, 0x3C, 0x00})},
      {false, MidiMessageType::noteOff, 1, 2, 0, 0, Bytes({0x04, 0x00, 0x80, 0x01, 0x02})},
      {false, MidiMessageType::sysEx, 1, 2, 0, 0, Bytes({0x04, 0x00, 0x40, 0x01, 0x02})},
      {false, MidiMessageType::channelPreasure, 5, 0, 2, 1, Bytes({0x04, 0x01, 0xD2, 0x05, 0x00})},
  };
  for (const auto& c : cases) {
    SetIsPontrelHost(c.pontrelHost);
    device->SendMidi(c.type, c.value, c.data2, c.channel, c.cable);
    // Comparing the whole vector also proves that one call makes exactly one report.
    EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{c.expected}) << c.expected.toHex().constData();
  }
}

TEST_F(SendQueueTest, MidiOutputGateAndOutOfRangeCallsQueueNothing) {
  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  // With the gate closed a valid note is neither written nor announced, so observers cannot
  // mistake it for a sent message.
  device->SetMidiAppOutputDisabled(true);
  device->SendMidi(MidiMessageType::noteOn, 1, 1, 0, 0);
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 0u);

  device->SetMidiAppOutputDisabled(false);
  // Each refused call below prints one line, so stdout is captured to count the refusals.
  testing::internal::CaptureStdout();
  // One past the largest 14-bit bend, 16383, which MidiReportBytes sends successfully.
  device->SendMidi(MidiMessageType::pitchBend, 16384, 0, 0, 0);
  device->SendMidi(MidiMessageType::pitchBend, -1, 0, 0, 0);
  device->SendMidi(MidiMessageType::noteOn, -1, 0, 0, 0);  // "not set" data byte
  // 256 and the cable 300 below do not fit in the single byte each has in the report.
  device->SendMidi(MidiMessageType::controller, 1, 256, 0, 0);
  device->SendMidi(MidiMessageType::controller, 1, 1, 0, 300);
  device->SendCommand(QByteArray());
  device->SendLongCommand(QByteArray());
  // One byte over the limit: CommandFrames shows that 31 bytes still go out.
  device->SendLongCommand(QByteArray(32, '\x01'));
  const std::string out = testing::internal::GetCapturedStdout();
  // Eight refused calls, eight lines. A call that failed silently, or printed twice, would break
  // the count.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 8) << out;
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(device->SendBufferSize(), 0u);
}

TEST_F(SendQueueTest, CommandFrames) {
  device->SendCommand(Bytes({0x21, 0x01}));
  // The second argument changes only the first byte of the frame, from 0x08 to 0x10.
  device->SendCommand(Bytes({0x21, 0x01}), true);
  device->SendLongCommand(Bytes({1, 2, 3}));
  // 31 bytes is the longest payload SendLongCommand takes; with the two header bytes it fills the
  // 33-byte frame with no padding.
  QByteArray full;
  for (int i = 1; i <= 31; ++i)
    full.append(static_cast<char>(i));
  device->SendLongCommand(full);
  // SendRaw adds neither header nor padding, so the bytes must come out as given.
  device->SendRaw(Bytes({9, 8, 7}));

  // A short payload is padded with zeros to the fixed size: 2 header bytes, 3 data bytes and 28
  // zeros make 33.
  QByteArray longThree = Bytes({0x20, 0x2A, 1, 2, 3}) + QByteArray(28, '\0');
  QByteArray longFull = Bytes({0x20, 0x2A}) + full;
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x21, 0x01}),
                                                   Bytes({0x10, 0x2A, 0x21, 0x01}), longThree,
                                                   longFull, Bytes({9, 8, 7})}));
  EXPECT_EQ(longThree.size(), 33);
  EXPECT_EQ(longFull.size(), 33);
}

// Messages queued while detached are written newest first once the surface is back; their
// events come in queueing order.
TEST_F(SendQueueTest, BacklogDrainsNewestFirstWithEventsInQueueingOrder) {
  FakeClock clock;
  ScopedClock scoped(clock);
  sim->Detach();
  // The device learns of the removal with a delay. Sending before it does could write the message
  // at once instead of leaving it in the backlog.
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  for (int i = 1; i <= 3; ++i) {
    device->SendRaw(Bytes({i}));
    // Gives each message its own time stamp; with equal stamps the drain would follow buffer order
    // instead.
    clock.Advance(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(device->SendBufferSize(), 3u);

  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  // Created after messages 1 to 3 were queued, yet it must see their events: they are announced
  // when the buffer is processed, not while the surface is away.
  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  // This send starts the drain. Its message is the newest, so it is written ahead of the whole
  // backlog.
  device->SendRaw(Bytes({4}));
  EXPECT_EQ(TakeFrames(),
            (std::vector<QByteArray>{Bytes({4}), Bytes({3}), Bytes({2}), Bytes({1})}));
  // Joins the one-byte payloads in the order of their events, to compare that order with the order
  // of writing above.
  QByteArray eventOrder;
  for (const auto& e : rec.Events()) {
    eventOrder += e.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>()->Data();
  }
  EXPECT_EQ(eventOrder, Bytes({1, 2, 3, 4}));
}

// A MIDI report's event is made only when it is announced; one queued while nothing observed
// the announcement still carries the event it was sent as, stamped when it was queued.
TEST_F(SendQueueTest, AMidiReportAnnouncedLaterCarriesItsEvent) {
  FakeClock clock;
  ScopedClock scoped(clock);
  struct Case {
    MidiMessageType type;
    int value, data2, channel, cable;
    int data1Sent, data2Sent;
  };
  // The last two numbers are the data bytes the event must report. For the bend they are the
  // halves of 8192, 0 and 0x40, and not the 5 passed as data2.
  const Case cases[] = {
      {MidiMessageType::controller, 16, 127, 1, 3, 16, 127},
      {MidiMessageType::pitchBend, 8192, 5, 0, 2, 0, 0x40},
  };
  for (const auto& c : cases) {
    sim->Detach();
    ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
    const TimePoint queuedAt = clock.Now();
    device->SendMidi(c.type, c.value, c.data2, c.channel, c.cable);
    // Five seconds between queueing and writing, so that a stamp taken at write time would differ
    // from queuedAt.
    clock.Advance(std::chrono::seconds(5));
    sim->Attach();
    ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
    // Starts observing only now, so the message was queued with no observer for its announcement.
    EventRecorder rec({DeviceEvents::EventKeyMessageSent});
    device->ProcessSendBuffer();
    // Stops the test if there is no event, because front() below must not be called on an empty
    // list.
    ASSERT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 1u);
    const auto message =
        rec.Events().front().userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>();
    EXPECT_EQ(message->Data(), TakeFrames().at(0));
    EXPECT_EQ(SecondsSince1970(message->TimeStamp()), SecondsSince1970(queuedAt));
    ASSERT_TRUE(message->HasMidiMsg()) << RawValue(c.type);
    const MidiMessage& midi = *message->MidiMsg();
    EXPECT_EQ(midi.Type(), c.type);
    EXPECT_EQ(midi.Channel(), c.channel);
    EXPECT_EQ(midi.Cable(), c.cable) << "as given, not as written with the host's bit";
    EXPECT_EQ(midi.Data1(), c.data1Sent);
    EXPECT_EQ(midi.Data2(), c.data2Sent);
    EXPECT_FALSE(midi.IsIncoming());
  }
}

// The order stamp is on the steady clock: the wall clock stepping back between two messages
// (an NTP correction) does not make the later one older.
TEST_F(SendQueueTest, AWallClockStepDoesNotReorderTheBacklog) {
  FakeClock clock;
  ScopedClock scoped(clock);
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  device->SendRaw(Bytes({1}));
  clock.Advance(std::chrono::milliseconds(1));
  // The wall clock now reads almost an hour less than when message 1 was queued. Ordering by it
  // would make message 2 the older one and write it last.
  clock.Set(clock.Now() - std::chrono::hours(1));
  device->SendRaw(Bytes({2}));
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->ProcessSendBuffer();
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({2}), Bytes({1})}));
}

TEST_F(SendQueueTest, EqualTimeStampsDrainInBufferOrder) {
  FakeClock clock;
  ScopedClock scoped(clock);
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  device->SendRaw(Bytes({1}));
  // The fake clock has not moved, so both messages carry the same stamp.
  device->SendRaw(Bytes({2}));
  // A higher count is preferred, whatever its time stamp.
  auto counted = std::make_shared<ComMessage>();
  counted->SetData(Bytes({3}));
  counted->SetMsgCount(2);
  counted->SetTimeStamp(clock.Now() - std::chrono::seconds(5));
  // EnqueueMessage takes a message that is already filled in, which lets the test choose its count
  // and stamp.
  device->EnqueueMessage(counted);
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->ProcessSendBuffer();
  // Message 3 wins by its count of 2 although it is five seconds older. The other two tie and keep
  // the order they were queued in.
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({3}), Bytes({1}), Bytes({2})}));
}

// A message stamped earlier than those waiting, queued after them, is written in its place by
// time, not at the end.
TEST_F(SendQueueTest, AnOlderMessageQueuedLaterTakesItsPlaceByTime) {
  FakeClock clock;
  ScopedClock scoped(clock);
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  const auto start = clock.Now();
  for (int i : {1, 3, 5}) {
    // Advance takes a step, not a target, so the step is worked out from the current time. For 3
    // it is 2 ms, which puts message i at start + i ms.
    clock.Advance(start + std::chrono::milliseconds(i) - clock.Now());
    device->SendRaw(Bytes({i}));
  }
  // Covers a place between two waiting messages (4 and 2) and one behind them all (0).
  for (int i : {4, 0, 2}) {
    auto older = std::make_shared<ComMessage>();
    older->SetData(Bytes({i}));
    older->SetTimeStamp(start + std::chrono::milliseconds(i));
    device->EnqueueMessage(older);
  }
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->ProcessSendBuffer();
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({5}), Bytes({4}), Bytes({3}), Bytes({2}),
                                                   Bytes({1}), Bytes({0})}));
}

TEST_F(SendQueueTest, DiscardSwitchEmptiesTheBufferWithoutWriting) {
  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  // With this switch on, messages are accepted but thrown away: the buffer ends up empty, with no
  // report and no event.
  device->SetHIDAppOutputDisabled(true);
  device->SendRaw(Bytes({1}));
  device->SendCommand(Bytes({0x00}));
  EXPECT_EQ(device->SendBufferSize(), 0u);
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), 0u);
}

// Senders on several threads at once: every message is written exactly once.
TEST_F(SendQueueTest, ConcurrentSendersWriteEveryReportExactlyOnce) {
  EventRecorder rec({DeviceEvents::EventKeyMessageSent});
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the thread runs. The other captures
    // may be references, since the threads are joined before those objects go away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Thread number and a 16-bit counter make every payload different; 2499 is sent as 0x09,
        // 0xC3. A repeated frame therefore means a message written twice.
        device->SendRaw(Bytes({t, i >> 8, i & 0xFF}));
      }
    });
  }
  for (auto& th : threads)
    th.join();
  // Writes whatever may still be waiting after the last sender has returned.
  device->ProcessSendBuffer();

  const auto frames = sim->Frames();
  std::set<QByteArray> unique(frames.begin(), frames.end());
  EXPECT_EQ(frames.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // The total above catches a lost message, and this catches a duplicate that would hide the loss.
  EXPECT_EQ(unique.size(), frames.size());
  EXPECT_EQ(rec.Count(DeviceEvents::EventKeyMessageSent), frames.size());
  EXPECT_EQ(device->SendBufferSize(), 0u);
}

TEST_F(SendQueueTest, LongBacklogDrainsWithoutRecursion) {
  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  // A drain that called itself once per message would go 5000 calls deep here. The payload repeats
  // every 256 messages, so only the number of frames is checked.
  for (int i = 0; i < 5000; ++i)
    device->SendRaw(Bytes({i & 0xFF}));
  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  device->ProcessSendBuffer();
  EXPECT_EQ(sim->FrameCount(), 5000u);
}

}  // namespace
