/*
 * Hands on a received message by shared pointer, building the user info map only on request.
 */
#include "OSCMessagePayload.h"

#include "NotificationCenter.h"
#include "UserInfoKeys.h"

QVariantMap OSCMessagePayload::UserInfo() const {
  return {{UserInfoKeys::Msg, QVariant::fromValue(message_)}};
}

std::shared_ptr<const NotificationPayload> OSCMessagePayload::Clone() const {
  return std::make_shared<OSCMessagePayload>(*this);
}

OSCMessagePtr OSCMessagePayload::MessageOf(const Notification& n) {
  // Without this payload the map is asked; a missing key gives null.
  if (const auto* payload = n.Payload<OSCMessagePayload>()) return payload->Message();
  return n.userInfo.value(UserInfoKeys::Msg).value<OSCMessagePtr>();
}
