#pragma once
// What "mvk.EventKeyMidiMessageReceived" carries: the decoded MIDI message ("Msg" of its user
// info, where it is shared by pointer).

#include "MidiMessage.h"
#include "NotificationPayload.h"

#include <optional>

struct Notification;

class MidiMessagePayload final : public NotificationPayload {
 public:
  // shared: the same message as a shared object, when one was made already (for the HID message
  // event); the user info then hands out that one.
  explicit MidiMessagePayload(const MidiMessage& message, MidiMessagePtr shared = nullptr)
      : message_(message), shared_(std::move(shared)) {}

  const MidiMessage& Message() const { return message_; }

  QVariantMap UserInfo() const override;
  std::shared_ptr<const NotificationPayload> Clone() const override;

  // The message of a notification, from its payload or its user info; none without one.
  static std::optional<MidiMessage> MessageOf(const Notification& n);

 private:
  MidiMessage message_;
  MidiMessagePtr shared_;
};
