// Reading and writing flash data banks: the request sequence, retries, failures and frames.

#include "DeviceEvents.h"
#include "FirmwareModel.h"
#include "FlashModel.h"
#include "SimTalvexFixture.h"
#include "UserInfoKeys.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

bool IsChunkRequest(const QByteArray& f) {
  return f.size() == 6 && f[0] == 0x08 && f[1] == 0x2A && f[2] == 0x22 &&
         (f[3] == 0x22 || f[3] == 0x23 || f[3] == 0x3A);
}

QByteArray TestBank(int seed) {
  QByteArray b(2048, '\0');
  for (int i = 0; i < b.size(); ++i)
    b[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return b;
}

class DataBankTest : public SimTalvexFixture {
 protected:
  // Answers every chunk request found in the written frames from `flash` (except lost chunks),
  // as the surface would, until no new request comes. Returns the chunks asked for.
  std::vector<int> Serve(const FlashModel& flash, std::uint8_t kind, int lostChunk) {
    std::vector<int> asked;
    for (bool more = true; more;) {
      more = false;
      for (const auto& f : TakeFrames()) {
        if (!IsChunkRequest(f)) continue;
        const int chunk = static_cast<std::uint8_t>(f[5]);
        asked.push_back(chunk);
        if (chunk == lostChunk) continue;
        device->ProcessIncomingReport(flash.ChunkReply(kind, static_cast<std::uint8_t>(f[4]),
                                                       static_cast<std::uint8_t>(chunk)));
        more = true;
      }
    }
    return asked;
  }
  FakeClock clock;
  ScopedClock scopedClock{clock};
};

TEST_F(DataBankTest, FullReadAgainstTheSimulator) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetBank(3, TestBank(3));
  sim->SetResponder(firmware);
  EventRecorder rec({DeviceEvents::EventKeyBankRead});
  device->QueuePresetBankRead(3);
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyBankRead, 1, 10s));
  auto result = rec.Events().at(0).userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
  EXPECT_EQ(result->dataBank(), 3);
  EXPECT_FALSE(result->error());
  EXPECT_EQ(result->rawData(), TestBank(3));
  EXPECT_EQ(firmware->ChunkRequestCount(), 86);
  EXPECT_TRUE(device->DataBanksToRead().empty());
}

TEST_F(DataBankTest, FirstRequestAndQueueing) {
  device->QueuePresetBankRead(21);
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 0x15, 0x00})});
  EXPECT_TRUE(device->IsBankReadTimerRunning());
  // Already queued, as preset or raw: nothing more.
  device->QueuePresetBankRead(21);
  device->QueueRawBankRead(21);
  EXPECT_TRUE(TakeFrames().empty());
  // Without a reply the scheduler moves on to the next chunk.
  device->dtBankReadErrorDetection_Tick();
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 0x15, 0x01})});

  // Later banks wait behind bank 21: queueing them only moves bank 21 on.
  device->QueuePresetBankRead(22);
  device->QueueRawBankRead(23);
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 0x15, 0x02}),
                                                   Bytes({0x08, 0x2A, 0x22, 0x23, 0x15, 0x03})}));
  EXPECT_EQ(device->DataBanksToRead().size(), 3u);
}

// A re-ask of the earliest missing chunk waits 0.7 s before it is repeated.
TEST_F(DataBankTest, RepeatedRequestForTheSameCellWaits) {
  FlashModel flash;
  device->QueuePresetBankRead(7);
  Serve(flash, 0xE5, 5);
  device->dtBankReadErrorDetection_Tick();  // on to chunk 6, then 7..84, then chunk 5 again
  EXPECT_EQ(Serve(flash, 0xE5, 5).back(), 5);
  device->ReadNextBankChunk();
  clock.Advance(600ms);
  device->ReadNextBankChunk();
  EXPECT_TRUE(TakeFrames().empty());
  clock.Advance(200ms);
  device->ReadNextBankChunk();
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 7, 5})});
}

