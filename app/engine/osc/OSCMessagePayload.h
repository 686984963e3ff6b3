#pragma once
// What "mvk.EventKeyOSCMessageReceived" carries: the received message ("Msg" of its user info),
// without a map built and freed for every datagram.

#include "NotificationPayload.h"
#include "OSCMessage.h"

struct Notification;

class OSCMessagePayload final : public NotificationPayload {
 public:
  explicit OSCMessagePayload(OSCMessagePtr message) : message_(std::move(message)) {}

  const OSCMessagePtr& Message() const { return message_; }

  QVariantMap UserInfo() const override;
  std::shared_ptr<const NotificationPayload> Clone() const override;

  // The message of a notification, from its payload or its user info; null without one.
  static OSCMessagePtr MessageOf(const Notification& n);

 private:
  OSCMessagePtr message_;
};
