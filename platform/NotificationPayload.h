#pragma once
// A typed payload a poster hands with a notification instead of a user-info map, so that a
// frequent notification costs no map: observers that know the name read the payload as its
// type; the others, and anything that keeps a notification, ask it for the map or a copy.

#include <QVariantMap>

#include <memory>

class NotificationPayload {
 public:
  virtual ~NotificationPayload() = default;
  // The user info the notification stands for.
  virtual QVariantMap UserInfo() const = 0;
  // A copy that owns what it refers to: a payload lives on its poster's stack.
  virtual std::shared_ptr<const NotificationPayload> Clone() const = 0;

 protected:
  NotificationPayload() = default;
  NotificationPayload(const NotificationPayload&) = default;
  NotificationPayload& operator=(const NotificationPayload&) = default;
};
