#pragma once
// One entry of the monitor list: an OSC address or MQTT topic, the text of its last value and
// the time of its last message. A plain value; the list's lock guards the entries it holds, and
// readers get copies.

#include "Clock.h"

#include <QString>

#include <string_view>

class Element {
 public:
  explicit Element(QString address, TimePoint created = Clock::Current().Now())
      : _LastActivity(created), _Address(std::move(address)) {}
  virtual ~Element() = default;
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;

  const QString& ValueString() const { return _ValueString; }
  void SetValueString(QString value) { _ValueString = std::move(value); }
  // The same for ASCII text, written into the text held where nobody shares it, so a value
  // arriving over and over costs no new string each time.
  void SetValueAscii(std::string_view text) {
    _ValueString.resize(static_cast<qsizetype>(text.size()));
    QChar* out = _ValueString.data();
    for (char c : text)
      *out++ = QLatin1Char(c);
  }
  TimePoint LastActivity() const { return _LastActivity; }
  void SetLastActivity(TimePoint time) { _LastActivity = time; }
  const QString& Address() const { return _Address; }

 private:
  QString _ValueString = QStringLiteral("-");
  TimePoint _LastActivity;
  QString _Address;
};
