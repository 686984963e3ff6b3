#pragma once
// A display unit of the Pellix.

#include "TalvexDisplay.h"

class PellixDisplay : public TalvexDisplay {
 public:
  using TalvexDisplay::TalvexDisplay;
};
