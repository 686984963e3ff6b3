#pragma once
// The simulated surface's firmware with a voice: every report the application writes goes to
// the firmware model, and each change it makes to what the surface shows (a key LED, an encoder
// ring, a motor fader, a display line, a VU meter) is printed as one line starting "surface: ".
// A value sent again unchanged prints nothing, so the full refresh after connecting stays quiet
// where it sets what a surface shows after power-on.

#include "FirmwareModel.h"
#include "SimResponder.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class SurfaceNarrator : public SimResponder {
 public:
  explicit SurfaceNarrator(std::shared_ptr<FirmwareModel> firmware);

  // Runs on the thread that wrote the report.
  void OnFrame(SurfaceSimulator& sim, const QByteArray& frame) override;

  // The line for one report, or nothing; the firmware has applied the report already.
  QString Describe(const QByteArray& frame);

 private:
  QString DescribeMidi(int cable, int type, int channel, int data1, int data2);
  QString DescribeDisplayChunk(int unit, int display, int line, int offset);
  // The value last told for this control becomes `value`; false when it was that already.
  bool Changed(const std::tuple<int, int, int, int>& control, const QString& value);

  std::shared_ptr<FirmwareModel> firmware_;
  std::mutex mutex_;
  std::map<std::tuple<int, int, int, int>, QString> told_;
};
