/*
 * Holds the notification names as inline constants, so all sources including them share one
 * QString per name; OSC and MQTT each have a message and a connection-state name.
 */
#pragma once
// Names of the notifications the engine posts.

#include <QString>

namespace EngineEvents {
inline const QString EventKeyOSCMessageReceived = QStringLiteral("mvk.EventKeyOSCMessageReceived");
inline const QString EventKeyOSCConnectionStateChanged =
    QStringLiteral("mvk.EventKeyOSCConnectionStateChanged");
inline const QString EventKeyMQTTMessageReceived =
    QStringLiteral("mvk.EventKeyMQTTMessageReceived");
inline const QString EventKeyMQTTConnectionStateChanged =
    QStringLiteral("mvk.EventKeyMQTTConnectionStateChanged");
}  // namespace EngineEvents
