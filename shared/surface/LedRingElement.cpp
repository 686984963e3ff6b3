/*
 * Keeps the value and modes of one encoder ring and decides when a new value makes the unit send.
 * A written value is clamped, stored and compared with the one last passed on, and a change goes
 * to the unit if the ring has an LED. Loading from a bank picks the layout by the unit's model,
 * then reads each setting from a position that depends on the encoder number; a missing byte
 * leaves its setting as it was.
 */
#include "LedRingElement.h"

#include "Funcs.h"
#include "Orvane.h"
#include "Pellix.h"
#include "TalvexX.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double Clamp01(double v) { return v < 0 ? 0.0 : std::min(v, 1.0); }

std::optional<std::uint8_t> ByteAt(const QByteArray& bank, int index) {
  if (index < 0 || index >= bank.size()) return std::nullopt;
  return static_cast<std::uint8_t>(bank[index]);
}

struct EnableBit {
  int id;
  int byte;
  int bit;
};

}  // namespace

// The unit is kept as a plain pointer, so it must outlive any write to this ring.
LedRingElement::LedRingElement(const Element& e)
    : Anchestor_(e.Anchestor),
      InternalID_(e.InternalID),
      HasLedRing_(e.HasLedRing),
      ReadableName_(e.ReadableName),
      GroupeName_(e.GroupeName),
      MaybeNotAvailable_(e.MaybeNotAvailable),
      CanBeEnabled_(e.CanBeEnabled) {}

std::shared_ptr<LedRingElement> LedRingElement::Group(const QString& title) {
  auto group = std::make_shared<LedRingElement>();
  group->groupTitle_ = title;
  group->isGroup_ = true;
  return group;
}

void LedRingElement::SetCurrentValue(double v) {
  // NaN would pass every comparison of the clamp and reach the conversion to a data byte.
  if (std::isnan(v)) return;
  const double c = Clamp01(v);
  _CurrentValue.store(c);
  // Exchange compares and marks in one step, so two threads writing the same new value cause one
  // send. The mark starts at -1, outside the clamped range, so even a first 0 counts as a change.
  if (OldSentVal_.exchange(c) == c) return;
  if (!HasLedRing_ || Anchestor_ == nullptr) return;
  Anchestor_->SendEncoderValues(false);
}

void LedRingElement::Set_CurrentValue(double v) {
  // OldSentVal_ stays as it is, so a later SetCurrentValue with this same value can still send.
  if (!std::isnan(v)) _CurrentValue.store(Clamp01(v));
}

// A value of 0.5 gives 63.5 and so 63; 1 gives 127.
int LedRingElement::Value127() const { return static_cast<int>(CurrentValue() * 127); }

void LedRingElement::LoadFromBank(const QByteArray& bank) {
  if (Anchestor_ == nullptr) return;
  const Talvex* model = Anchestor_->Main();
  if (dynamic_cast<const Pellix*>(model) != nullptr) {
    LoadFromBank(bank, RingBankLayout::Pellix);
  } else if (dynamic_cast<const Orvane*>(model) != nullptr) {
    LoadFromBank(bank, RingBankLayout::Orvane);
  }
}

void LedRingElement::LoadFromBank(const QByteArray& bank, RingBankLayout layout) {
  const int id = InternalID();
  const bool pellix = layout == RingBankLayout::Pellix;

  if (auto o = ByteAt(bank, (pellix ? 512 : 704) + id)) {
    // The top three bits hold the send mode, so 0x40 reads as 2; an unknown number falls back to
    // normal.
    SetCurrentEncoderSendMode(EncoderSendModeFromRaw(*o >> 5).value_or(EncoderSendMode::normal));
  }

  int ringModeAt = -1;
  if (pellix) {
    // These ids and those below map to 960 to 963, 976 to 979 and 992 to 995; other ids keep -1
    // and with it their present ring mode.
    if ((id >= 16 && id <= 19) || (id >= 32 && id <= 35)) ringModeAt = 944 + id;
    if (id >= 3 && id <= 6) ringModeAt = 989 + id;
  } else if (id >= 20 && id <= 27) {
    ringModeAt = 944 + id;
  }
  if (ringModeAt >= 0) {
    if (auto m = ByteAt(bank, ringModeAt)) {
      SetCurrentRingMode(RingLedModeFromRaw(*m & 0x0F).value_or(RingLedMode::normalHalfStep));
    }
  }

  std::optional<EnableBit> enable;
  if (pellix) {
    static constexpr EnableBit kPellixBits[] = {{49, 22, 0}, {51, 22, 1}, {53, 22, 2}, {55, 22, 3},
                                                {4, 22, 4},  {6, 22, 5},  {17, 22, 6}, {33, 22, 7}};
    for (const auto& b : kPellixBits) {
      if (b.id == id) enable = b;
    }
  } else if (id == 4) {
    enable = EnableBit{4, 22, 4};
  } else if (id >= 32 && id <= 39) {
    // Encoder 35 has bit 3 of byte 23.
    enable = EnableBit{id, 23, id - 32};
  }
  // Encoders without an entry keep their enabled state.
  if (enable) {
    if (auto e = ByteAt(bank, enable->byte)) SetIsEnabled(Funcs::IsBitSet(*e, enable->bit));
  }
}
