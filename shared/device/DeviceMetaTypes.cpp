/*
 * Pairs each notification type with a literal name, by which Qt finds the type when a queued
 * connection gives its arguments as text.
 */
#include "DeviceMetaTypes.h"

#include "BankReadResult.h"
#include "ComMessage.h"
#include "Device.h"
#include "MidiMessage.h"
#include "PresetElement.h"

#include <QMetaType>

void RegisterDeviceMetaTypes() {
  qRegisterMetaType<MidiMessagePtr>("MidiMessagePtr");
  qRegisterMetaType<ComMessagePtr>("ComMessagePtr");
  qRegisterMetaType<PresetElementPtr>("PresetElementPtr");
  qRegisterMetaType<BankReadResultPtr>("BankReadResultPtr");
  qRegisterMetaType<Device*>("Device*");
}
