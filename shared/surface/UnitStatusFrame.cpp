#include "UnitStatusFrame.h"

#include "Talvex.h"

namespace UnitStatusFrame {

namespace {
// A report that starts with the bank-chunk size is a chunk of a flash bank, whatever follows.
constexpr std::uint8_t kBankChunk = 0x20;
constexpr std::uint8_t kFrameClass = 0x2A;  // '*'
}  // namespace

std::optional<std::uint8_t> KindOf(const QByteArray& report) {
  if (report.size() < 3 || At(report, 0) == kBankChunk || At(report, 1) != kFrameClass) {
    return std::nullopt;
  }
  return At(report, 2);
}

bool ChangeConnection(TalvexX& unit, bool connected) {
  if (connected == unit.IsConnected()) return false;
  unit.SetIsConnected(connected);
  Talvex::PostConnectedSlavesChanged();
  return true;
}

}  // namespace UnitStatusFrame
