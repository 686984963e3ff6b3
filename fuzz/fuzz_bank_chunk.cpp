// Bank-chunk replies from the surface while a bank read is under way, mixed with retry ticks.
//
// Input: a switches byte, the bank number to read, then steps. A step begins with one byte:
// below 0x40 a retry tick (the clock moves 0.8 s), otherwise a reply follows, as many bytes as
// the step byte's low five bits + 27 (so replies of 27 to 58 bytes, around the 32 of a real
// one). Each reply is decoded as the main thread would.

#include "BankReadResult.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "FakeClock.h"
#include "FuzzApplication.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "UserInfoKeys.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint8_t kPontrelHost = 0x01;
constexpr std::uint8_t kRawRead = 0x02;
constexpr std::uint8_t kSecondBank = 0x04;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_bank_chunk: %s\n", what);
  std::abort();
}

void CheckResults() {
  for (const QString& name :
       {DeviceEvents::EventKeyBankRead, DeviceEvents::EventKeySpecialBankRead}) {
    NotificationCenter::Default().AddObserver(name, [](const Notification& n) {
      const auto result = n.userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
      if (!result) Fail("bank notification without a result");
      if (result->error() ? !result->rawData().isEmpty() : result->rawData().size() != 2048) {
        Fail("bank result of the wrong size");
      }
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzApplication::Ensure();
  RegisterDeviceMetaTypes();
  CheckResults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  FakeClock clock;
  ScopedClock scoped(clock);
  const std::uint8_t flags = data[0];
  const std::uint8_t bank = data[1];
  SetIsPontrelHost((flags & kPontrelHost) != 0);
  {
    Orvane device(false);
    if (flags & kRawRead) {
      device.QueueRawBankRead(bank);
    } else {
      device.QueuePresetBankRead(bank);
    }
    if (flags & kSecondBank) device.QueuePresetBankRead(static_cast<std::uint8_t>(bank + 1));
    std::size_t i = 2;
    while (i < size) {
      const std::uint8_t step = data[i++];
      if (step < 0x40) {
        clock.Advance(std::chrono::milliseconds(800));
        device.dtBankReadErrorDetection_Tick();
        continue;
      }
      const std::size_t length = std::min<std::size_t>(27 + (step & 0x1F), size - i);
      device.ProcessIncomingReport(
          QByteArray(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(length)));
      i += length;
      if (device.DataBanksToRead().size() > 2) Fail("bank queue grew from replies");
    }
    FuzzApplication::RunPostedWork();
  }
  FuzzApplication::RunPostedWork();
  SetIsPontrelHost(false);
  return 0;
}
