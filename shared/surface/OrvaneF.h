#pragma once
// A fader unit of the Orvane: its sixteen encoders (turned 20..27, turned while pressed
// 32..39) and the four layer copies of the turned ones. It applies the surface's own MIDI events
// for the unit (touch, fader moves, encoder steps, test-mode key presses) through the fader
// units' one handler, with the Orvane's keys and encoders.

#include "TalvexF.h"

class OrvaneF : public TalvexF {
 public:
  OrvaneF(Talvex* main, int id);

  void CreateEncoders();
};
