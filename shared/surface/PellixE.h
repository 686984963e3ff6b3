#pragma once
// A fader unit of the Pellix: no encoders of its own; it applies the surface's own MIDI events
// for the unit (touch, fader moves, test-mode key presses) through the fader units' one handler,
// with the Pellix's key table.

#include "TalvexF.h"

class PellixE : public TalvexF {
 public:
  PellixE(Talvex* main, int id);

  // Kept for the unit's interface; nothing calls it.
  virtual void EmptyHook() {}
};