TEST_F(DataBankTest, ReplyFillsCellsAndAsksForTheNextChunkAtOnce) {
  FlashModel flash;
  flash.SetBank(21, TestBank(1));
  device->QueuePresetBankRead(21);
  TakeFrames();
  device->ProcessIncomingReport(flash.ChunkReply(0xE5, 21, 0));
  const auto& bank = *device->DataBanksToRead().at(0);
  for (int i = 0; i < 24; ++i)
    ASSERT_TRUE(bank.Data[static_cast<std::size_t>(i)].Read) << i;
  EXPECT_FALSE(bank.Data[24].Read);
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x23, 0x15, 0x01})});

  // Replies for another bank, the other kind of read, or beyond the bank's end change nothing.
  device->ProcessIncomingReport(flash.ChunkReply(0xE5, 9, 1));
  device->ProcessIncomingReport(flash.ChunkReply(0xE5, 21, 86));
  device->ProcessIncomingReport(flash.ChunkReply(0xE5, 21, 255));
  EXPECT_FALSE(bank.Data[24].Read);
}

// A chunk that never arrives: asked once in sequence, the next one after a tick, the rest reply
// by reply, then again through its first cell after the last in-sequence reply and at every tick,
// six times in all; the following tick fails the bank. The last chunk is never asked for.
TEST_F(DataBankTest, LostChunkIsRetriedThenTheBankFails) {
  struct Case {
    bool raw;
    bool pontrelHost;
    std::uint8_t kind;
    std::size_t failureEvents;
  };
  for (const Case& c : {Case{true, false, 0xE4, 1}, Case{false, true, 0xE5, 0}}) {
    SetIsPontrelHost(c.pontrelHost);
    FlashModel flash;
    flash.SetBank(7, TestBank(7));
    EventRecorder rec({DeviceEvents::EventKeySpecialBankRead, DeviceEvents::EventKeyBankRead});
    c.raw ? device->QueueRawBankRead(7) : device->QueuePresetBankRead(7);

    std::vector<int> asked = Serve(flash, c.kind, 5);
    int ticks = 0;
    while (!device->DataBanksToRead().empty() && ticks < 20) {
      clock.Advance(800ms);
      device->dtBankReadErrorDetection_Tick();
      ++ticks;
      auto more = Serve(flash, c.kind, 5);
      asked.insert(asked.end(), more.begin(), more.end());
    }
    std::vector<int> expected;
    for (int i = 0; i <= 84; ++i)
      expected.push_back(i);
    for (int i = 0; i < 6; ++i)
      expected.push_back(5);
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(ticks, 7);  // one for chunk 6, five re-asks of chunk 5, one that fails the bank
    EXPECT_TRUE(device->DataBanksToRead().empty());
    // One more tick finds nothing to do and stops the timer.
    device->dtBankReadErrorDetection_Tick();
    EXPECT_FALSE(device->IsBankReadTimerRunning());
    EXPECT_TRUE(TakeFrames().empty());
    EXPECT_EQ(rec.Count(DeviceEvents::EventKeyBankRead), 0u);
    auto failures = rec.Events(DeviceEvents::EventKeySpecialBankRead);
    ASSERT_EQ(failures.size(), c.failureEvents);
    if (!failures.empty()) {
      auto r = failures[0].userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
      EXPECT_TRUE(r->error());
      EXPECT_TRUE(r->rawData().isEmpty());
      EXPECT_EQ(r->dataBank(), 7);
    }
  }
}

