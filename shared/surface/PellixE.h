#pragma once
// A fader unit of the Pellix: no encoders of its own, and the handler of the surface's own MIDI
// events for the unit (touch, fader moves, test-mode key presses). The handler does nothing for
// the Pontrel host, whose dispatcher reacts to surface MIDI instead.

#include "TalvexF.h"

struct Notification;

class PellixE : public TalvexF {
 public:
  PellixE(Talvex* main, int id);

  void Main_MidiMessageReceived(const Notification& n);
  // Kept for the unit's interface; nothing calls it.
  virtual void EmptyHook() {}
};
