/*
 * Sets up a bank's cells and tells which bytes have arrived.
 */
#include "DataBank.h"

#include <algorithm>
#include <chrono>

DataBank::DataBank(std::uint8_t id, int size, bool isPresetNotRawData)
    : ID(id),
      Size(std::max(size, 0)),
      LastExecutedRead(Clock::Current().SteadyNow() - std::chrono::seconds(10)),
      IsPresetNotRawData(isPresetNotRawData) {
  Data.resize(static_cast<std::size_t>(Size));
  for (int i = 0; i < Size; ++i) {
    // The retry count starts at -1, so the first request makes it 0.
    Data[static_cast<std::size_t>(i)] = DataBankElement{0, i, -1, false};
  }
}

QByteArray DataBank::RawData() const {
  QByteArray bytes(Size, '\0');
  for (const auto& cell : Data)
    bytes[cell.Index] = static_cast<char>(cell.Data);
  return bytes;
}

int DataBank::FirstUnreadIndex() const {
  for (const auto& cell : Data) {
    if (!cell.Read) return cell.Index;
  }
  return -1;
}
