#include "Zeugs.h"

#include "Clock.h"

#include <QDateTime>

#include <chrono>
#include <cstdio>

QString Zeugs::CurrentTimeText() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      Clock::Current().Now().time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("HH:mm:ss"));
}

void Zeugs::DebugPrint(const QString& text) {
  const QByteArray line = (CurrentTimeText() + u' ' + text + u'\n').toUtf8();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
  std::fflush(stdout);
}

void Zeugs::OpenAudioMidiSetup() {
  // The MIDI set-up utility exists only on the platform this library was first written for.
  DebugPrint(QStringLiteral("Audio MIDI Setup is not available on this system; nothing opened"));
}
