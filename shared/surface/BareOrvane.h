#pragma once
// The larger surface with its flash geometry, 20 preset slots and bare units (a transport unit,
// eight fader and eight display units that know only their number, connection and serial), until
// the full model with displays, rings and faders exists. Like every model, it opens the USB
// connection last, after its units exist.

#include "Talvex.h"
#include "TalvexDisplay.h"
#include "TalvexF.h"
#include "TalvexT.h"

class BareOrvane : public Talvex {
 public:
  static constexpr int kVendorId = 0x04D8;
  static constexpr int kProductId = 0xE9E6;

  explicit BareOrvane(bool openUsb = true);
};
