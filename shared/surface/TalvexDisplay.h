#pragma once
// The base of the display units: a unit with identity and connection only.

#include "TalvexX.h"

class TalvexDisplay : public TalvexX {
 public:
  using TalvexX::TalvexX;
};