TEST_F(DataBankTest, LostChunkRecoveredByTheTimer) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetBank(4, TestBank(4));
  firmware->DropChunkOnce(10);
  firmware->DropChunkOnce(85);
  sim->SetResponder(firmware);
  device->SetTimingForTesting(kShortTiming);
  EventRecorder rec({DeviceEvents::EventKeyBankRead});
  device->QueuePresetBankRead(4);
  // The real retry timer runs here, fast; the fake clock makes every re-ask count as stale.
  ASSERT_TRUE(WaitFor(
      [&] {
        clock.Advance(100ms);
        return rec.Count(DeviceEvents::EventKeyBankRead) == 1;
      },
      20s));
  auto r = rec.Events().at(0).userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
  EXPECT_EQ(r->rawData(), TestBank(4));
  // Both lost chunks were asked again (a tick racing a reply may add a request).
  EXPECT_GE(firmware->ChunkRequestCount(), 88);
}

TEST_F(DataBankTest, LastChunkCompletesTheBank) {
  FlashModel flash;
  flash.SetBank(2, TestBank(2));
  EventRecorder rec({DeviceEvents::EventKeyBankRead});
  device->QueuePresetBankRead(2);
  Serve(flash, 0xE5, -1);
  ASSERT_EQ(rec.Count(DeviceEvents::EventKeyBankRead), 1u);
  auto r = rec.Events().at(0).userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
  EXPECT_EQ(r->rawData().size(), 2048);
  EXPECT_EQ(r->rawData(), TestBank(2));
}

TEST_F(DataBankTest, WriteSendsPrepareThenEveryChunk) {
  const QByteArray data = TestBank(9);
  device->WriteDataBank(12, data);
  auto frames = TakeFrames();
  ASSERT_EQ(frames.size(), 87u);
  EXPECT_EQ(frames[0], Bytes({0x08, 0x2A, 0x22, 0x44, 12}));
  for (int c = 0; c <= 85; ++c) {
    const QByteArray& f = frames[static_cast<std::size_t>(c + 1)];
    ASSERT_EQ(f.size(), 33);
    EXPECT_EQ(f.left(5), Bytes({0x20, 0x2A, 0x2A, 12, c}));
    const int take = c == 85 ? 8 : 24;
    EXPECT_EQ(f.mid(5, take), data.mid(24 * c, take)) << c;
    EXPECT_EQ(f.mid(5 + take), QByteArray(28 - take, '\0')) << c;
  }

  device->WriteDataBank(12, QByteArray(1000, '\x01'));
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x22, 0x44, 12})});
}

TEST_F(DataBankTest, WrittenBankReadsBackFromTheSimulator) {
  auto firmware = std::make_shared<FirmwareModel>();
  sim->SetResponder(firmware);
  device->WriteDataBank(11, TestBank(11));
  EXPECT_EQ(firmware->Bank(11), TestBank(11));
  EventRecorder rec({DeviceEvents::EventKeyBankRead});
  device->QueuePresetBankRead(11);
  ASSERT_TRUE(rec.WaitForCount(DeviceEvents::EventKeyBankRead, 1, 10s));
  EXPECT_EQ(
      rec.Events().at(0).userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>()->rawData(),
      TestBank(11));
}

TEST_F(DataBankTest, WrongKindOfReplyNeverCompletesARead) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetChunkKindOverride(0xE4);  // raw chunks, which the Pontrel host never accepts
  sim->SetResponder(firmware);
  EventRecorder rec({DeviceEvents::EventKeySpecialBankRead});
  device->QueueRawBankRead(30);
  // With every reply lost the requests sweep the bank: chunks 0..84 through their last cells,
  // then six sweeps through the first cells of chunks 0..85; the seventh visit of cell 0 fails.
  for (int tick = 0; tick < 1000 && rec.Count(DeviceEvents::EventKeySpecialBankRead) == 0; ++tick) {
    clock.Advance(800ms);
    device->dtBankReadErrorDetection_Tick();
    DrainEvents();
  }
  ASSERT_EQ(rec.Count(DeviceEvents::EventKeySpecialBankRead), 1u);
  EXPECT_TRUE(
      rec.Events().at(0).userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>()->error());
  EXPECT_EQ(firmware->ChunkRequestCount(), 85 + 6 * 86);
}

}  // namespace
