// Talvex: the command set. Each operation builds its payload and sends a short frame.

#include "Talvex.h"

#include "ByteList.h"
#include "IsPontrelHost.h"
#include "PrintLine.h"

namespace {

// A byte argument given as Int must fit one byte; a truncated value would address the wrong
// preset.
bool CheckByte(const char* what, int v) {
  // Both ends of the range pass. Cut to one byte, 256 would become 0 and -1 would become 255, each
  // a valid but different number.
  if (v >= 0 && v <= 255) return true;
  // The callers return void, so this line is the only sign that a command was refused.
  PrintLine("%s: value %d outside 0..255; nothing sent", what, v);
  return false;
}

}  // namespace

void Talvex::SetActivePreset(int id) {
  if (!CheckByte("SetActivePreset", id)) return;
  // The second byte depends on the host: preset 5 goes out as 20 04 05 on a Pontrel host and as 20
  // 03 05 elsewhere.
  SendCommand(ByteList({0x20, IsPontrelHost() ? 4 : 3, id}));
}

void Talvex::SendCmd20C4(int v) {
  if (!CheckByte("SendCmd20C4", v)) return;
  SendCommand(ByteList({0x20, 0xC4, v}));
}

// The preset import sends this with the preset's ID after writing the bank, then SendCmd2213, then
// RequestPresetOptions; keep that order there.
void Talvex::SendCmd2211(std::uint8_t v) { SendCommand(ByteList({0x22, 0x11, v})); }
void Talvex::SendCmd2213() { SendCommand(ByteList({0x22, 0x13})); }
void Talvex::SendCmd2212(std::uint8_t v) { SendCommand(ByteList({0x22, 0x12, v})); }
void Talvex::SendCmd0AA1() { SendCommand(ByteList({0x0A, 0xA1})); }
void Talvex::SendCmd0AA2() { SendCommand(ByteList({0x0A, 0xA2})); }
void Talvex::SendCmd0AA3() { SendCommand(ByteList({0x0A, 0xA3})); }
// The host picks the last byte here too, but with its own pair, 2 or 3, not the 4 or 3 of
// SetActivePreset.
void Talvex::SendReset() { SendCommand(ByteList({0x0A, 0xB2, IsPontrelHost() ? 2 : 3})); }
void Talvex::SendCmd0AB3() { SendCommand(ByteList({0x0A, 0xB3})); }
void Talvex::SendCmd0AB480() { SendCommand(ByteList({0x0A, 0xB4, 0x80})); }
void Talvex::SendCmd0AB4(std::uint8_t v) { SendCommand(ByteList({0x0A, 0xB4, v})); }
void Talvex::SendCmd0AB5() { SendCommand(ByteList({0x0A, 0xB5})); }
void Talvex::SendCmd0AB001() { SendCommand(ByteList({0x0A, 0xB0, 0x01})); }
void Talvex::SendCmd0AB002() { SendCommand(ByteList({0x0A, 0xB0, 0x02})); }
void Talvex::SendCmd0AB003(std::uint8_t v) { SendCommand(ByteList({0x0A, 0xB0, 0x03, v})); }
void Talvex::SendCmd0AB1() { SendCommand(ByteList({0x0A, 0xB1})); }
// DecodePresetReply handles the answer, which repeats 0x22 0x42 and then carries the mode byte.
void Talvex::RequestPresetOptions() { SendCommand(ByteList({0x22, 0x42})); }
void Talvex::ResetDevice() { SendReset(); }
void Talvex::SendHandshake() { SendCommand(ByteList({0x2B, 0x29, 0x2C, 0x28})); }
void Talvex::SendCmd200A() { SendCommand(ByteList({0x20, 0x0A})); }
void Talvex::SendCmd3B03(std::uint8_t v) { SendCommand(ByteList({0x3B, 0x03, v})); }
void Talvex::SendCmd200B01() { SendCommand(ByteList({0x20, 0x0B, 0x01})); }
void Talvex::SendCmd200B02() { SendCommand(ByteList({0x20, 0x0B, 0x02})); }
void Talvex::SendCmd200B03(std::uint8_t v) { SendCommand(ByteList({0x20, 0x0B, 0x03, v})); }
void Talvex::SendCmd200B04(std::uint8_t v) { SendCommand(ByteList({0x20, 0x0B, 0x04, v})); }
void Talvex::SendCmd2009() { SendCommand(ByteList({0x20, 0x09})); }

void Talvex::RequestExtensionStatus() {
  for (std::size_t i = 0; i < 8 && i < ExtensionBases_.size(); ++i) {
    if (ExtensionBases_[i]->IsConnected()) {
      // Units are numbered from 1 on the wire, as in DecodeSerialChar: the base at index 2 is
      // asked with 0A 71 03.
      SendCommand(ByteList({0x0A, 0x71, static_cast<int>(i) + 1}));
    }
  }
}

void Talvex::SendCmd0A72(std::uint8_t v) { SendCommand(ByteList({0x0A, 0x72, v})); }

void Talvex::RequestStatus() {
  SendCommand(ByteList({0x21, 0x01}));
  // Queuing asserts the main thread, so RequestStatus must run there as well. Repeated calls do
  // not pile up reads, because a bank still in the queue is not added again.
  QueuePresetBankRead(FlashBankPresetNamesStart());
}

// WriteDataBank sends this before the first chunk; WriteDataBankChunks leaves it out.
void Talvex::PrepareBankWrite(std::uint8_t bank) { SendCommand(ByteList({0x22, 0x44, bank})); }
