// Pellix: the status frames of the units, decoded on the HID thread. Every index is checked
// against the frame's length; the unit fields written here are atomics.

#include "Pellix.h"

#include "ByteList.h"
#include "DeviceDataPayload.h"
#include "PellixConsts.h"
#include "UnitStatusFrame.h"

namespace {

using namespace UnitStatusFrame;

constexpr std::uint8_t kKindDisplayFlags = 0x2E;
constexpr int kUnits = 8;
// Version frames number fader units 1..8 and display units 9..16.
constexpr int kFirstFaderUnit = 1;
constexpr int kFirstDisplayUnit = 9;

// Unit flags: byte 3 the transport, byte 4 + i fader unit i. Display flags: byte 3 + i display
// unit i. A unit is connected when its byte is not 0.
constexpr int kTransportFlagByte = 3;
constexpr int kFirstFaderFlagByte = 4;
constexpr int kMinUnitFlagsFrame = kFirstFaderFlagByte + kUnits;
constexpr int kFirstDisplayFlagByte = 3;
constexpr int kMinDisplayFlagsFrame = kFirstDisplayFlagByte + kUnits;

// A unit that comes or goes forgets its serial and version until the surface reports them again.
void ForgetIdentity(TalvexX& unit) {
  unit.SetDeviceSerial(QStringLiteral("-"));
  unit.SetDeviceVersionAsNo(0);
}

}  // namespace

void Pellix::DeviceDataReceivedOuter(const Notification& n) {
  // Another surface in the same process posts the same notification.
  if (!IsSenderOf(n)) return;
  if (const auto report = DeviceDataPayload::ReportOf(n)) DeviceDataReceivedInner(*report);
}

void Pellix::DeviceDataReceivedInner(const QByteArray& bytes) {
  switch (KindOf(bytes).value_or(0)) {
    case kKindVersion:
      return DecodeUnitVersion(bytes);
    case kKindUnitFlags:
      return DecodeUnitFlags(bytes);
    case kKindDisplayFlags:
      return DecodeDisplayFlags(bytes);
    default:
      return;
  }
}

void Pellix::DecodeUnitVersion(const QByteArray& bytes) {
  if (bytes.size() < 7 || At(bytes, 3) != kVersionSubKind) return;
  const int u = At(bytes, 4);
  const int version = At(bytes, 6);
  const auto numbered = [u](int first, std::size_t count) {
    return u >= first && static_cast<std::size_t>(u - first) < count;
  };
  switch (At(bytes, 5)) {
    case PellixConsts::UnitKindTransport:
      Transport()->SetDeviceVersionAsNo(version);
      return;
    case PellixConsts::UnitKindFader:
      if (numbered(kFirstFaderUnit, Extensions().size()))
        Extensions()[static_cast<std::size_t>(u - kFirstFaderUnit)]->SetDeviceVersionAsNo(version);
      return;
    case PellixConsts::UnitKindDisplay:
      if (numbered(kFirstDisplayUnit, Displays().size()))
        Displays()[static_cast<std::size_t>(u - kFirstDisplayUnit)]->SetDeviceVersionAsNo(version);
      return;
    default:
      return;
  }
}

void Pellix::DecodeUnitFlags(const QByteArray& bytes) {
  const int size = static_cast<int>(bytes.size());
  if (size <= kTransportFlagByte) return;
  ChangeConnection(*Transport(), At(bytes, kTransportFlagByte) != 0);
  if (size < kMinUnitFlagsFrame) return;
  for (int i = 0; i < kUnits && static_cast<std::size_t>(i) < Extensions().size(); ++i) {
    const auto& fader = Extensions()[static_cast<std::size_t>(i)];
    const bool connected = At(bytes, kFirstFaderFlagByte + i) != 0;
    if (!ChangeConnection(*fader, connected)) continue;
    if (connected) {
      // Asks the unit for its serial and version.
      SendCommand(ByteList({0x0A, 0x71, i + 1}));
    } else {
      // The unit's three key rows; it has no lower-left keys.
      fader->SetKnobsRightsIsOn({});
      fader->SetKnobsLeftsIsOn({});
      fader->SetKnobsLowerRightsIsOn({});
    }
    ForgetIdentity(*fader);
  }
}

void Pellix::DecodeDisplayFlags(const QByteArray& bytes) {
  if (bytes.size() < kMinDisplayFlagsFrame) return;
  for (int i = 0; i < kUnits && static_cast<std::size_t>(i) < Displays().size(); ++i) {
    const auto& display = Displays()[static_cast<std::size_t>(i)];
    if (ChangeConnection(*display, At(bytes, kFirstDisplayFlagByte + i) != 0))
      ForgetIdentity(*display);
  }
}
