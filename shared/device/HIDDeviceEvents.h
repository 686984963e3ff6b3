#pragma once
// What the HID connection tells its owner, always on the HID thread.

#include <QByteArray>

class HIDDeviceEvents {
 public:
  virtual ~HIDDeviceEvents() = default;
  virtual void HidAttached() = 0;
  virtual void HidRemoved() = 0;
  virtual void HidDataReceived(const QByteArray& report) = 0;
};
