// Orvane: construction, reset, static displays, layers and LEDs.

#include "Orvane.h"

#include "ByteList.h"

#include "NotificationCenter.h"
#include "UnscaledColorBytes.h"

#include <QObject>
#include <QTimer>

namespace {

// LED ids up to 160 belong to the main unit, whatever unit is named.
constexpr int kFirstUnitLedId = 161;

}  // namespace

Orvane::Orvane(bool openUsb) : delayedTasks_(std::make_unique<QObject>()) {
  ConfigureModel(openUsb);
}

Orvane::~Orvane() {
  // The HID thread runs this model's decoder: it must be gone before the model's members.
  CloseUsb();
  NotificationCenter::Default().RemoveObserversOf(this);
}

void Orvane::ResetDevice() {
  SetStaticDisplaysList({});
  SetcurrentEncoderAssignmentMode(EncoderAssignmentMode::None);
  SendReset();
  SendCmd0AB003(1);
  for (const auto& unit : Extensions()) {
    unit->InitDisplays();
    unit->ResetEncoderValues();
  }
  RestoreStaticDisplayTexts();
  if (!DisplayIsStatic()) return;
  // On the main thread, not a pool thread: the re-selection touches the same display lists and
  // flags as the timers and setters there.
  QTimer::singleShot(kStaticReselectDelay, delayedTasks_.get(),
                     [this] { SetDisplayStatic(DisplayIsStatic(), true); });
}

void Orvane::RestoreStaticDisplayTexts() {
  const auto& units = Extensions();
  for (const auto& saved : StaticTextSaved()) {
    if (!saved) continue;
    const int exNo = saved->ExNo();
    const int no = saved->No();
    // A saved display for a unit or display that does not exist is skipped.
    if (exNo < 0 || static_cast<std::size_t>(exNo) >= units.size() || no < 0) continue;
    const auto statics = units[static_cast<std::size_t>(exNo)]->StaticDisplays();
    if (static_cast<std::size_t>(no) >= statics.size()) continue;
    const auto& target = statics[static_cast<std::size_t>(no)];
    target->Set_TrackNo(saved->TrackNo());
    target->Set_TextLineTop(saved->TextLineTop());
    target->Set_TextLineBottom(saved->TextLineBottom());
  }
}

void Orvane::SetKeyLed(int id, bool on, int unit) {
  SendMidi(MidiMessageType::noteOn, id, on ? 1 : 0, 0, id >= kFirstUnitLedId ? unit : 0);
}

void Orvane::SetRgbLedValues(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                             std::uint8_t led, std::uint8_t unit) {
  SendCommand(ByteList({0x0A, 0xB6, unit, led, red, green, blue}));
}

void Orvane::SetRgbLed(const QColor& color, std::uint8_t led, std::uint8_t unit) {
  if (auto rgb = UnscaledColorBytes(color))
    SetRgbLedValues((*rgb)[0], (*rgb)[1], (*rgb)[2], led, unit);
}

void Orvane::SendWindowClosing() { SendCommand(ByteList({0x20, 0x02})); }

void Orvane::SetEncoderAssignmentMode(EncoderAssignmentMode mode) {
  SetcurrentEncoderAssignmentMode(mode);
  const int raw = RawValue(mode);
  for (const auto& unit : Extensions()) {
    if (mode == EncoderAssignmentMode::None) {
      unit->SetCurrentlyActiveDisplays(unit->Displays());
      unit->SetCurrentlyActiveEncoders(unit->Encoders());
    } else {
      const auto layer = static_cast<std::size_t>(raw - 1);
      // Before the first reset a unit has no display lists for the layers: its displays stay.
      if (const auto displays = unit->VirtualDisplays(); layer < displays.size()) {
        unit->SetCurrentlyActiveDisplays(displays[layer]);
      }
      if (const auto encoders = unit->VirtualEncoders(); layer < encoders.size()) {
        unit->SetCurrentlyActiveEncoders(encoders[layer]);
      }
    }
    if (DisplayIsStatic()) unit->SetCurrentlyActiveDisplays(unit->StaticDisplays());
    unit->RefreshDisplays(true);
    unit->SendEncoderValues(true);
  }
}

void Orvane::SetDisplayStatic(bool isStatic, bool refresh) {
  if (isStatic != DisplayIsStatic()) {
    SendCmd0AB1();
    SetDisplayIsStatic(isStatic);
  }
  for (const auto& unit : Extensions()) {
    unit->SetCurrentlyActiveDisplays(isStatic ? unit->StaticDisplays() : unit->Displays());
    if (refresh) unit->RefreshDisplays(true);
  }
}
