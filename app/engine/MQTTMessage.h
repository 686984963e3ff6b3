#pragma once
// One publication received from the broker, copied out of the client library's buffers.

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>

struct MQTTMessage {
  QString Topic;
  QByteArray Payload;
  int MessageId = 0;
  bool Retain = false;
};

using MQTTMessagePtr = std::shared_ptr<const MQTTMessage>;
Q_DECLARE_METATYPE(MQTTMessagePtr)
