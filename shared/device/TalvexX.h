#pragma once
// The base of every unit of a surface (transport, fader and display units): its number, its
// main device, its connection flag, serial number and firmware version. The engine reaches its
// units through this class; the unit kinds themselves live with the surface models.

#include <QChar>
#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

class Talvex;

class TalvexX {
 public:
  TalvexX(Talvex* main, int id);
  virtual ~TalvexX();
  TalvexX(const TalvexX&) = delete;
  TalvexX& operator=(const TalvexX&) = delete;

  int ID() const { return ID_; }
  Talvex* Main() const { return Main_; }

  // Written on the HID thread by status decoders and removal, read anywhere.
  bool IsConnected() const { return _IsConnected.load(); }
  void SetIsConnected(bool v) { _IsConnected.store(v); }
  QString DeviceSerial() const;
  void SetDeviceSerial(const QString& v);
  int DeviceVersionAsNo() const { return _DeviceVersionAsNo.load(); }
  void SetDeviceVersionAsNo(int v) { _DeviceVersionAsNo.store(v); }
  // "-" for 0, else the number with a point after its first digit (101 -> "1.01").
  QString DeviceVersion() const;

  // Stores one serial character at position 1..12; takes the serial once it is complete and
  // begins with "Q".
  void SetSerialChar(int position, QChar c);
  virtual void RemoveObservers();

 private:
  int ID_;
  Talvex* Main_;
  std::atomic<bool> _IsConnected{false};
  mutable std::mutex serialMutex_;
  QString _DeviceSerial = QStringLiteral("-");
  std::atomic<int> _DeviceVersionAsNo{0};
  std::array<QChar, 12> RawSerial;
};

// The serial rule shared by the engine and its units: stores one character at position 1..12
// (other positions change nothing) and gives the 12 characters joined once the first is "Q" and
// none is blank; otherwise no serial yet.
std::optional<QString> StoreSerialChar(std::array<QChar, 12>& raw, int position, QChar c);
