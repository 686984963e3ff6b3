// Orvane: the status frames of the units, decoded on the HID thread. Every index is checked
// against the frame's length; the unit fields written here are atomics.

#include "Orvane.h"

#include "DeviceDataPayload.h"
#include "DeviceEvents.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "OrvaneConsts.h"
#include "UnitStatusFrame.h"
#include "UserInfoKeys.h"

namespace {

using namespace UnitStatusFrame;

constexpr std::uint8_t kKindCalibrationMeasured = 0xFC;
constexpr std::uint8_t kKindCalibrationColour = 0xFD;
constexpr int kUnits = 8;

// The flags frame: byte 3 is the transport unit (connected when not 0); byte 4 + i carries
// strip i: fader unit i in its low nibble, display unit i in its high nibble (connected at
// 0x10 or more). The simulated surface speaks the same layout.
constexpr int kTransportFlagByte = 3;
constexpr int kFirstStripFlagByte = 4;
constexpr int kMinFlagsFrame = 11;
constexpr std::uint8_t kDisplayFlagMin = 0x10;

}  // namespace

void Orvane::DeviceDataReceivedOuter(const Notification& n) {
  // Another surface in the same process posts the same notification.
  if (!IsSenderOf(n)) return;
  if (const auto report = DeviceDataPayload::ReportOf(n)) DeviceDataReceivedInner(*report);
}

void Orvane::DeviceDataReceivedInner(const QByteArray& bytes) {
  switch (KindOf(bytes).value_or(0)) {
    case kKindVersion:
      return DecodeUnitVersion(bytes);
    case kKindUnitFlags:
      return DecodeUnitFlags(bytes);
    case kKindCalibrationMeasured:
      return PostCalibration(DeviceEvents::EventKeyCalibrationMeasured, UserInfoKeys::slaveNo,
                             UserInfoKeys::dataNo, UserInfoKeys::val, bytes);
    case kKindCalibrationColour:
      return PostCalibration(DeviceEvents::EventKeyCalibrationRGBReceived, UserInfoKeys::d1,
                             UserInfoKeys::d2, UserInfoKeys::d3, bytes);
    default:
      return;
  }
}

void Orvane::DecodeUnitVersion(const QByteArray& bytes) {
  if (bytes.size() < 7 || At(bytes, 3) != kVersionSubKind) return;
  const int n = At(bytes, 4);
  const int version = At(bytes, 6);
  const bool numbered = n >= 1 && n <= kUnits;
  const auto index = static_cast<std::size_t>(n - 1);
  switch (At(bytes, 5)) {
    case OrvaneConsts::UnitKindTransport:
      Transport()->SetDeviceVersionAsNo(version);
      return;
    case OrvaneConsts::UnitKindFader:
      if (numbered && index < Extensions().size())
        Extensions()[index]->SetDeviceVersionAsNo(version);
      return;
    case OrvaneConsts::UnitKindDisplay:
      if (numbered && index < Displays().size()) Displays()[index]->SetDeviceVersionAsNo(version);
      return;
    default:
      return;
  }
}

void Orvane::DecodeUnitFlags(const QByteArray& bytes) {
  const int size = static_cast<int>(bytes.size());
  if (size <= kTransportFlagByte) return;
  ChangeConnection(*Transport(), At(bytes, kTransportFlagByte) != 0);
  if (size < kMinFlagsFrame) return;
  for (int i = 0; i < kUnits; ++i) {
    const int at = kFirstStripFlagByte + i;
    const auto u = static_cast<std::size_t>(i);
    if (at >= size) return;  // this unit's byte lies past the frame
    const std::uint8_t flags = At(bytes, at);
    if (u < Extensions().size()) {
      const auto& fader = Extensions()[u];
      const bool connected = (flags & 0x0F) != 0;
      if (ChangeConnection(*fader, connected)) {
        // The Pontrel host takes one change per frame; later frames bring the rest.
        if (IsPontrelHost()) return;
        if (connected) {
          SendCommand(QByteArray::fromRawData("\x0A\x71", 2) + static_cast<char>(i + 1));
        } else {
          fader->SetKnobsRightsIsOn({});
          fader->SetKnobsLeftsIsOn({});
          fader->SetKnobsLowerLeftsIsOn({});
          fader->SetKnobsLowerRightsIsOn({});
        }
        fader->SetDeviceVersionAsNo(0);
      }
    }
    if (u < Displays().size()) {
      const auto& display = Displays()[u];
      const bool connected = flags >= kDisplayFlagMin;
      if (connected != display->IsConnected()) {
        display->SetIsConnected(connected);
        display->SetDeviceVersionAsNo(0);
      }
    }
  }
}

void Orvane::PostCalibration(const QString& name, const QString& k1, const QString& k2,
                             const QString& k3, const QByteArray& bytes) {
  if (bytes.size() < 7) return;
  NotificationCenter::Default().Post(name, {{k1, QVariant::fromValue(At(bytes, 4))},
                                            {k2, QVariant::fromValue(At(bytes, 5))},
                                            {k3, QVariant::fromValue(At(bytes, 6))}});
}
