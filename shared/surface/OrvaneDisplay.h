#pragma once
// A display unit of the Orvane.

#include "TalvexDisplay.h"

class OrvaneDisplay : public TalvexDisplay {
 public:
  using TalvexDisplay::TalvexDisplay;
};
