// Pellix: construction.

#include "Pellix.h"

#include "DeviceEventKinds.h"
#include "DeviceEvents.h"
#include "NotificationCenter.h"
#include "PellixConsts.h"

Pellix::Pellix(bool openUsb) { ConfigureModel(openUsb); }

Pellix::~Pellix() {
  // The HID thread runs this model's decoder: it must be gone before the model's members.
  CloseUsb();
  NotificationCenter::Default().RemoveObserversOf(this);
}

void Pellix::ConfigureModel(bool openUsb) {
  SetGeometry({.dataBankSize = PellixConsts::DataBankSize,
               .presetCount = PellixConsts::PresetCount,
               .presetNameLength = PellixConsts::PresetNameLength,
               .presetNameLengthStart = PellixConsts::PresetNameLengthStart,
               .flashBankLowSettingsStart = PellixConsts::FlashBankLowSettingsStart,
               .flashBankPresetNamesStart = PellixConsts::FlashBankPresetNamesStart,
               .flashBankSettingsStart = PellixConsts::FlashBankSettingsStart,
               .flashBankParts = PellixConsts::FlashBankParts});
  transport_ = std::make_shared<PellixT>(this);
  SetTransport(transport_);
  for (int i = 0; i < 8; ++i)
    AddExtension(std::make_shared<PellixE>(this, i));
  for (int i = 0; i < 8; ++i)
    AddDisplay(std::make_shared<PellixDisplay>(this, i));
  SetActiveExtension(Extensions().front());
  CreatePresetSlots();
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyDeviceDataReceived,
      [this](const Notification& n) { DeviceDataReceivedOuter(n); }, this,
      DeviceEventKinds::kUnitStatusFrame);
  // Last, so that no report or removal reaches units that do not exist yet.
  if (openUsb) OpenUsb(kVendorId, kProductId);
}
