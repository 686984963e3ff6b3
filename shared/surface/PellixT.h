#pragma once
// The transport unit of the Pellix: its 26 encoders (volume, pan, jog and shuttle, the
// assignable north and south encoders and the EQ section), its key states, and the handler of
// the turns of its encoders with rings. The handler does nothing for the Pontrel host.

#include "ButtonState.h"
#include "TalvexT.h"

#include <optional>

struct Notification;

class PellixT : public TalvexT {
 public:
  explicit PellixT(Talvex* main);

  void CreateEncoders();
  void Main_MidiMessageReceived(const Notification& n);

  // Key states; plain stored values.
  std::optional<ButtonState> SkipBack, SkipForward, Loop, Metronome;
  std::optional<ButtonState> Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8;
  std::optional<ButtonState> EQShift, Assignable1, Assignable2, Magic, BankRight, BankLeft, Record,
      Play, Stop;
};
