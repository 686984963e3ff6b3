#pragma once
// One MIDI event travelling between the surface, the library and the application. Shared by
// reference (std::shared_ptr) between a ComMessage, a notification and its observers; it is
// filled once and only read afterwards.

#include "Clock.h"
#include "MidiMessageType.h"

#include <QByteArray>
#include <QMetaType>

#include <memory>

class MidiMessage {
 public:
  MidiMessage();
  MidiMessage(int channel, int data1, int data2, MidiMessageType type, bool isIncoming, int cable);

  TimePoint TimeStamp() const { return _TimeStamp; }
  void SetTimeStamp(TimePoint t) { _TimeStamp = t; }
  bool IsIncoming() const { return _IsIncoming; }
  void SetIsIncoming(bool v) { _IsIncoming = v; }
  int Channel() const { return _Channel; }
  void SetChannel(int v) { _Channel = v; }
  int Cable() const { return _Cable; }
  void SetCable(int v) { _Cable = v; }
  // -1 means "not set".
  int Data1() const { return _Data1; }
  void SetData1(int v) { _Data1 = v; }
  int Data2() const { return _Data2; }
  void SetData2(int v) { _Data2 = v; }
  MidiMessageType Type() const { return _Type; }
  void SetType(MidiMessageType t) { _Type = t; }
  const QByteArray& SysExData() const { return _SysExData; }
  void SetSysExData(const QByteArray& d) { _SysExData = d; }

 private:
  TimePoint _TimeStamp;
  bool _IsIncoming = true;
  int _Channel = 0;
  int _Cable = 0;
  int _Data1 = -1;
  int _Data2 = -1;
  MidiMessageType _Type = MidiMessageType::noteOn;
  QByteArray _SysExData;
};

using MidiMessagePtr = std::shared_ptr<MidiMessage>;
Q_DECLARE_METATYPE(MidiMessagePtr)
