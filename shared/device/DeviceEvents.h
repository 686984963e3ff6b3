#pragma once
// The names of the notifications the device library posts on NotificationCenter::Default().
// The strings are fixed: the application and the library's own observers match on them.
// Attach, removal, "deviceDisconnected", raw device data, the calibration names and the state
// changes caused by a removal arrive on the HID thread: an observer there must not touch the user
// interface and hops to the main thread with PostToMain first.

#include <QString>

namespace DeviceEvents {
// Posted by Device.
inline const QString EventKeyDeviceAttached = QStringLiteral("mvk.EventKeyDeviceAttached");
inline const QString EventKeyDeviceRemoved = QStringLiteral("mvk.EventKeyDeviceRemoved");
inline const QString EventKeyDeviceDataReceived = QStringLiteral("mvk.EventKeyDeviceDataReceived");

// Posted by Talvex.
inline const QString EventKeyMidiMessageReceived =
    QStringLiteral("mvk.EventKeyMidiMessageReceived");
inline const QString EventKeyMessageSent = QStringLiteral("mvk.EventKeyMessageSent");
inline const QString EventKeyBankRead = QStringLiteral("mvk.EventKeyBankRead");
inline const QString EventKeySpecialBankRead = QStringLiteral("mvk.EventKeySpecialBankRead");
inline const QString EventKeyConnectedInUpdateMode =
    QStringLiteral("mvk.EventKeyConnectedInUpdateMode");
inline const QString EventKeyConnectionStateChanged =
    QStringLiteral("mvk.EventKeyConnectionStateChanged");
inline const QString EventKeyHIDMessageReceived = QStringLiteral("mvk.EventKeyHIDMessageReceived");
inline const QString EventKeyDefaultPresetChanged =
    QStringLiteral("mvk.EventKeyDefaultPresetChanged");
inline const QString EventKeyActivePresetChanged =
    QStringLiteral("mvk.EventKeyActivePresetChanged");
inline const QString EventKeyActiveLayerChanged = QStringLiteral("mvk.EventKeyActiveLayerChanged");
inline const QString EventKeyConnectedSlavesChanged =
    QStringLiteral("mvk.EventKeyConnectedSlavesChanged");
inline const QString EventKeyPresetNameChanged = QStringLiteral("mvk.EventKeyPresetNameChanged");
inline const QString EventKeyFaderPositionChanged =
    QStringLiteral("mvk.EventKeyFaderPositionChanged");
inline const QString EventKeyCurrentPresetOptionsChanged =
    QStringLiteral("mvk.EventKeyCurrentPresetOptionsChanged");

// Posted by the Orvane's status-frame decoder.
inline const QString EventKeyCalibrationMeasured =
    QStringLiteral("mvk.EventKeyCalibrationMeasured");
inline const QString EventKeyCalibrationRGBReceived =
    QStringLiteral("mvk.EventKeyCalibrationRGBReceived");

// Posted by the HID connection object alone.
inline const QString deviceDisconnected = QStringLiteral("deviceDisconnected");
}  // namespace DeviceEvents
