#pragma once
// A Talvex with the larger model's bank geometry, 20 preset slots, a transport unit and eight
// fader and eight display units, for tests until the real models exist. Like a model, it opens
// the USB connection last.

#include "Talvex.h"

class TestTalvex : public Talvex {
 public:
  static constexpr int kVendorId = 0x04D8;
  static constexpr int kProductId = 0xE9E6;

  explicit TestTalvex(bool openUsb = true);
};
