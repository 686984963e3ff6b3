#pragma once
// The transport unit of the Orvane: its volume encoder (turned 3, turned while pressed 4) under
// a group header, its key states, its RGB LED, and the handler of the volume encoder's steps.
// The handler does nothing for the Pontrel host.

#include "ButtonState.h"
#include "TalvexT.h"

#include <QColor>

#include <optional>

struct Notification;

class OrvaneT : public TalvexT {
 public:
  explicit OrvaneT(Talvex* main);

  void SetRgbLed(const QColor& color);
  void CreateEncoders();
  void Main_MidiMessageReceived(const Notification& n);

  // Key states; plain stored values.
  std::optional<ButtonState> SkipBack, SkipForward, Loop, Metronome;
  std::optional<ButtonState> Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8;
  std::optional<ButtonState> EQShift, Assignable1, Assignable2, Magic, BankRight, BankLeft, Record,
      Play, Stop;
};
