#pragma once
// The USB HID connection to one surface: a thread of its own (the HID thread) that finds the
// surface by vendor and product id through a HidTransport, delivers attach, removal and every
// input report to its delegate, and takes output reports of at most 65 bytes from any thread.
// Where the transport's writes may block (a real surface can stall its bus), they are written
// by a HidReportWriter in the order taken, and the sender never waits for the surface.

#include "HIDDeviceEvents.h"
#include "HidReportWriter.h"
#include "HidTransport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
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
  // How long stopping waits for reports still queued (the goodbye to the surface at the end of
  // the program); what is left then is dropped.
  static constexpr std::chrono::seconds kWriteOnStop{1};

  int vendorId() const { return vendorId_; }
  int productId() const { return productId_; }
  int reportSize() const { return kReportSize; }

  // The delegate is not owned; it must outlive the HID thread (the owner stops it first).
  void SetDelegate(HIDDeviceEvents* delegate) { delHIDDeviceEvents_.store(delegate); }

  // Starts the HID thread, which runs initUsb(). Returns at once; a second call does nothing.
  void Start();
  // Writes what is queued (for at most kWriteOnStop), then ends the HID thread; no callback runs
  // after this returns.
  void Stop();
  // True between Start() and Stop().
  bool IsRunning() const;

  // False, with one line saying why, when the report was refused or, written at once, failed.
  // Queued for the writer it is true; a failure there is a line of the writer's.
  bool sendReport(const QByteArray& report);
  // Drops the reports queued and not yet being written.
  void DiscardQueuedReports();
  // True once every report taken has been written, or false after timeout.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

  QString SerialNo() const;
  QString DeviceName() const;

 private:
  void initUsb();
  void TransportAttached(const HidIdentity& identity) override;
  void TransportReport(const std::uint8_t* data, std::size_t size) override;
  void TransportRemoved() override;
  bool WriteToTransport(const QByteArray& report);

  const int vendorId_;
  const int productId_;
  std::unique_ptr<HidTransport> transport_;
  // Declared after the transport it writes to, so it ends first.
  std::unique_ptr<HidReportWriter> writer_;
  std::atomic<HIDDeviceEvents*> delHIDDeviceEvents_{nullptr};
  mutable std::mutex identityMutex_;
  QString serialNo_;
  QString deviceName_;
  mutable std::mutex threadMutex_;
  std::thread thread_;
};
