#pragma once
// The smaller surface of the family: a transport unit, eight fader units and eight display
// units with fifteen preset slots in 1024-byte flash banks. On top of the engine it decodes the
// status frames of its units (versions, unit and display connections) on the HID thread.

#include "PellixDisplay.h"
#include "PellixE.h"
#include "PellixT.h"
#include "Talvex.h"

#include <QByteArray>

#include <memory>

struct Notification;

class Pellix : public Talvex {
 public:
  static constexpr int kVendorId = 0x04D8;
  static constexpr int kProductId = 0xF98D;

  // Builds the model and opens the USB connection; without openUsb nothing is opened (for
  // tests and fuzzing, which feed reports by hand).
  explicit Pellix(bool openUsb = true);
  ~Pellix() override;

  // The transport unit as this model's kind (hides the engine's TalvexT view of the same unit).
  const std::shared_ptr<PellixT>& Transport() const { return transport_; }

  // HID thread: the status frames of the units.
  void DeviceDataReceivedOuter(const Notification& n);
  void DeviceDataReceivedInner(const QByteArray& bytes);

 private:
  void ConfigureModel(bool openUsb);
  void DecodeUnitVersion(const QByteArray& bytes);
  void DecodeUnitFlags(const QByteArray& bytes);
  void DecodeDisplayFlags(const QByteArray& bytes);

  std::shared_ptr<PellixT> transport_;
};
