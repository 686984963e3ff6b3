/*
 * Keeps each written bank at full size and reads or patches it in 24-byte chunks; a bank not yet
 * written counts as all 0xFF.
 */
#include "FlashModel.h"

QByteArray FlashModel::Bank(std::uint8_t bank) const {
  auto it = banks_.find(bank);
  return it != banks_.end() ? it->second : QByteArray(bankSize_, '\xFF');
}

void FlashModel::SetBank(std::uint8_t bank, const QByteArray& bytes) {
  QByteArray stored = bytes.left(bankSize_);
  if (stored.size() < bankSize_) stored.append(QByteArray(bankSize_ - stored.size(), '\xFF'));
  banks_[bank] = stored;
}

QByteArray FlashModel::ChunkReply(std::uint8_t kind, std::uint8_t bank, std::uint8_t chunk) const {
  QByteArray reply(32, '\0');
  reply[0] = 0x20;
  reply[1] = 0x2A;
  reply[2] = static_cast<char>(kind);
  reply[3] = static_cast<char>(bank);
  reply[4] = static_cast<char>(chunk);
  const QByteArray data = Bank(bank);
  for (int j = 0; j < kChunkSize; ++j) {
    // Chunk 85 of a 2048-byte bank starts at 2040, so its first 8 bytes are data and the other 16
    // read as 0.
    const int index = chunk * kChunkSize + j;
    reply[7 + j] = index < data.size() ? data[index] : '\0';
  }
  return reply;
}

void FlashModel::StoreChunkFrame(const QByteArray& frame) {
  if (frame.size() < 5 + kChunkSize) return;
  const auto bank = static_cast<std::uint8_t>(frame[3]);
  const int chunk = static_cast<std::uint8_t>(frame[4]);
  QByteArray data = Bank(bank);
  for (int j = 0; j < kChunkSize; ++j) {
    const int index = chunk * kChunkSize + j;
    // Bytes past the bank's end are dropped, so a write cannot make the bank longer.
    if (index < data.size()) data[index] = frame[5 + j];
  }
  banks_[bank] = data;
}
