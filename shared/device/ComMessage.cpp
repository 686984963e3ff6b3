#include "ComMessage.h"

#include "IsPontrelHost.h"

ComMessage::ComMessage()
    : _TimeStamp(Clock::Current().Now()), orderStamp_(Clock::Current().SteadyNow()) {
  _IsIncoming = false;
  _MsgCount = 1;
}

ComMessage::ComMessage(const MidiMessagePtr& midi) : ComMessage() { SetMidiMsg(midi); }

void ComMessage::SetTimeStamp(TimePoint t) {
  orderStamp_ += std::chrono::duration_cast<SteadyPoint::duration>(t - _TimeStamp);
  _TimeStamp = t;
}

QByteArray ComMessage::EncodeMidiReport(const MidiMessage& midi) {
  std::uint8_t cable = static_cast<std::uint8_t>(midi.Cable());
  if (IsPontrelHost()) cable |= 0x80;
  const auto status = static_cast<std::uint8_t>((RawValue(midi.Type()) << 4) | midi.Channel());
  const char bytes[5] = {4, static_cast<char>(cable), static_cast<char>(status),
                         static_cast<char>(midi.Data1()), static_cast<char>(midi.Data2())};
  return QByteArray(bytes, 5);
}

void ComMessage::EncodeMidiMessage(const MidiMessagePtr& midi) {
  _MidiMsg = midi;
  _Data = midi ? EncodeMidiReport(*midi) : QByteArray();
}
