#include "DeviceMetaTypes.h"

#include "MidiMessage.h"

#include <QMetaType>

void RegisterDeviceMetaTypes() {
  qRegisterMetaType<MidiMessagePtr>("MidiMessagePtr");
}
