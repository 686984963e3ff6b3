#pragma once
// One HID report, queued for sending or received from the surface. Shared by reference; two
// messages are equal only when they are the same object.

#include "Clock.h"
#include "HidReport.h"
#include "MidiMessage.h"

#include <QByteArray>
#include <QMetaType>

#include <memory>

class ComMessage {
 public:
  // Time-stamped now, outgoing, with a count of 1.
  ComMessage();
  // The same, carrying the given MIDI event (and its encoded report).
  explicit ComMessage(const MidiMessagePtr& midi);

  const QByteArray& Data() const { return _Data; }
  void SetData(const QByteArray& d) { _Data = d; }
  bool IsIncoming() const { return _IsIncoming; }
  void SetIsIncoming(bool v) { _IsIncoming = v; }
  int MsgCount() const { return _MsgCount; }
  void SetMsgCount(int v) { _MsgCount = v; }
  TimePoint TimeStamp() const { return _TimeStamp; }
  // Moves the order stamp by the same amount, so that a message stamped earlier sorts earlier.
  void SetTimeStamp(TimePoint t);
  // The time stamp on the steady clock: the send queue orders by it, so a step of the wall
  // clock between two messages cannot reorder them.
  SteadyPoint OrderStamp() const { return orderStamp_; }

  bool HasMidiMsg() const { return _MidiMsg != nullptr; }
  // Null when the report carries no MIDI event.
  const MidiMessagePtr& MidiMsg() const { return _MidiMsg; }
  // Stores the event and re-encodes Data as its five-byte MIDI report.
  void SetMidiMsg(const MidiMessagePtr& midi) { EncodeMidiMessage(midi); }

  // The five-byte MIDI report of an event: [4, cable (| 0x80 for the Pontrel host),
  // status | channel, data1, data2]. Fields must lie in 0..255.
  static QByteArray EncodeMidiReport(const MidiMessage& midi);
  static void EncodeMidiReport(MidiMessageType type, int channel, int data1, int data2, int cable,
                               HidReport& report);

 private:
  void EncodeMidiMessage(const MidiMessagePtr& midi);

  QByteArray _Data;
  bool _IsIncoming = true;
  int _MsgCount = 0;
  TimePoint _TimeStamp;
  SteadyPoint orderStamp_;
  MidiMessagePtr _MidiMsg;
};

using ComMessagePtr = std::shared_ptr<ComMessage>;
Q_DECLARE_METATYPE(ComMessagePtr)
