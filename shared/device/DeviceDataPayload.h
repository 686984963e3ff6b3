#pragma once
// What "mvk.EventKeyDeviceDataReceived" carries: the device that read the report and the
// report's bytes ("Device" and "Data" of its user info).

#include "NotificationPayload.h"

#include <QByteArray>

#include <optional>

class Device;
struct Notification;

class DeviceDataPayload final : public NotificationPayload {
 public:
  DeviceDataPayload(Device* device, QByteArray data) : device_(device), data_(std::move(data)) {}

  Device* Sender() const { return device_; }
  const QByteArray& Data() const { return data_; }

  QVariantMap UserInfo() const override;
  std::shared_ptr<const NotificationPayload> Clone() const override;

  // The report of a notification, from its payload or its user info; none without one.
  static std::optional<QByteArray> ReportOf(const Notification& n);

 private:
  Device* device_;
  QByteArray data_;
};
