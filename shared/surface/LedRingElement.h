#pragma once
// One rotary encoder of a unit with its LED ring: its number on the wire, its ring value from 0
// to 1, its ring and send modes and the names lists show. The same class stands in encoder
// lists as a group header, a caption that is no encoder. Writing the value of a ring with an LED
// makes its unit send the changed values of its active list.
//
// Threads: values are written on the main thread and on the OSC receive thread.

#include "EncoderSendMode.h"
#include "RingLedMode.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class TalvexX;

// Where a model keeps the ring settings in its raw settings bank.
enum class RingBankLayout { Pellix, Orvane };

class LedRingElement {
 public:
  // The descriptive part of an encoder; fields not given keep their defaults.
  struct Element {
    std::uint8_t InternalID = 0;
    TalvexX* Anchestor = nullptr;
    QString ReadableName{};
    QString GroupeName{};
    bool MaybeNotAvailable = false;
    bool CanBeEnabled = false;
    bool HasLedRing = false;
  };

  LedRingElement() = default;
  explicit LedRingElement(const Element& e);
  // A group header: a caption in a list, no owner and no LED ring, so it never sends.
  static std::shared_ptr<LedRingElement> Group(const QString& title);
  LedRingElement(const LedRingElement&) = delete;
  LedRingElement& operator=(const LedRingElement&) = delete;

  TalvexX* Anchestor() const { return Anchestor_; }
  const QString& groupTitle() const { return groupTitle_; }
  bool isGroup() const { return isGroup_; }
  std::uint8_t InternalID() const { return InternalID_.load(); }
  void SetInternalID(std::uint8_t v) { InternalID_.store(v); }
  // A pan ring: a fader unit sends it on channel 2 instead of 1. Takes effect with the next send.
  bool LEDRingModeOverwriteIsPan() const { return LEDRingModeOverwriteIsPan_.load(); }
  void SetLEDRingModeOverwriteIsPan(bool v) { LEDRingModeOverwriteIsPan_.store(v); }
  // -1: nothing sent yet.
  double LastSentValue() const { return LastSentValue_.load(); }
  void SetLastSentValue(double v) { LastSentValue_.store(v); }
  // -1: nothing passed on to the unit yet.
  double OldSentVal() const { return OldSentVal_.load(); }
  void SetOldSentVal(double v) { OldSentVal_.store(v); }

  double CurrentValue() const { return _CurrentValue.load(); }
  // Clamps to 0..1 and, when the value differs from the one last passed on and the ring has an
  // LED and a unit, has the unit send its changed rings before returning. NaN is ignored.
  void SetCurrentValue(double v);
  // Stores a value without passing it on (clamped; NaN ignored).
  void Set_CurrentValue(double v);
  // The value in steps of 1/127, truncated: the data byte the surface gets.
  int Value127() const;
  void SetValue127(int n) { SetCurrentValue(n / 127.0); }

  RingLedMode CurrentRingMode() const { return _CurrentRingMode.load(); }
  void SetCurrentRingMode(RingLedMode v) { _CurrentRingMode.store(v); }
  EncoderSendMode CurrentEncoderSendMode() const { return _CurrentEncoderSendMode.load(); }
  void SetCurrentEncoderSendMode(EncoderSendMode v) { _CurrentEncoderSendMode.store(v); }
  bool IsEnabled() const { return _IsEnabled.load(); }
  void SetIsEnabled(bool v) { _IsEnabled.store(v); }

  bool HasLedRing() const { return HasLedRing_.load(); }
  void SetHasLedRing(bool v) { HasLedRing_.store(v); }
  const QString& ReadableName() const { return ReadableName_; }
  const QString& GroupeName() const { return GroupeName_; }
  bool MaybeNotAvailable() const { return MaybeNotAvailable_; }
  bool CanBeEnabled() const { return CanBeEnabled_; }
  std::int64_t RawPosKnob() const { return RawPosKnob_; }
  std::int64_t RawPosKnobOptions() const { return RawPosKnobOptions_; }
  std::int64_t RawPosLED() const { return RawPosLED_; }

  // Takes the send mode, ring mode and enabled state from a raw settings bank of the model the
  // ring's unit belongs to; a ring of no known model keeps them. Sends nothing.
  void LoadFromBank(const QByteArray& bank);
  // The same for a given layout. Positions outside a short bank are skipped.
  void LoadFromBank(const QByteArray& bank, RingBankLayout layout);

 private:
  TalvexX* Anchestor_ = nullptr;
  QString groupTitle_;
  bool isGroup_ = false;
  std::atomic<std::uint8_t> InternalID_{0};
  std::atomic<bool> LEDRingModeOverwriteIsPan_{false};
  std::atomic<double> LastSentValue_{-1};
  std::atomic<double> OldSentVal_{-1};
  std::atomic<double> _CurrentValue{0};
  std::atomic<RingLedMode> _CurrentRingMode{RingLedMode::normalHalfStep};
  std::atomic<EncoderSendMode> _CurrentEncoderSendMode{EncoderSendMode::normal};
  std::atomic<bool> HasLedRing_{false};
  QString ReadableName_;
  QString GroupeName_;
  bool MaybeNotAvailable_ = false;
  bool CanBeEnabled_ = false;
  std::atomic<bool> _IsEnabled{false};
  std::int64_t RawPosKnob_ = -1;
  std::int64_t RawPosKnobOptions_ = -1;
  std::int64_t RawPosLED_ = -1;
};

using LedRingElementPtr = std::shared_ptr<LedRingElement>;
