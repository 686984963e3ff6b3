#pragma once
// The USB HID connection to one surface: a thread of its own (the HID thread) that finds the
// surface by vendor and product id through a HidTransport, delivers attach, removal and every
// input report to its delegate, and writes output reports of at most 65 bytes. Where the
// transport's writes may block (a real surface can stall its bus), a HidReportWriter takes them
// from the owner's HidReportSource one at a time, and no sender ever waits for the surface.

#include "HIDDeviceEvents.h"
#include "HidReport.h"
#include "HidReportSource.h"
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
  // Where the writer takes its reports; not owned, set before Start() and kept until Stop().
  void SetReportSource(HidReportSource* source);

  // Starts the HID thread, which runs initUsb(). Returns at once; a second call does nothing,
  // and so does a call after Stop(): the writer has ended for good, and a connection that reads
  // but never writes would look alive to the watchdog.
  void Start();
  // Writes what is queued (for at most kWriteOnStop), then ends the HID thread; no callback runs
  // after this returns.
  void Stop();
  // True between Start() and Stop().
  bool IsRunning() const;

  // True when reports go through the writer's thread (taken from the report source) rather
  // than being written in the sender's call with sendReport().
  bool WritesOnItsOwnThread() const { return writer_ != nullptr; }
  // Tells the writer that the report source has reports for it; returns at once.
  void ReportsWaiting();
  // Writes one report in the caller's thread; false, with one line, when the write failed.
  bool sendReport(const HidReport& report);
  // Drops the reports handed to the connection and not yet being written.
  void DiscardQueuedReports();
  // True once the writer has written every report the source had, or false after timeout.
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
  std::atomic<HidReportSource*> reportSource_{nullptr};
  mutable std::mutex identityMutex_;
  QString serialNo_;
  QString deviceName_;
  mutable std::mutex threadMutex_;  // guards the two members below
  std::thread thread_;
  bool stopped_ = false;
};
