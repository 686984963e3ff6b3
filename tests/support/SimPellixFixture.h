#pragma once
// A Pellix connected to a SurfaceSimulator that plays a Pellix (identity, 1024-byte banks,
// names layout, status frames), plugged in, with the HID thread running and the firmware model
// answering; the Pontrel host switch is set as the application sets it.

#include "FirmwareModel.h"
#include "Pellix.h"
#include "SimTalvexFixture.h"

class SimPellixFixture : public SimModelFixture<Pellix> {
 protected:
  SimPellixFixture()
      : SimPellixFixture(std::make_shared<FirmwareModel>(SimSurfaceModel::Pellix())) {}
  explicit SimPellixFixture(std::shared_ptr<FirmwareModel> model)
      : SimModelFixture(model, model->Model().identity), firmware(std::move(model)) {}

  std::shared_ptr<FirmwareModel> firmware;
};
