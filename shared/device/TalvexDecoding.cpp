// Talvex: decoding of input reports on the main thread, and the main-queue posters.
// Any report of any length and content must be safe: every rule checks the bytes it reads.

#include "Talvex.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "IsPontrelHost.h"
#include "MainThread.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "PostToMain.h"
#include "UserInfoKeys.h"

namespace {

// Tested before byte 0 is read as a length, so a report starting with 4 is always taken as MIDI
// and never as a four-byte frame.
constexpr std::uint8_t kMidiReport = 0x04;
// Compared with the length byte, not a kind byte: a frame 32 bytes long is treated as a bank
// chunk.
constexpr std::uint8_t kBankChunk = 0x20;
// The class is byte 1 of a frame and the kind is byte 2; the kinds below count only under the
// reply class.
constexpr std::uint8_t kFrameClassReply = 0x2A;      // '*'
constexpr std::uint8_t kFrameClassHandshake = 0x2B;  // '+': the surface asks for a handshake
constexpr std::uint8_t kKindStatus = 0x21;           // '!'
constexpr std::uint8_t kKindPresetReply = 0x22;      // '"'
constexpr std::uint8_t kKindHandshake = 0x2B;        // '+'
constexpr std::uint8_t kKindUpdateHandshake = 0x2C;  // ','
constexpr std::uint8_t kKindSerialChar = 0xBE;
constexpr std::uint8_t kPontrelMode = 3;

// The cast matters where char is signed: 0xE5 would otherwise be negative and match no constant.
// There is no bounds check, so callers test the size first.
std::uint8_t At(const QByteArray& r, int i) { return static_cast<std::uint8_t>(r[i]); }

void PostOnMainQueue(const QString& name, QVariantMap userInfo = {}) {
  // The lambda owns its name and user info, because it may run after the caller's arguments are
  // gone.
  PostToMain([name, userInfo = std::move(userInfo)] {
    NotificationCenter::Default().Post(name, userInfo);
  });
}

}  // namespace

void Talvex::ProcessIncomingReport(const QByteArray& report, std::uint64_t connection) {
  AssertMainThread("Talvex::ProcessIncomingReport");
  // Handed over before a removal: the surface it came from is gone.
  if (connection != ConnectionId()) return;
  const int size = static_cast<int>(report.size());
  if (size == 0) return;
  auto& center = NotificationCenter::Default();

  if (At(report, 0) == kMidiReport) {
    if (size < 5) return;
    // The status byte holds two fields: 0x93 gives raw type 9 and channel 3, counted from 0.
    const auto type = MidiMessageTypeFromRaw(At(report, 2) >> 4);
    if (!type) return;
    MidiMessage midi;
    midi.SetChannel(At(report, 2) & 0x0F);
    midi.SetCable(At(report, 1));
    midi.SetData1(At(report, 3));
    midi.SetData2(At(report, 4));
    midi.SetType(*type);
    // The message monitor's notification is built only when something takes it; both then
    // share one message object.
    MidiMessagePtr shared;
    if (center.Observes(messageReceived_, DeviceEventKinds::kMidiReport)) {
      shared = std::make_shared<MidiMessage>(midi);
      auto message = std::make_shared<ComMessage>();
      message->SetMidiMsg(shared);
      message->SetIsIncoming(true);
      center.Post(messageReceived_, {{UserInfoKeys::Msg, QVariant::fromValue(message)}},
                  DeviceEventKinds::kMidiReport);
    }
    // Checked after the monitor's post, so the monitor still shows incoming MIDI while the
    // application's input is disabled.
    if (MidiAppInputDisabled()) return;
    center.Post(midiMessageReceived_, MidiMessagePayload(midi, std::move(shared)),
                DeviceEventKinds::OfMidi(*type, midi.Cable()));
    return;
  }

  // The length counts its own byte, as the copy below starts at byte 0. A report may be longer
  // than its frame, but a frame that claims more than arrived is dropped.
  const int length = At(report, 0);
  if (length == 0 || length > size) return;
  if (center.Observes(messageReceived_, DeviceEventKinds::kFrame)) {
    auto message = std::make_shared<ComMessage>();
    message->SetData(report.left(length));
    message->SetIsIncoming(true);
    center.Post(messageReceived_, {{UserInfoKeys::Msg, QVariant::fromValue(message)}},
                DeviceEventKinds::kFrame);
  }

  // Stage 2 reads positions of the whole report; the frame length only limited the copy.
  if (length == kBankChunk) {
    if (size < 4) return;
    const std::uint8_t kind = At(report, 2);
    const std::uint8_t bank = At(report, 3);
    // Host and kind must agree: 0xE5 is a preset bank on a Pontrel host, while 0xE4 (raw) and 0xE3
    // (preset) count only on other hosts. Any other pairing is dropped without touching the read
    // queue.
    const bool pontrel = IsPontrelHost();
    if (kind == 0xE5 && pontrel) {
      BankChunkReceived(report, bank, true);
    } else if (kind == 0xE4 && !pontrel) {
      BankChunkReceived(report, bank, false);
    } else if (kind == 0xE3 && !pontrel) {
      BankChunkReceived(report, bank, true);
    } else {
      return;
    }
    // Asks for the next chunk at once instead of waiting for the timer. It also re-arms the timer,
    // which BankChunkReceived stops even when it then ignores the frame.
    ReadNextBankChunk();
    return;
  }
  if (size < 2) return;
  if (At(report, 1) == kFrameClassHandshake) {
    // Answered in any connection state; the state changes only when the reply reaches
    // DecodeHandshakeReply or DecodeUpdateModeReply.
    SendHandshake();
    return;
  }
  if (At(report, 1) != kFrameClassReply || size < 3) return;
  switch (At(report, 2)) {
    case kKindStatus:
      DecodeStatus(report, connection);
      break;
    case kKindPresetReply:
      DecodePresetReply(report);
      break;
    case kKindHandshake:
      DecodeHandshakeReply();
      break;
    case kKindUpdateHandshake:
      DecodeUpdateModeReply(report);
      break;
    case kKindSerialChar:
      DecodeSerialChar(report);
      break;
    default:
      break;  // the models' own kinds, or unknown
  }
}

