#pragma once
// The two OSC messages one control sends (its press or value, and its release), made on its
// first send. A preset holds thousands of controls and few of them ever send OSC; those that
// never do pay one pointer for it. A copy starts without them, and Drop() lets them go when the
// control's OSC settings change.

#include "OSCValueMessage.h"

#include <array>
#include <memory>

class SentOSCMessages {
 public:
  SentOSCMessages() = default;
  SentOSCMessages(const SentOSCMessages&) {}
  SentOSCMessages& operator=(const SentOSCMessages& other) {
    if (this != &other) Drop();
    return *this;
  }
  SentOSCMessages(SentOSCMessages&&) noexcept = default;
  SentOSCMessages& operator=(SentOSCMessages&&) noexcept = default;
  ~SentOSCMessages() = default;

  OSCValueMessage& Of(bool onRelease) {
    if (!messages_) [[unlikely]]
      messages_ = std::make_unique<std::array<OSCValueMessage, 2>>();
    return (*messages_)[onRelease ? 1 : 0];
  }
  bool IsBuilt() const { return messages_ != nullptr; }
  void Drop() { messages_.reset(); }

 private:
  std::unique_ptr<std::array<OSCValueMessage, 2>> messages_;
};
