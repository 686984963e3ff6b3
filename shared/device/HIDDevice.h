#pragma once
// The USB HID connection to one surface: a thread of its own (the HID thread) that finds the
// surface by vendor and product id through a HidTransport, delivers attach, removal and every
// input report to its delegate, and writes output reports of at most 65 bytes from any thread.

#include "HIDDeviceEvents.h"
#include "HidTransport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class HIDDevice final : private HidTransportEvents {
 public:
  HIDDevice(int vendorId, int productId);
  HIDDevice(int vendorId, int productId, std::unique_ptr<HidTransport> transport);
  // Stops the HID thread and waits for it.
  ~HIDDevice() override;
  HIDDevice(const HIDDevice&) = delete;
  HIDDevice& operator=(const HIDDevice&) = delete;

  static constexpr int kReportSize = 65;

  int vendorId() const { return vendorId_; }
  int productId() const { return productId_; }
  int reportSize() const { return kReportSize; }

  // The delegate is not owned; it must outlive the HID thread (the owner stops it first).
  void SetDelegate(HIDDeviceEvents* delegate) { delHIDDeviceEvents_.store(delegate); }

  // Starts the HID thread, which runs initUsb(). Returns at once; a second call does nothing.
  void Start();
  // Ends the HID thread; no callback runs after this returns.
  void Stop();
  // True between Start() and Stop().
  bool IsRunning() const;

  // False, with one line saying why, when the report was not written.
  bool sendReport(const QByteArray& report);

  QString SerialNo() const;
  QString DeviceName() const;

 private:
  void initUsb();
  void TransportAttached(const HidIdentity& identity) override;
  void TransportReport(const std::uint8_t* data, std::size_t size) override;
  void TransportRemoved() override;

  const int vendorId_;
  const int productId_;
  std::unique_ptr<HidTransport> transport_;
  std::atomic<HIDDeviceEvents*> delHIDDeviceEvents_{nullptr};
  mutable std::mutex identityMutex_;
  QString serialNo_;
  QString deviceName_;
  mutable std::mutex threadMutex_;
  std::thread thread_;
};
