/*
 * Runs a transport on a thread of its own and passes what it reports to the delegate. Output takes
 * one of two paths: sendReport() writes in the caller's thread, while a transport whose writes may
 * block gets a writer that pulls from the report source after ReportsWaiting(). The delegate and
 * source pointers are atomic because the HID thread reads them while other threads may set them.
 */
#include "HIDDevice.h"

#include "DeviceEvents.h"
#include "NotificationCenter.h"
#include "PrintLine.h"
#include "UserInfoKeys.h"

HIDDevice::HIDDevice(int vendorId, int productId)
    : HIDDevice(vendorId, productId, CreateHidTransport()) {}

HIDDevice::HIDDevice(int vendorId, int productId, std::unique_ptr<HidTransport> transport)
    : vendorId_(vendorId), productId_(productId), transport_(std::move(transport)) {
  // The writer's thread starts here but stays idle until it has a source and is woken, so the
  // lambda is not called during construction.
  if (transport_->WritesMayBlock()) {
    writer_ = std::make_unique<HidReportWriter>(
        [this](const QByteArray& report) { return WriteToTransport(report); });
  }
}

HIDDevice::~HIDDevice() { Stop(); }

void HIDDevice::Start() {
  std::lock_guard lock(threadMutex_);
  if (stopped_ || thread_.joinable()) return;
  thread_ = std::thread([this] { initUsb(); });
}

void HIDDevice::SetReportSource(HidReportSource* source) {
  reportSource_.store(source);
  if (writer_) writer_->SetSource(source);
}

// The order matters: queued reports get their time while the transport still runs, then the writer
// lets go of the source, and only then does the transport stop. A second call, such as the
// destructor's, finds nothing left to join.
void HIDDevice::Stop() {
  if (writer_) {
    if (!writer_->WaitUntilWritten(kWriteOnStop)) {
      PrintLine("The surface took too long; reports still queued are dropped");
      DiscardQueuedReports();
    }
    // The source may be gone once this returns.
    writer_->Stop();
  }
  std::lock_guard lock(threadMutex_);
  stopped_ = true;
  transport_->Stop();
  // The lock is held during the join, so a callback on the HID thread must not call Start(),
  // Stop() or IsRunning() here: each would wait for the thread that is waiting for it.
  if (thread_.joinable()) thread_.join();
  reportSource_.store(nullptr);
}

bool HIDDevice::IsRunning() const {
  std::lock_guard lock(threadMutex_);
  return thread_.joinable();
}

void HIDDevice::initUsb() { transport_->Run(vendorId_, productId_, *this); }

void HIDDevice::TransportAttached(const HidIdentity& identity) {
  PrintLine("Device connected");
  {
    // Released before the delegate is called, so HidAttached() can ask for SerialNo() or
    // DeviceName() without locking this mutex twice.
    std::lock_guard lock(identityMutex_);
    serialNo_ = identity.serialNumber;
    deviceName_ = identity.productName;
  }
  if (HIDDeviceEvents* d = delHIDDeviceEvents_.load()) d->HidAttached();
}

void HIDDevice::TransportReport(const std::uint8_t* data, std::size_t size) {
  // Longer input is cut, so 70 bytes arrive as 65; the QByteArray below then copies them out of
  // the transport's buffer.
  if (size > static_cast<std::size_t>(kReportSize)) size = kReportSize;
  if (HIDDeviceEvents* d = delHIDDeviceEvents_.load()) {
    d->HidDataReceived(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  }
}

void HIDDevice::TransportRemoved() {
  PrintLine("Device removed");
  // Nothing can reach a surface that is gone.
  DiscardQueuedReports();
  NotificationCenter::Default().Post(DeviceEvents::deviceDisconnected,
                                     {{UserInfoKeys::cls, QStringLiteral("HIDDevice")}});
  if (HIDDeviceEvents* d = delHIDDeviceEvents_.load()) d->HidRemoved();
}

bool HIDDevice::sendReport(const HidReport& report) {
  if (!WriteToTransport(report.View())) {
    PrintLine("HID write failed; report dropped");
    return false;
  }
  return true;
}

bool HIDDevice::WriteToTransport(const QByteArray& report) {
  return transport_->Write(reinterpret_cast<const std::uint8_t*>(report.constData()),
                           static_cast<std::size_t>(report.size()));
}

void HIDDevice::ReportsWaiting() {
  if (writer_) writer_->Wake();
}

void HIDDevice::DiscardQueuedReports() {
  if (HidReportSource* source = reportSource_.load()) source->DiscardReports();
}

bool HIDDevice::WaitUntilWritten(std::chrono::milliseconds timeout) {
  // Without a writer nothing is queued here, so the answer is true at once.
  return !writer_ || writer_->WaitUntilWritten(timeout);
}

QString HIDDevice::SerialNo() const {
  std::lock_guard lock(identityMutex_);
  return serialNo_;
}

QString HIDDevice::DeviceName() const {
  std::lock_guard lock(identityMutex_);
  return deviceName_;
}
