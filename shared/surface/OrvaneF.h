#pragma once
// A fader unit of the Orvane: its sixteen encoders (turned 20..27, turned while pressed
// 32..39), the four layer copies of the turned ones, and the handler of the surface's own MIDI
// events for the unit (touch, fader moves, encoder steps, test-mode key presses). The handler
// does nothing for the Pontrel host, whose dispatcher reacts to surface MIDI instead.

#include "TalvexF.h"

struct Notification;

class OrvaneF : public TalvexF {
 public:
  OrvaneF(Talvex* main, int id);

  void Main_MidiMessageReceived(const Notification& n);
  void CreateEncoders();
};
