// TalvexF: construction, faders, rings, key states and unit commands.

#include "TalvexF.h"

#include "DeviceEvents.h"
#include "LedRingElement.h"
#include "NotificationCenter.h"
#include "RingValueSender.h"
#include "Talvex.h"
#include "UserInfoKeys.h"

#include <QTimer>

#include <algorithm>

namespace {

// Strips are counted from 1 in the public methods and from 0 in the arrays. Check with IsStrip
// before calling Slot: for n = 0 the cast would wrap to a huge index.
bool IsStrip(int n) { return n >= 1 && n <= TalvexF::kStrips; }
std::size_t Slot(int n) { return static_cast<std::size_t>(n - 1); }

}  // namespace

// The timer is only set up here and stays stopped until HoldBackRefresh starts it. It belongs to
// the constructing thread, where its ticks run.
TalvexF::TalvexF(Talvex* main, int id) : TalvexX(main, id), dtRefreshDisplay(new QTimer) {
  // Precise, so a held-back display goes out at the first tick after its 0.1 s have passed
  // rather than one tick later.
  dtRefreshDisplay->setTimerType(Qt::PreciseTimer);
  dtRefreshDisplay->setInterval(kRefreshInterval);
  dtRefreshDisplay->callOnTimeout([this] { dtRefreshDisplay_Tick(); });
}

// Defined here because the header only declares QTimer, and the unique_ptr needs the complete type
// to delete it.
TalvexF::~TalvexF() = default;

// --- Faders.

int TalvexF::FaderPosition(int n) const { return IsStrip(n) ? _FaderPosition[Slot(n)].load() : 0; }

// The exchange stores and compares in one step, so of two threads setting the same new position
// only one posts and sends. For example, 5000 is stored as 4095, and a following 4095 counts as no
// change.
void TalvexF::SetFaderPosition(int n, int position) {
  if (!IsStrip(n)) return;
  const int p = std::clamp(position, 0, kMaxFaderPosition);
  if (_FaderPosition[Slot(n)].exchange(p) == p) return;
  // The event counts strips from 0: fader 1 is reported as No 0.
  NotificationCenter::Default().Post(DeviceEvents::EventKeyFaderPositionChanged,
                                     {{UserInfoKeys::No, n - 1}, {UserInfoKeys::Val, p}});
  SendFaderPosition(n, p);
}

// Since nothing is sent, a move made by hand is not echoed to the motor. A later SetFaderPosition
// with the same value is no change and stays silent too.
void TalvexF::SetFaderPositionRaw(int index, int position) {
  if (index >= 0 && index < kStrips) _FaderPosition[static_cast<std::size_t>(index)] = position;
}

void TalvexF::SendFaderPosition(int fader, double position) {
  // Written so that NaN fails too; only a 12-bit position fits the pitch bend's 14 bits.
  if (Main() == nullptr || !(position >= 0 && position < kMaxFaderPosition + 1)) return;
  // Scales 12 bits to 14: 4095 becomes 16380. A fraction is cut off first, so 4095.9 also counts
  // as 4095.
  const int value = static_cast<int>(position) << 2;
  Main()->SendMidi(MidiMessageType::pitchBend, value, 0, fader - 1, ID());
}

bool TalvexF::FaderIsTouched(int n) const { return IsStrip(n) && _FaderIsTouched[Slot(n)].load(); }

void TalvexF::SetFaderIsTouched(int n, bool v) {
  if (IsStrip(n)) _FaderIsTouched[Slot(n)] = v;
}

// --- Rings.

void TalvexF::SendEncoderValues(bool force) {
  std::lock_guard lock(UnitMutex());
  SendRingValues(Main(), CurrentlyActiveEncoders(), ID(), force,
                 [](const LedRingElement& r) { return r.LEDRingModeOverwriteIsPan() ? 2 : 1; });
}

// Covers the base list and each layer. With 0 as the value and -1 as the last one sent, the two
// differ, so the next SendEncoderValues sends an active ring even without force.
void TalvexF::ResetEncoderValues() {
  std::lock_guard lock(UnitMutex());
  auto reset = [](const LedRingList& rings) {
    for (const auto& r : rings) {
      r->Set_CurrentValue(0);
      r->SetLastSentValue(-1);
    }
  };
  reset(Encoders());
  for (const auto& layer : VirtualEncoders())
    reset(layer);
}

// --- Key states.

std::array<bool, TalvexF::kStrips> TalvexF::Get(const KeyStates& keys) {
  // Each key is read on its own, so the copy may mix states from before and after a concurrent
  // Set.
  std::array<bool, kStrips> out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = keys[i].load();
  return out;
}

