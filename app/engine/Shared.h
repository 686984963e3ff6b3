#pragma once
// The holder of the one device object. The main page creates the device and owns it for the rest
// of the process; everyone else reads it from here. Main thread only.

#include "StaticState.h"

class Talvex;

class Shared {
 public:
  Shared() = delete;
  // None until the main page is built.
  static inline Talvex* CurrentDevice = nullptr;
};

// No device, as at start, for StaticState::Reset().
inline const bool kSharedRegistered =
    StaticState::Register([] { Shared::CurrentDevice = nullptr; });
