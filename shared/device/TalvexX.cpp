/*
 * Keeps the state that the units of a surface have in common. The serial number has its own mutex,
 * while the encoder lists go in and out as copies under the unit mutex. Serial characters are
 * gathered one at a time in RawSerial and become the device serial only when StoreSerialChar
 * returns a complete one.
 */
#include "TalvexX.h"

#include "NotificationCenter.h"

#include <optional>

TalvexX::TalvexX(Talvex* main, int id) : ID_(id), Main_(main) {
  // A blank marks a position not received yet; StoreSerialChar relies on it.
  RawSerial.fill(QChar(u' '));
  SetIsConnected(false);
}

// Ends the subscriptions before the object goes, so no notification is delivered to a destroyed
// unit.
TalvexX::~TalvexX() { NotificationCenter::Default().RemoveObserversOf(this); }

QString TalvexX::DeviceSerial() const {
  std::lock_guard lock(serialMutex_);
  return _DeviceSerial;
}

void TalvexX::SetDeviceSerial(const QString& v) {
  std::lock_guard lock(serialMutex_);
  _DeviceSerial = v;
}

QString TalvexX::DeviceVersion() const {
  const int no = DeviceVersionAsNo();
  if (no == 0) return QStringLiteral("-");
  const QString t = QString::number(no);
  return t.left(1) + u'.' + t.mid(1);
}

void TalvexX::SetSerialChar(int position, QChar c) {
  if (auto serial = StoreSerialChar(RawSerial, position, c)) SetDeviceSerial(*serial);
}

void TalvexX::RemoveObservers() { NotificationCenter::Default().RemoveObserversOf(this); }

LedRingList TalvexX::Encoders() const { return ReadLocked(Encoders_); }

void TalvexX::SetEncoders(LedRingList v) { WriteLocked(Encoders_, std::move(v)); }

std::vector<LedRingList> TalvexX::VirtualEncoders() const { return ReadLocked(VirtualEncoders_); }

void TalvexX::SetVirtualEncoders(std::vector<LedRingList> v) {
  WriteLocked(VirtualEncoders_, std::move(v));
}

LedRingList TalvexX::CurrentlyActiveEncoders() const {
  return ReadLocked(CurrentlyActiveEncoders_);
}

void TalvexX::SetCurrentlyActiveEncoders(LedRingList v) {
  WriteLocked(CurrentlyActiveEncoders_, std::move(v));
}

void TalvexX::SendEncoderValues(bool) {}

// Characters may arrive in any order, since completeness is checked over the whole array each
// time. Once it is full, a further non-blank character returns the serial again with that position
// replaced.
std::optional<QString> StoreSerialChar(std::array<QChar, 12>& raw, int position, QChar c) {
  if (position < 1 || position > 12) return std::nullopt;
  raw[static_cast<std::size_t>(position - 1)] = c;
  if (raw[0] != u'Q') return std::nullopt;
  QString serial;
  serial.reserve(12);
  for (QChar c : raw) {
    if (c == u' ') return std::nullopt;
    serial.append(c);
  }
  return serial;
}
