#pragma once
// One publication received from the broker, copied out of the client library's buffers.

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>

struct MQTTMessage {
  // Values for controls are short texts. A larger payload arrives empty, so that a flood of
  // large payloads is neither copied, decoded nor applied on the main thread; it is still
  // recorded and announced.
  static constexpr int kMaxPayload = 64 * 1024;

  QString Topic;
  QByteArray Payload;
  int MessageId = 0;
  bool Retain = false;
};

using MQTTMessagePtr = std::shared_ptr<const MQTTMessage>;
Q_DECLARE_METATYPE(MQTTMessagePtr)
