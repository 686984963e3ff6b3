/*
 * Assembles the surface in order: geometry, units numbered from 0, preset slots and, if asked for,
 * the USB connection.
 */
#include "BareOrvane.h"

BareOrvane::BareOrvane(bool openUsb) {
  SetGeometry({.dataBankSize = 2048,
               .presetCount = 20,
               .presetNameLength = 64,
               .presetNameLengthStart = 64,
               .flashBankLowSettingsStart = 20,
               .flashBankPresetNamesStart = 21,
               .flashBankSettingsStart = 22,
               .flashBankParts = 85});
  SetTransport(std::make_shared<TalvexT>(this, 0));
  for (int i = 0; i < 8; ++i)
    AddExtension(std::make_shared<TalvexF>(this, i));
  for (int i = 0; i < 8; ++i)
    AddDisplay(std::make_shared<TalvexDisplay>(this, i));
  // Needs the geometry set above, which supplies the number of slots.
  CreatePresetSlots();
  if (openUsb) OpenUsb(kVendorId, kProductId);
}
