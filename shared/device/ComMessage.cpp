/*
 * Stamps each new message on two clocks and, whenever a MIDI event is set, encodes it into the
 * report bytes.
 */
#include "ComMessage.h"

#include "IsPontrelHost.h"

ComMessage::ComMessage()
    : _TimeStamp(Clock::Current().Now()), orderStamp_(Clock::Current().SteadyNow()) {
  _IsIncoming = false;
  _MsgCount = 1;
}

ComMessage::ComMessage(const MidiMessagePtr& midi) : ComMessage() { SetMidiMsg(midi); }

void ComMessage::SetTimeStamp(TimePoint t) {
  // The shift is taken against the old stamp, so this precedes the assignment below.
  orderStamp_ += std::chrono::duration_cast<SteadyPoint::duration>(t - _TimeStamp);
  _TimeStamp = t;
}

QByteArray ComMessage::EncodeMidiReport(const MidiMessage& midi) {
  HidReport report;
  EncodeMidiReport(midi.Type(), midi.Channel(), midi.Data1(), midi.Data2(), midi.Cable(), report);
  return QByteArray(reinterpret_cast<const char*>(report.bytes.data()), report.size);
}

void ComMessage::EncodeMidiReport(MidiMessageType type, int channel, int data1, int data2,
                                  int cable, HidReport& report) {
  std::uint8_t cableByte = static_cast<std::uint8_t>(cable);
  if (IsPontrelHost()) cableByte |= 0x80;
  report.bytes[0] = 4;
  report.bytes[1] = cableByte;
  // Raw type 9 on channel 2 gives 0x92. A channel above 15 would spill into the type bits.
  report.bytes[2] = static_cast<std::uint8_t>((RawValue(type) << 4) | channel);
  report.bytes[3] = static_cast<std::uint8_t>(data1);
  report.bytes[4] = static_cast<std::uint8_t>(data2);
  report.size = 5;
}

void ComMessage::EncodeMidiMessage(const MidiMessagePtr& midi) {
  _MidiMsg = midi;
  // A null event empties the bytes too, so no report of the previous event remains.
  _Data = midi ? EncodeMidiReport(*midi) : QByteArray();
}