void Talvex::DecodeStatus(const QByteArray& r, std::uint64_t connection) {
  // Eight bytes are needed because byte 7, the mode, is the last one read.
  if (r.size() < 8 || At(r, 3) != 0x01 || IsInUpdateMode()) return;
  // An ID outside the preset count falls back to preset 0.
  const int defaultId = At(r, 4) < PresetCount() ? At(r, 4) : 0;
  int activeId = defaultId;
  // Only other hosts take the active preset from byte 5; a Pontrel host treats the default preset
  // as the active one.
  if (!IsPontrelHost()) activeId = At(r, 5) < PresetCount() ? At(r, 5) : 0;
  // Byte 6 is split: 0x21 means layer 2 in the high half and a flag of 1 in the low half, tested
  // further down.
  const std::uint8_t layer = At(r, 6) >> 4;
  bool layerChanged = false;
  PresetElementPtr previous;
  PresetElementPtr selected;
  {
    // A removal on the HID thread clears the state under this lock after moving the
    // connection on: the frame either acts wholly before it or not at all.
    std::lock_guard lock(presetMutex_);
    if (connection != ConnectionId()) return;
    if (layer != CurrentLayerNo()) {
      CurrentLayerNo_.store(layer);
      layerChanged = true;
    }
    IsInPontrelMode_.store(At(r, 7) == kPontrelMode);
    if (IsPontrelHost()) {
      SetMidiAppOutputDisabled(!IsInPontrelMode());
      SetMidiAppInputDisabled(CurrentLayerNo() != 1);
    } else {
      SetMidiAppInputDisabled(false);
    }
    previous = CurrentPreset_;
    // Status frames repeat, so a preset is looked up and announced only when its ID differs. If
    // FindPreset finds none, CurrentPreset_ becomes null and no active-preset event is posted.
    if (!previous || previous->ID() != activeId) {
      selected = FindPreset(activeId);
      CurrentPreset_ = selected;
    }
  }
  // The changes were noted under the lock and are posted after it is released, so presetMutex_ is
  // not held while posting.
  if (layerChanged) PostActiveLayerChanged(layer);
  // Every mark is cleared before one is set, so at most one preset is the default, and none if the
  // ID is not found.
  for (const auto& p : lsPresets_)
    p->SetIsDefault(false);
  if (auto d = FindPreset(defaultId)) d->SetIsDefault(true);
  if (previous && (At(r, 6) & 0x0F) == 1) PostDefaultPresetChanged(previous);
  if (selected) PostActivePresetChanged(selected);
}

