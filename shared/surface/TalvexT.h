#pragma once
// The base of the transport units: a unit whose rings go out on MIDI channel 0.

#include "TalvexX.h"

class TalvexT : public TalvexX {
 public:
  using TalvexX::TalvexX;

  void SendEncoderValues(bool force) override;
};
