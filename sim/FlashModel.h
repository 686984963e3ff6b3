#pragma once
// The surface's flash data banks as the firmware model keeps them: bank bytes by number,
// chunk replies cut from them, and bank writes assembled from the host's long frames.

#include <QByteArray>

#include <cstdint>
#include <map>

class FlashModel {
 public:
  static constexpr int kChunkSize = 24;
  // Orvane: 2048-byte banks; Pellix: 1024.
  explicit FlashModel(int bankSize = 2048) : bankSize_(bankSize) {}

  int BankSize() const { return bankSize_; }
  // A bank never written reads as 0xFF, as erased flash does.
  QByteArray Bank(std::uint8_t bank) const;
  void SetBank(std::uint8_t bank, const QByteArray& bytes);
  // The 32-byte chunk reply of the given kind (0xE3, 0xE4 or 0xE5).
  QByteArray ChunkReply(std::uint8_t kind, std::uint8_t bank, std::uint8_t chunk) const;
  // One long frame of a bank write: [0x20, '*', '*', bank, chunk, 24 bytes, 0...].
  void StoreChunkFrame(const QByteArray& frame);

 private:
  int bankSize_;
  std::map<std::uint8_t, QByteArray> banks_;
};