void Talvex::DecodePresetReply(const QByteArray& r) {
  if (r.size() < 4) return;
  // Byte 3 tells the two replies apart: 0x42 carries the mode in byte 4 and so needs a fifth byte,
  // while 0x41 needs no more than four.
  if (At(r, 3) == 0x42) {
    if (r.size() < 5) return;
    const std::uint8_t mode = At(r, 4);
    IsInPontrelMode_.store(mode == kPontrelMode);
    const bool outputDisabled = IsInPontrelMode() ? CurrentLayerNo() != 1 : true;
    SetMidiAppOutputDisabled(outputDisabled);
    SetMidiAppInputDisabled(outputDisabled);
    // Observers get the raw mode byte, not just whether it equals kPontrelMode.
    PostCurrentPresetOptionsChanged(mode);
  } else if (At(r, 3) == 0x41) {
    // The surface stored a names bank: read it back so the slots show what it holds.
    if (IsPontrelHost()) QueuePresetBankRead(FlashBankPresetNamesStart());
  }
}

void Talvex::DecodeHandshakeReply() {
  // Only a waiting device goes on, so a repeated reply cannot run the start-up commands below a
  // second time.
  if (IsInUpdateMode() || connectionState() != ConnectionState::waitingForDevice) return;
  SetConnectionState(ConnectionState::connected);
  SetIsInUpdateMode(false);
  SendKeepAlive();
  RequestStatus();
  SendCmd200B02();
  SendCmd200A();
}

void Talvex::DecodeUpdateModeReply(const QByteArray& r) {
  // The reply must continue the sequence 2C 2D 2E from byte 2 on.
  if (r.size() < 5 || At(r, 3) != 0x2D || At(r, 4) != 0x2E) return;
  if (connectionState() != ConnectionState::waitingForDevice) return;
  // Set before the host check, so a Pontrel host is marked too although it never becomes connected
  // here; DecodeHandshakeReply then ignores any normal handshake.
  SetIsInUpdateMode(true);
  if (IsPontrelHost())
    return;  // stays waiting; reports are dropped until the surface is re-plugged
  SetConnectionState(ConnectionState::connected);
  SendCmd2009();
  SendCmd200A();
  NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectedInUpdateMode);
}

void Talvex::DecodeSerialChar(const QByteArray& r) {
  if (r.size() < 6) return;
  // Serials arrive one character per report. Unit 0 is this device, 1 to 8 are extension bases and
  // 9 to 16 display bases, so unit 10 goes to DisplayBases_[1].
  const int unit = At(r, 3);
  const int position = At(r, 4) & 0x0F;
  const QChar c(static_cast<char16_t>(At(r, 5)));  // Latin-1 code point
  if (unit == 0) {
    SetSerialChar(position, c);
  } else if (unit <= 8) {
    // The unit number comes from the report, so it is checked against the bases that exist; a
    // character for a missing one is dropped.
    if (static_cast<std::size_t>(unit) <= ExtensionBases_.size()) {
      ExtensionBases_[static_cast<std::size_t>(unit - 1)]->SetSerialChar(position, c);
    }
  } else if (unit <= 16) {
    if (static_cast<std::size_t>(unit - 8) <= DisplayBases_.size()) {
      DisplayBases_[static_cast<std::size_t>(unit - 9)]->SetSerialChar(position, c);
    }
  }
}

void Talvex::SetSerialChar(int position, QChar c) {
  // The device serial is set only when StoreSerialChar hands one back; for other characters
  // nothing is published.
  if (auto serial = StoreSerialChar(RawSerial, position, c)) SetDeviceSerial(*serial);
}

void Talvex::PostConnectedSlavesChanged() {
  PostOnMainQueue(DeviceEvents::EventKeyConnectedSlavesChanged);
}

void Talvex::PostPresetNameChanged() { PostOnMainQueue(DeviceEvents::EventKeyPresetNameChanged); }

void Talvex::PostDefaultPresetChanged(const PresetElementPtr& preset) {
  PostOnMainQueue(DeviceEvents::EventKeyDefaultPresetChanged,
                  {{UserInfoKeys::Preset, QVariant::fromValue(preset)}});
}

void Talvex::PostActivePresetChanged(const PresetElementPtr& preset) {
  PostOnMainQueue(DeviceEvents::EventKeyActivePresetChanged,
                  {{UserInfoKeys::Preset, QVariant::fromValue(preset)}});
}

void Talvex::PostActiveLayerChanged(std::uint8_t layer) {
  PostOnMainQueue(DeviceEvents::EventKeyActiveLayerChanged,
                  {{UserInfoKeys::Preset, QVariant::fromValue(layer)}});
}

void Talvex::PostCurrentPresetOptionsChanged(std::uint8_t mode) {
  PostOnMainQueue(DeviceEvents::EventKeyCurrentPresetOptionsChanged,
                  {{UserInfoKeys::mode, QVariant::fromValue(mode)}});
}
