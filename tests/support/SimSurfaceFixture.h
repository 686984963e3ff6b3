#pragma once
// The simulated surface with its firmware model, reporting Pontrel mode, so the host's MIDI
// output is open; time stands still on a fake clock until a test advances it.

#include "FirmwareModel.h"
#include "SimTalvexFixture.h"

#include <chrono>

class SimSurfaceFixture : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    firmware = std::make_shared<FirmwareModel>();
    sim->SetResponder(firmware);
    ReportMode(kPontrelMode);
    TakeFrames();
    firmware->Surface().ClearCounts();
  }

  // The surface reports its mode in a status frame; the host opens MIDI output only for
  // Pontrel mode.
  void ReportMode(std::uint8_t mode) {
    auto status = firmware->GetStatus();
    status.mode = mode;
    firmware->SetStatus(status);
    firmware->SendStatus(*sim);
    ASSERT_TRUE(WaitFor([&] { return device->IsInPontrelMode() == (mode == kPontrelMode); }));
  }

  void Advance(std::chrono::milliseconds d) { clock.Advance(d); }
  const SurfaceState& Surface() const { return firmware->Surface(); }

  static constexpr std::uint8_t kPontrelMode = 3;
  FakeClock clock;
  ScopedClock scopedClock{clock};
  std::shared_ptr<FirmwareModel> firmware;
};

// A MIDI report as the Pontrel host writes it: the cable carries bit 7.
inline QByteArray MidiOut(int status, int cable, int d1, int d2) {
  return Bytes({4, 0x80 | cable, status, d1, d2});
}
