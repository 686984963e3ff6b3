#pragma once
// The demo's Orvane: the surface simulator with a firmware model in Pontrel mode, every unit
// attached and preset 1 named "Demo", installed as the transport of every HID connection made
// from now on and plugged in. The application finds it as it would find the surface on USB;
// the console works its controls and the narrator prints what the application sets on it.

#include "FirmwareModel.h"
#include "SurfaceSimulator.h"

#include <memory>

class DemoSurface {
 public:
  DemoSurface();
  ~DemoSurface();
  DemoSurface(const DemoSurface&) = delete;
  DemoSurface& operator=(const DemoSurface&) = delete;

  // The versions, serial numbers and connections of every unit, as the surface reports them.
  void ReportUnits();
  // The surface's own MIDI input reports, as its firmware sends them.
  void Key(int cable, int note, bool pressed);
  // steps: -63 to 63, negative to the left.
  void Turn(int cable, int controller, int steps);
  // position: 0 to 4095.
  void MoveFader(int cable, int channel, int position);

  static constexpr int kMaxSteps = 63;
  static constexpr int kMaxFaderPosition = 4095;

 private:
  std::shared_ptr<FirmwareModel> firmware_;
  SurfaceSimulator sim_;
};
