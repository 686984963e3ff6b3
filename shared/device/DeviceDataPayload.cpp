/*
 * Gives one device report two forms, a typed payload and a key-value map, and reads the bytes back
 * from either.
 */
#include "DeviceDataPayload.h"

#include "Device.h"
#include "NotificationCenter.h"
#include "UserInfoKeys.h"

QVariantMap DeviceDataPayload::UserInfo() const {
  return {{UserInfoKeys::Device, QVariant::fromValue(device_)}, {UserInfoKeys::Data, data_}};
}

std::shared_ptr<const NotificationPayload> DeviceDataPayload::Clone() const {
  return std::make_shared<DeviceDataPayload>(*this);
}

std::optional<QByteArray> DeviceDataPayload::ReportOf(const Notification& n) {
  if (const auto* payload = n.Payload<DeviceDataPayload>()) return payload->Data();
  const QVariant data = n.userInfo.value(UserInfoKeys::Data);
  // Checking the exact type stops a missing entry or a string from being converted; an empty byte
  // array still counts as a report.
  if (data.metaType().id() != QMetaType::QByteArray) return std::nullopt;
  return data.toByteArray();
}
