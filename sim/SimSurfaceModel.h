#pragma once
// Which surface of the family the simulator plays: what it tells the USB bus, the size of its
// flash banks, where its preset names lie, and how its status frames report the units.

#include "SurfaceSimulator.h"

#include <cstdint>

struct SimSurfaceModel {
  enum class Kind { Orvane, Pellix };

  Kind kind = Kind::Orvane;
  SimIdentity identity;
  int bankSize = 2048;
  // The names bank holds presetCount slots of nameLength bytes from namesStart on.
  std::uint8_t namesBank = 21;
  int presetCount = 20;
  int nameLength = 64;
  int namesStart = 64;

  static SimSurfaceModel Orvane();
  static SimSurfaceModel Pellix();
};
