#pragma once
// Registers the notification payload types with Qt's meta-type system, so that they travel in
// a QVariant and through queued signal connections. Safe to call more than once.

void RegisterDeviceMetaTypes();
