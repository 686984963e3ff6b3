#pragma once
// The smaller surface of the family: a transport unit, eight fader units and eight display
// units with fifteen preset slots in 1024-byte flash banks. On top of the engine it decodes the
// status frames of its units (versions, unit and display connections) on the HID thread.

#include "PellixConsts.h"
#include "PellixDisplay.h"
#include "PellixE.h"
#include "PellixT.h"
#include "SurfaceModel.h"

#include <QByteArray>

#include <memory>

struct Notification;

class Pellix : public SurfaceModel<Pellix, PellixConsts, PellixT, PellixE, PellixDisplay> {
 public:
  static constexpr int kVendorId = 0x04D8;
  static constexpr int kProductId = 0xF98D;

  // Builds the model and opens the USB connection; without openUsb nothing is opened (for
  // tests and fuzzing, which feed reports by hand).
  explicit Pellix(bool openUsb = true);
  ~Pellix() override;

  // HID thread: the status frames of the units.
  void DeviceDataReceivedOuter(const Notification& n);
  void DeviceDataReceivedInner(const QByteArray& bytes);

 private:
  void DecodeUnitVersion(const QByteArray& bytes);
  void DecodeUnitFlags(const QByteArray& bytes);
  void DecodeDisplayFlags(const QByteArray& bytes);
};
