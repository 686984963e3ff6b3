#pragma once
// The firmware behaviour plugged into a SurfaceSimulator: it sees every output frame the host
// writes and may answer by injecting input reports, which the HID thread delivers later.

#include <QByteArray>

class SurfaceSimulator;

class SimResponder {
 public:
  virtual ~SimResponder() = default;
  // Runs on the thread that wrote the frame, outside the simulator's lock.
  virtual void OnFrame(SurfaceSimulator& sim, const QByteArray& frame) = 0;
};
