/*
 * Carries a MIDI message to observers as a typed payload or as a shared pointer in the user info,
 * and reads it back from either.
 */
#include "MidiMessagePayload.h"

#include "NotificationCenter.h"
#include "UserInfoKeys.h"

QVariantMap MidiMessagePayload::UserInfo() const {
  // Without a shared object, each call wraps a fresh copy.
  return {{UserInfoKeys::Msg,
           QVariant::fromValue(shared_ ? shared_ : std::make_shared<MidiMessage>(message_))}};
}

std::shared_ptr<const NotificationPayload> MidiMessagePayload::Clone() const {
  return std::make_shared<MidiMessagePayload>(*this);
}

std::optional<MidiMessage> MidiMessagePayload::MessageOf(const Notification& n) {
  if (const auto* payload = n.Payload<MidiMessagePayload>()) return payload->Message();
  const auto message = n.userInfo.value(UserInfoKeys::Msg).value<MidiMessagePtr>();
  // A missing entry converts to a null pointer.
  if (!message) return std::nullopt;
  return *message;
}
