#pragma once
// A display unit of the Orvane.

#include "TalvexDisplay.h"

class OrvaneDisplay : public TalvexDisplay {
 public:
  OrvaneDisplay(Talvex* main, int id) : TalvexDisplay(main, id) {
    SetDeviceSerial(QStringLiteral("OrvaneS"));
  }
};
