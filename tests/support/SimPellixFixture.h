#pragma once
// A Pellix connected to a SurfaceSimulator that plays a Pellix (identity, 1024-byte banks,
// names layout, status frames), plugged in, with the HID thread running and the firmware model
// answering; the Pontrel host switch is set as the application sets it.

#include "FirmwareModel.h"
#include "Pellix.h"
#include "PostToMain.h"
#include "SimTalvexFixture.h"

class SimPellixFixture : public SimModelFixture<Pellix> {
 protected:
  SimPellixFixture()
      : SimPellixFixture(std::make_shared<FirmwareModel>(SimSurfaceModel::Pellix())) {}
  explicit SimPellixFixture(std::shared_ptr<FirmwareModel> model)
      : SimModelFixture(model, model->Model().identity), firmware(std::move(model)) {}

  // Reports are decoded in order on the HID thread: once a marker version of the transport has
  // arrived, every report injected before it has been decoded.
  void Sync() {
    const int marker = ++marker_;
    sim->InjectReport(Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, marker}));
    ASSERT_TRUE(WaitFor([&] { return device->Transport()->DeviceVersionAsNo() == marker; }));
    bool drained = false;
    PostToMain([&drained] { drained = true; });
    ASSERT_TRUE(WaitFor([&] { return drained; }));
  }
  void Inject(const QByteArray& report) {
    sim->InjectReport(report);
    Sync();
  }
  std::shared_ptr<TalvexF> Fader(int i) const {
    return device->Extensions()[static_cast<std::size_t>(i)];
  }
  std::shared_ptr<TalvexDisplay> Display(int i) const {
    return device->Displays()[static_cast<std::size_t>(i)];
  }

  std::shared_ptr<FirmwareModel> firmware;

 private:
  int marker_ = 200;
};
