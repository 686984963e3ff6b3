// The surfaces' own numbers, written out here rather than taken from the library, so a wrong
// constant in the library shows as a failing test.

#include "SimSurfaceModel.h"

SimSurfaceModel SimSurfaceModel::Orvane() {
  return {.kind = Kind::Orvane,
          .identity = SimIdentity{},  // the simulator's default: an Orvane
          .bankSize = 2048,
          .namesBank = 21,
          .presetCount = 20,
          .nameLength = 64,
          .namesStart = 64};
}

SimSurfaceModel SimSurfaceModel::Pellix() {
  return {.kind = Kind::Pellix,
          .identity = {.vendorId = 0x04D8,
                       .productId = 0xF98D,
                       .serialNumber = QStringLiteral("QSIM00000002"),
                       .productName = QStringLiteral("Pellix")},
          .bankSize = 1024,
          .namesBank = 16,
          .presetCount = 15,
          .nameLength = 60,
          .namesStart = 40};
}
