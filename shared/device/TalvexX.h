#pragma once
// The base of every unit of a surface (transport, fader and display units): its number, its
// main device, its connection flag, serial number, firmware version and encoder lists. The
// engine reaches its units through this class; the unit kinds themselves live with the surface
// models and plug into SendEncoderValues.

#include <QChar>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Talvex;
class LedRingElement;

using LedRingList = std::vector<std::shared_ptr<LedRingElement>>;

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

  // The encoder lists. The lists share their ring objects; switching the active list copies
  // no ring. Copies of the lists are handed out, because the application's feedback reads them
  // off the main thread while a layer switch replaces them.
  LedRingList Encoders() const;
  void SetEncoders(LedRingList v);
  // One list per encoder layer; layer m (1..4) is at index m - 1.
  std::vector<LedRingList> VirtualEncoders() const;
  void SetVirtualEncoders(std::vector<LedRingList> v);
  LedRingList CurrentlyActiveEncoders() const;
  void SetCurrentlyActiveEncoders(LedRingList v);

  // A ring with an LED whose value changed asks its unit to send the changed values of the
  // active list. Units that send rings override it; a display unit sends nothing.
  virtual void SendEncoderValues(bool force);

 protected:
  // Serialises the unit's senders and its list switches: the main thread and the OSC receive
  // thread both set ring values and display texts.
  std::recursive_mutex& UnitMutex() const { return unitMutex_; }
  template <class T>
  T ReadLocked(const T& field) const {
    std::lock_guard lock(unitMutex_);
    return field;
  }
  template <class T>
  void WriteLocked(T& field, T v) {
    std::lock_guard lock(unitMutex_);
    field = std::move(v);
  }

 private:
  int ID_;
  Talvex* Main_;
  std::atomic<bool> _IsConnected{false};
  mutable std::mutex serialMutex_;
  QString _DeviceSerial = QStringLiteral("-");
  std::atomic<int> _DeviceVersionAsNo{0};
  std::array<QChar, 12> RawSerial;

  mutable std::recursive_mutex unitMutex_;
  LedRingList Encoders_;
  std::vector<LedRingList> VirtualEncoders_{LedRingList{}};
  LedRingList CurrentlyActiveEncoders_;
};

// The serial rule shared by the engine and its units: stores one character at position 1..12
// (other positions change nothing) and gives the 12 characters joined once the first is "Q" and
// none is blank; otherwise no serial yet.
std::optional<QString> StoreSerialChar(std::array<QChar, 12>& raw, int position, QChar c);
