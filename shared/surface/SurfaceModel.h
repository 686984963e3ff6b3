#pragma once
// The construction both surface models share. A model hands over its constants (the flash-bank
// geometry), its USB ids and its unit kinds; the set-up is the same for every model: the
// geometry, one transport unit, eight fader units and eight display units, the preset slots, the
// observer of the units' status frames and, last, the USB link.

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "NotificationCenter.h"
#include "Talvex.h"

#include <memory>

template <class Model, class Consts, class TransportUnit, class FaderUnit, class DisplayUnit>
class SurfaceModel : public Talvex {
 public:
  // The transport unit as this model's kind (hides the engine's TalvexT view of the same unit).
  const std::shared_ptr<TransportUnit>& Transport() const { return transport_; }

 protected:
  // Called by the model's construction only; without openUsb nothing is opened.
  void ConfigureModel(bool openUsb) {
    SetGeometry({.dataBankSize = Consts::DataBankSize,
                 .presetCount = Consts::PresetCount,
                 .presetNameLength = Consts::PresetNameLength,
                 .presetNameLengthStart = Consts::PresetNameLengthStart,
                 .flashBankLowSettingsStart = Consts::FlashBankLowSettingsStart,
                 .flashBankPresetNamesStart = Consts::FlashBankPresetNamesStart,
                 .flashBankSettingsStart = Consts::FlashBankSettingsStart,
                 .flashBankParts = Consts::FlashBankParts});
    transport_ = std::make_shared<TransportUnit>(this);
    SetTransport(transport_);
    for (int i = 0; i < kUnitsOfEachKind; ++i)
      AddExtension(std::make_shared<FaderUnit>(this, i));
    for (int i = 0; i < kUnitsOfEachKind; ++i)
      AddDisplay(std::make_shared<DisplayUnit>(this, i));
    SetActiveExtension(Extensions().front());
    CreatePresetSlots();
    Model* model = static_cast<Model*>(this);
    NotificationCenter::Default().AddObserver(
        DeviceEvents::EventKeyDeviceDataReceived,
        [model](const Notification& n) { model->DeviceDataReceivedOuter(n); }, model,
        DeviceEventKinds::kUnitStatusFrame);
    // Last, so that no report or removal reaches units that do not exist yet.
    if (openUsb) OpenUsb(Model::kVendorId, Model::kProductId);
  }

 private:
  // Fader units, and display units.
  static constexpr int kUnitsOfEachKind = 8;

  std::shared_ptr<TransportUnit> transport_;
};
