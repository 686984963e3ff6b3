/*
 * Links one HID connection to the notification centre. OpenUsb() creates the connection and
 * registers this object as its delegate and report source; from then on attach, data and removal
 * callbacks arrive on the HID thread and are posted as notifications. Calls towards the surface go
 * through UsbDev(), which copies the shared pointer under mutex_ and releases the lock before the
 * connection is used. The connection id moves on at each attach and removal.
 */
#include "Device.h"

#include "DeviceDataPayload.h"
#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "UserInfoKeys.h"

#include <utility>

// The data channel is resolved once here, so posting a report needs no lookup by name.
Device::Device()
    : dataReceived_(
          NotificationCenter::Default().ChannelOf(DeviceEvents::EventKeyDeviceDataReceived)) {}

Device::~Device() { CloseUsb(); }

// The getters return copies made under the lock, so a caller holds no reference to a string
// another thread may be changing.
#define DEVICE_STRING_PROPERTY(Name, Storage) \
  QString Device::Name() const {              \
    std::lock_guard lock(mutex_);             \
    return Storage;                           \
  }                                           \
  void Device::Set##Name(const QString& v) {  \
    std::lock_guard lock(mutex_);             \
    Storage = v;                              \
  }

DEVICE_STRING_PROPERTY(DeviceName, DeviceName_)
DEVICE_STRING_PROPERTY(DeviceManufacturer, DeviceManufacturer_)
DEVICE_STRING_PROPERTY(DeviceSerial, _DeviceSerial)
DEVICE_STRING_PROPERTY(ExtensionCount, ExtensionCount_)
DEVICE_STRING_PROPERTY(DevicePath, DevicePath_)
#undef DEVICE_STRING_PROPERTY

void Device::SetIsAttached(bool v) {
  if (_IsAttached.load() == v) return;
  if (!v) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyDeviceRemoved,
                                       {{UserInfoKeys::Device, QVariant::fromValue(this)}});
  }
  _IsAttached.store(v);
}

std::shared_ptr<HIDDevice> Device::UsbDev() const {
  std::lock_guard lock(mutex_);
  return usbDev;
}

bool Device::SendReport(const HidReport& report) {
  // The local copy keeps the connection alive through the write, even if OpenUsb() withdraws it
  // meanwhile.
  auto dev = UsbDev();
  return dev && dev->sendReport(report);
}

void Device::DiscardQueuedReports() {
  if (auto dev = UsbDev()) dev->DiscardQueuedReports();
}

bool Device::WaitUntilReportsWritten(std::chrono::milliseconds timeout) {
  auto dev = UsbDev();
  // With no connection nothing is waiting to be written, so that counts as success.
  return !dev || dev->WaitUntilWritten(timeout);
}

bool Device::IsLinkRunning() const {
  auto dev = UsbDev();
  return dev && dev->IsRunning();
}

bool Device::IsSenderOf(const Notification& n) const {
  // Report notifications name their sender in the payload, the attach and removal ones in
  // userInfo. One that has neither belongs to no device.
  if (const auto* payload = n.Payload<DeviceDataPayload>()) return payload->Sender() == this;
  const auto it = n.userInfo.constFind(UserInfoKeys::Device);
  return it != n.userInfo.constEnd() && it->value<Device*>() == this;
}

void Device::OpenUsb(int vendorId, int productId) {
  // The previous connection ends before the next exists: two writers would draw from the one
  // send queue, and two HID threads would deliver to this object at once. It is withdrawn first,
  // so nothing sends through it while it stops.
  std::shared_ptr<HIDDevice> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(usbDev, nullptr);
  }
  if (previous) previous->Stop();
  auto dev = std::make_shared<HIDDevice>(vendorId, productId);
  // Both pointers are set before Start(), so the HID thread never runs without a receiver.
  dev->SetDelegate(this);
  dev->SetReportSource(this);
  {
    std::lock_guard lock(mutex_);
    usbDev = dev;
  }
  dev->Start();
}

void Device::CloseUsb() {
  if (auto dev = UsbDev()) dev->Stop();
  NotificationCenter::Default().RemoveObserversOf(this);
}

void Device::ActivateDevice() { SetIsActivated(true); }

void Device::HidAttached() {
  // Moves on before observers hear of the attach, so work they hand over carries the new id. From
  // 0, an attach, a removal and another attach give 1, 2 and 3; work stamped 1 is stale from 2
  // onwards.
  connectionId_.fetch_add(1, std::memory_order_acq_rel);
  SetIsAttached(true);
  if (auto dev = UsbDev()) {
    // Name and serial are stored before the notification goes out, so its observers read those of
    // this connection.
    SetDeviceSerial(dev->SerialNo());
    SetDeviceName(dev->DeviceName());
  }
  NotificationCenter::Default().Post(DeviceEvents::EventKeyDeviceAttached,
                                     {{UserInfoKeys::Device, QVariant::fromValue(this)}});
}

void Device::HidRemoved() {
  // First, so that reports of the lost connection already on their way are dropped.
  connectionId_.fetch_add(1, std::memory_order_acq_rel);
  SetIsAttached(false);
  NotificationCenter::Default().Post(DeviceEvents::EventKeyDeviceRemoved,
                                     {{UserInfoKeys::Device, QVariant::fromValue(this)}});
}

void Device::HidDataReceived(const QByteArray& report) {
  // Both conditions must hold: on another host, reports are still delivered in update mode.
  if (IsPontrelHost() && IsInUpdateMode()) return;
  NotificationCenter::Default().Post(dataReceived_, DeviceDataPayload(this, report),
                                     DeviceEventKinds::OfReport(report));
}
