// Talvex: reading flash data banks chunk by chunk with a retry timer, and writing them.

#include "Talvex.h"

#include "ByteList.h"
#include "DeviceEvents.h"
#include "IsPontrelHost.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "UserInfoKeys.h"

#include <QTimer>

#include <chrono>

namespace {

// Data bytes in one chunk. Requests, replies and writes all number chunks by cell index divided by
// this, so cell 48 begins chunk 2.
constexpr int kChunkSize = 24;
// A cell gets six requests; the seventh attempt fails the bank.
constexpr int kMaxRetries = 6;
// Bytes 7 to 30 of a reply hold the data, 24 positions in all; both limits must stay in step with
// kChunkSize.
constexpr int kChunkDataOffset = 7;
constexpr int kChunkLastByte = 30;

void PostBankResult(const QString& name, std::uint8_t bank, const QByteArray& data, bool error) {
  NotificationCenter::Default().Post(
      name, {{UserInfoKeys::Result,
              QVariant::fromValue(std::make_shared<BankReadResult>(bank, data, error))}});
}

}  // namespace

void Talvex::QueuePresetBankRead(std::uint8_t bank) { QueueBankRead(bank, true); }

void Talvex::QueueRawBankRead(std::uint8_t bank) { QueueBankRead(bank, false); }

void Talvex::QueueBankRead(std::uint8_t bank, bool isPreset) {
  AssertMainThread("Talvex::QueueBankRead");
  // A bank is held once per ID, whichever kind it was queued as; the entry already there keeps its
  // kind and its progress.
  for (const auto& b : DataBanksToRead_) {
    if (b->ID == bank) return;
  }
  DataBanksToRead_.push_back(std::make_shared<DataBank>(bank, DataBankSize(), isPreset));
  ReadNextBankChunk();
}

void Talvex::ScheduleBankReadTimer() {
  AssertMainThread("Talvex::ScheduleBankReadTimer");
  // Starting an active QTimer restarts its interval, so without this check frequent calls could
  // keep pushing the retry back.
  if (!dtBankReadErrorDetection->isActive()) dtBankReadErrorDetection->start();
}

bool Talvex::IsBankReadTimerRunning() const { return dtBankReadErrorDetection->isActive(); }

void Talvex::dtBankReadErrorDetection_Tick() {
  // Stopped first because ScheduleBankReadTimer leaves an active timer alone; the read below then
  // starts a full new interval if cells are still missing.
  dtBankReadErrorDetection->stop();
  ReadNextBankChunk();
}

void Talvex::SendChunkRequest(const DataBank& bank, int cellIndex) {
  const int code = !bank.IsPresetNotRawData ? 0x3A : (IsPontrelHost() ? 0x23 : 0x22);
  SendCommand(ByteList({0x22, code, bank.ID, cellIndex / kChunkSize}));
}

void Talvex::ReadNextBankChunk() {
  AssertMainThread("Talvex::ReadNextBankChunk");
  // Each pass sends at most one request, for the first bank in queue order that still has unread
  // cells and has not run out of retries.
  const SteadyPoint now = Clock::Current().SteadyNow();
  for (const auto& bank : DataBanksToRead_) {
    DataBank& b = *bank;
    int candidate = -1;
    // Reading runs forward: after cell 48 comes cell 72. At the end of the bank, or when that cell
    // is already read, the search falls back to the first gap.
    const int next = b.LastElementRead + kChunkSize;
    if (next < b.Size && !b.Data[static_cast<std::size_t>(next)].Read) {
      candidate = next;
    } else {
      candidate = b.FirstUnreadIndex();
    }
    if (candidate < 0) continue;
    // Armed before the freshness check, so a pass that sends nothing still leaves a retry pending.
    ScheduleBankReadTimer();
    DataBankElement& cell = b.Data[static_cast<std::size_t>(candidate)];
    // The same cell was requested a moment ago and its answer may still be on the way. Leaving the
    // loop also keeps requests for later banks from mixing in.
    if (cell.Index == b.LastElementRead && b.LastExecutedRead > now - timing_.bankRequestFresh)
      break;
    if (++cell.RetryCount >= kMaxRetries) {
      // Only marked here, since erasing inside the range-for would invalidate its iterator; the
      // loop below removes the bank.
      b.ReadingFailed = true;
      continue;
    }
    b.LastExecutedRead = now;
    b.LastElementRead = cell.Index;
    SendChunkRequest(b, cell.Index);
    break;
  }

  for (auto it = DataBanksToRead_.begin(); it != DataBanksToRead_.end(); ++it) {
    if (!(*it)->ReadingFailed) continue;
    // This copy keeps the bank alive past the erase. Erasing before posting lets an observer queue
    // the same bank again without being turned away as a duplicate.
    const std::shared_ptr<DataBank> failed = *it;
    DataBanksToRead_.erase(it);
    if (!failed->IsPresetNotRawData) {
      PostBankResult(DeviceEvents::EventKeySpecialBankRead, failed->ID, QByteArray(), true);
    }
    break;
  }
}