void TalvexF::Set(KeyStates& keys, const std::array<bool, kStrips>& v) {
  for (std::size_t i = 0; i < v.size(); ++i)
    keys[i] = v[i];
}

void TalvexF::Toggle(KeyStates& keys, int index, std::uint8_t ledNote) {
  if (index < 0 || index >= kStrips) return;
  auto& key = keys[static_cast<std::size_t>(index)];
  bool was = key.load();
  // A failed exchange reloads was, so the flip starts from the latest state and no concurrent
  // toggle is lost. Afterwards was holds the state before the flip, which is why the LED gets its
  // opposite.
  while (!key.compare_exchange_weak(was, !was)) {
  }
  if (Main() != nullptr && Main()->TestModeEnabled()) {
    Main()->SendMidi(MidiMessageType::noteOn, ledNote, was ? 0 : 1, 0, ID());
  }
}

void TalvexF::ToggleKnobsLeft(int index, std::uint8_t ledNote) {
  Toggle(_KnobsLeftsIsOn, index, ledNote);
}
void TalvexF::ToggleKnobsRight(int index, std::uint8_t ledNote) {
  Toggle(_KnobsRightsIsOn, index, ledNote);
}
void TalvexF::ToggleKnobsLowerRight(int index, std::uint8_t ledNote) {
  Toggle(_KnobsLowerRightsIsOn, index, ledNote);
}
void TalvexF::ToggleKnobsLowerLeft(int index, std::uint8_t ledNote) {
  Toggle(_KnobsLowerLeftsIsOn, index, ledNote);
}

std::optional<ButtonState> TalvexF::GetButton(const ButtonStates& b, int n) const {
  // Unlike the key flags above, these states are not atomics, so the unit mutex guards them. A
  // strip outside 1 to 8 reads as no state and ignores writes.
  std::lock_guard lock(UnitMutex());
  return IsStrip(n) ? b[Slot(n)] : std::nullopt;
}

void TalvexF::SetButton(ButtonStates& b, int n, std::optional<ButtonState> v) {
  std::lock_guard lock(UnitMutex());
  if (IsStrip(n)) b[Slot(n)] = v;
}

std::optional<ButtonState> TalvexF::Mute(int n) const { return GetButton(Mute_, n); }
void TalvexF::SetMute(int n, std::optional<ButtonState> v) { SetButton(Mute_, n, v); }
std::optional<ButtonState> TalvexF::Rec(int n) const { return GetButton(Rec_, n); }
void TalvexF::SetRec(int n, std::optional<ButtonState> v) { SetButton(Rec_, n, v); }
std::optional<ButtonState> TalvexF::Select(int n) const { return GetButton(Select_, n); }
void TalvexF::SetSelect(int n, std::optional<ButtonState> v) { SetButton(Select_, n, v); }
std::optional<ButtonState> TalvexF::FaderKnob(int n) const { return GetButton(FaderKnob_, n); }
void TalvexF::SetFaderKnob(int n, std::optional<ButtonState> v) { SetButton(FaderKnob_, n, v); }

// --- Unit commands.

void TalvexF::SendUnitCommand(std::initializer_list<int> payload) {
  // The unit number becomes the third byte, behind the two command bytes each payload must start
  // with. With ID 2, {0x20, 0x0C, 1} goes out as 20 0C 03 01.
  const int unit = ID() + 1;
  if (Main() == nullptr || unit < 0 || unit > 255) return;
  QByteArray p;
  for (int b : payload)
    p.append(static_cast<char>(b));
  p.insert(2, static_cast<char>(unit));
  Main()->SendCommand(p);
}

void TalvexF::SendUnitCommand0C(bool on) { SendUnitCommand({0x20, 0x0C, on ? 1 : 0}); }
void TalvexF::SendUnitCommand1CForward(std::uint8_t a, std::uint8_t b) { SendUnitCommand1C(a, b); }
// Callers count a from 1, the frame from 0. A 0 is dropped, as it would otherwise go out as -1,
// the byte 0xFF.
void TalvexF::SendUnitCommand1C(std::uint8_t a, std::uint8_t b) {
  if (a >= 1) SendUnitCommand({0x20, 0x1C, a - 1, b});
}
// The same command as SendUnitCommand0C, with 2 in place of its 0 or 1.
void TalvexF::SendUnitCommand0CBlink() { SendUnitCommand({0x20, 0x0C, 2}); }
void TalvexF::SendUnitCommand2C() { SendUnitCommand({0x20, 0x2C}); }
