#include "DeviceEventKinds.h"

namespace DeviceEventKinds {

namespace {
// A report that starts with the bank-chunk size is a chunk of a flash bank, whatever follows.
constexpr std::uint8_t kBankChunk = 0x20;
constexpr std::uint8_t kFrameClass = 0x2A;  // '*'
}  // namespace

std::uint64_t OfReport(const QByteArray& report) {
  const bool statusFrame = report.size() >= 3 &&
                           static_cast<std::uint8_t>(report[0]) != kBankChunk &&
                           static_cast<std::uint8_t>(report[1]) == kFrameClass;
  return statusFrame ? kUnitStatusFrame : kOtherReport;
}

}  // namespace DeviceEventKinds