void Talvex::BankChunkReceived(const QByteArray& frame, std::uint8_t bankNo, bool isPreset) {
  AssertMainThread("Talvex::BankChunkReceived");
  dtBankReadErrorDetection->stop();
  if (frame.size() <= kChunkLastByte) return;  // too short to hold a whole chunk
  std::shared_ptr<DataBank> bank;
  for (const auto& b : DataBanksToRead_) {
    if (b->ID == bankNo && b->IsPresetNotRawData == isPreset) {
      bank = b;
      break;
    }
  }
  if (!bank) return;

  // Chunk 2 starts at cell 48, so frame byte 7 fills cell 48 and byte 30 fills cell 71.
  const int start = kChunkSize * static_cast<std::uint8_t>(frame[4]);
  const int end = std::min(DataBankSize(), bank->Size);
  for (int i = kChunkDataOffset; i <= kChunkLastByte; ++i) {
    const int index = start + i - kChunkDataOffset;
    // Cuts off the padding of a short last chunk: in a 1024-byte bank chunk 42 starts at 1008 and
    // only 16 bytes count. A chunk number past the end stores nothing.
    if (index >= end) break;
    DataBankElement& cell = bank->Data[static_cast<std::size_t>(index)];
    cell.Data = static_cast<std::uint8_t>(frame[i]);
    cell.Read = true;
  }

  if (bank->FirstUnreadIndex() >= 0) {
    ScheduleBankReadTimer();
    return;
  }
  if (bank->IsPresetNotRawData) {
    PostBankResult(DeviceEvents::EventKeyBankRead, bankNo, bank->RawData(), false);
    if (bankNo == FlashBankPresetNamesStart()) ApplyPresetNames(bank->RawData());
  } else {
    PostBankResult(DeviceEvents::EventKeySpecialBankRead, bankNo, bank->RawData(), false);
  }
  // An observer may have queued or finished reads meanwhile: remove this very bank.
  for (auto it = DataBanksToRead_.begin(); it != DataBanksToRead_.end(); ++it) {
    if (*it == bank) {
      DataBanksToRead_.erase(it);
      break;
    }
  }
  // The timer was stopped on entry, so banks still waiting need it started again.
  if (!DataBanksToRead_.empty()) ScheduleBankReadTimer();
}

void Talvex::WriteDataBank(std::uint8_t bank, const QByteArray& data) {
  PrepareBankWrite(bank);
  SendDataBankChunks(bank, data);
}

void Talvex::WriteDataBankChunks(std::uint8_t bank, const QByteArray& data) {
  SendDataBankChunks(bank, data);
}

void Talvex::SendDataBankChunks(std::uint8_t bank, const QByteArray& data) {
  const int size = static_cast<int>(data.size());
  if (size != 1024 && size != 2048) return;
  // The last chunk carries only what is left of the bank: 16 bytes of 1024, 8 of 2048.
  const int lastChunkBytes = size == 1024 ? 16 : 8;
  // The bound is inclusive because FlashBankParts() is the index of the short last chunk; 1024
  // bytes take chunks 0 to 42, as 42 * 24 + 16 = 1024.
  for (int c = 0; c <= FlashBankParts(); ++c) {
    // Three header bytes, up to 24 data bytes, and zeros for whatever is left.
    QByteArray payload(30, '\0');
    payload[0] = 0x2A;
    payload[1] = static_cast<char>(bank);
    payload[2] = static_cast<char>(c);
    const int take = c == FlashBankParts() ? lastChunkBytes : kChunkSize;
    for (int j = 0; j < take && kChunkSize * c + j < size; ++j) {
      payload[3 + j] = data[kChunkSize * c + j];
    }
    SendLongCommand(payload);
  }
}
