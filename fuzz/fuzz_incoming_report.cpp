// Input reports from the surface, through the HID thread's handler (Device::HidDataReceived,
// the device's notification, Talvex::HandleReceivedData, the model's status-frame decoder and
// the hop to the main thread) and straight into Talvex::ProcessIncomingReport, for each model.
//
// Input: one byte of switches, then the report; the HID connection never delivers more than
// 65 bytes, so the rest is cut. The switches set the host program and the state a decoder
// rule depends on. A fresh device per input keeps every run independent and reproducible.

#include "BankReadResult.h"
#include "ComMessage.h"
#include "ConnectionState.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "FuzzApplication.h"
#include "HIDDevice.h"
#include "IsPontrelHost.h"
#include "MidiMessage.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "Pellix.h"
#include "UserInfoKeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint8_t kPontrelHost = 0x01;
constexpr std::uint8_t kWaitingForDevice = 0x02;
constexpr std::uint8_t kUpdateMode = 0x04;
constexpr std::uint8_t kMidiInputEnabled = 0x08;
constexpr std::uint8_t kPresetBankRead = 0x10;
constexpr std::uint8_t kRawBankRead = 0x20;
constexpr std::uint8_t kAttached = 0x40;
constexpr std::uint8_t kTwice = 0x80;

// Bank results carry a whole bank or nothing; the larger model's banks are 2 kB.
constexpr qsizetype kLargestBank = 2048;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_incoming_report: %s\n", what);
  std::abort();
}

// What an observer may rely on in the payloads the decoder posts.
void CheckPayloads() {
  auto& center = NotificationCenter::Default();
  center.AddObserver(DeviceEvents::EventKeyHIDMessageReceived, [](const Notification& n) {
    const auto message = n.userInfo.value(UserInfoKeys::Msg).value<ComMessagePtr>();
    if (!message) Fail("HID message without a message");
    if (!message->IsIncoming()) Fail("received message marked outgoing");
    const qsizetype size = message->Data().size();
    if (size < 1 || size > HIDDevice::kReportSize) Fail("received message of impossible size");
  });
  center.AddObserver(DeviceEvents::EventKeyMidiMessageReceived, [](const Notification& n) {
    const auto midi = MidiMessagePayload::MessageOf(n);
    if (!midi) Fail("MIDI notification without an event");
    if (midi->Channel() < 0 || midi->Channel() > 15) Fail("MIDI channel outside 0..15");
    if (midi->Data1() < 0 || midi->Data1() > 255 || midi->Data2() < 0 || midi->Data2() > 255) {
      Fail("MIDI data byte outside 0..255");
    }
  });
  for (const QString& name :
       {DeviceEvents::EventKeyBankRead, DeviceEvents::EventKeySpecialBankRead}) {
    center.AddObserver(name, [](const Notification& n) {
      const auto result = n.userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
      if (!result) Fail("bank notification without a result");
      if (!result->error() && result->rawData().size() > kLargestBank)
        Fail("bank larger than a bank");
    });
  }
}

void Prepare(Talvex& device, std::uint8_t flags, const QByteArray& report) {
  if (flags & kWaitingForDevice) device.SetConnectionState(ConnectionState::waitingForDevice);
  device.SetIsInUpdateMode((flags & kUpdateMode) != 0);
  device.SetMidiAppInputDisabled((flags & kMidiInputEnabled) == 0);
  if (flags & kAttached) device.SetIsAttached(true);
  // A chunk is only taken for a bank being read: read the one the report names.
  const auto bank = report.size() > 3 ? static_cast<std::uint8_t>(report[3]) : std::uint8_t{0};
  if (flags & kPresetBankRead) device.QueuePresetBankRead(bank);
  if (flags & kRawBankRead) device.QueueRawBankRead(bank);
}

template <class Model>
void Decode(std::uint8_t flags, const QByteArray& report) {
  {
    Model device(false);
    Prepare(device, flags, report);
    const int rounds = (flags & kTwice) ? 2 : 1;
    for (int i = 0; i < rounds; ++i) {
      device.HidDataReceived(report);
      FuzzApplication::RunPostedWork();
      device.ProcessIncomingReport(report);
      FuzzApplication::RunPostedWork();
    }
  }
  // Work the device posted for others must not reach it once it is gone.
  FuzzApplication::RunPostedWork();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzApplication::Ensure();
  RegisterDeviceMetaTypes();
  CheckPayloads();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const QByteArray report =
      size > 1 ? QByteArray(reinterpret_cast<const char*>(data + 1),
                            static_cast<qsizetype>(std::min<std::size_t>(
                                size - 1, static_cast<std::size_t>(HIDDevice::kReportSize))))
               : QByteArray();
  SetIsPontrelHost((flags & kPontrelHost) != 0);
  Decode<Orvane>(flags, report);
  Decode<Pellix>(flags, report);
  SetIsPontrelHost(false);
  return 0;
}
