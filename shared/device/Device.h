#pragma once
// The root of every surface object: its identity, its attach state and its HID connection. It
// turns the connection's callbacks into the device notifications and never calls the
// application.

#include "HIDDevice.h"
#include "HIDDeviceEvents.h"
#include "HidReport.h"
#include "HidReportSource.h"
#include "NotificationCenter.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

class Device : public HIDDeviceEvents, public HidReportSource {
 public:
  Device();
  ~Device() override;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  QString DeviceName() const;
  void SetDeviceName(const QString& v);
  QString DeviceManufacturer() const;
  void SetDeviceManufacturer(const QString& v);
  bool IsInUpdateMode() const { return IsInUpdateMode_.load(); }
  void SetIsInUpdateMode(bool v) { IsInUpdateMode_.store(v); }
  QString DeviceSerial() const;
  void SetDeviceSerial(const QString& v);
  QString ExtensionCount() const;
  void SetExtensionCount(const QString& v);
  bool IsActivated() const { return IsActivated_.load(); }
  void SetIsActivated(bool v) { IsActivated_.store(v); }
  QString DevicePath() const;
  void SetDevicePath(const QString& v);
  bool GotInfo() const { return _GotInfo.load(); }
  void SetGotInfo(bool v) { _GotInfo.store(v); }
  bool IsAttached() const { return _IsAttached.load(); }
  // A change to false posts "mvk.EventKeyDeviceRemoved" before storing, so its observers still
  // read true.
  void SetIsAttached(bool v);
  QString SerialText() const { return QStringLiteral("SN: ") + DeviceSerial(); }

  // Any thread. Writes one output report in the caller's thread; false when there is no
  // connection or the write failed.
  bool SendReport(const HidReport& report);
  // Drops the reports handed to the connection and not yet being written.
  void DiscardQueuedReports();
  // True once every report handed to the connection has been written, false after timeout.
  bool WaitUntilReportsWritten(std::chrono::milliseconds timeout);

  // HidReportSource, for a connection that writes on its own thread (UsbDev()->
  // WritesOnItsOwnThread()): a device that queues nothing has nothing to give.
  bool TakeReport(HidReport&, bool&) override { return false; }
  void DiscardReports() override {}
  // Creates the HID connection and starts its thread. Models call it at the end of their
  // set-up, so that no report or removal reaches units that do not exist yet.
  void OpenUsb(int vendorId, int productId);
  // Stops the HID thread and removes this object's observers. The most-derived destructor (or
  // the owner) calls it first, before any member of the model is destroyed.
  void CloseUsb();
  // True while the HID thread runs.
  bool IsLinkRunning() const;

  // Counts attaches and removals (HID thread). Work handed to another thread carries the value
  // it was handed over under, and is stale once the value moved on.
  std::uint64_t ConnectionId() const { return connectionId_.load(std::memory_order_acquire); }
  // True when the notification names this device as its sender.
  bool IsSenderOf(const Notification& n) const;

  virtual void ActivateDevice();
  virtual void DeactivateDevice() {}
  virtual void ResetUsbHook() {}

  // HIDDeviceEvents, on the HID thread.
  void HidAttached() override;
  void HidRemoved() override;
  void HidDataReceived(const QByteArray& report) override;

 protected:
  std::shared_ptr<HIDDevice> UsbDev() const;

 private:
  mutable std::mutex mutex_;  // guards the strings and usbDev
  QString DeviceName_;
  QString DeviceManufacturer_;
  std::atomic<bool> IsInUpdateMode_{false};
  QString _DeviceSerial = QStringLiteral("-");
  QString ExtensionCount_;
  std::atomic<bool> IsActivated_{false};
  QString DevicePath_;
  std::shared_ptr<HIDDevice> usbDev;
  std::atomic<bool> _GotInfo{false};
  std::atomic<bool> _IsAttached{false};
  std::atomic<std::uint64_t> connectionId_{0};
  const NotificationCenter::Channel dataReceived_;
};

Q_DECLARE_METATYPE(Device*)
