// Pellix: construction.

#include "Pellix.h"

#include "NotificationCenter.h"

Pellix::Pellix(bool openUsb) { ConfigureModel(openUsb); }

Pellix::~Pellix() {
  // The HID thread runs this model's decoder: it must be gone before the model's members.
  CloseUsb();
  NotificationCenter::Default().RemoveObserversOf(this);
}
