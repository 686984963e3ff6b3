/*
 * Converts preset names between QString and the surface's padded bytes. Reading stops at the first
 * 0xFF pair and refuses unpaired surrogates; writing checks the length before it touches the
 * stored bytes.
 */
#include "PresetElement.h"

#include "DeviceEvents.h"
#include "NotificationCenter.h"

std::optional<QString> DecodeUtf16Le(const char* bytes, int size) {
  QString text;
  text.reserve(size / 2);
  for (int i = 0; i + 1 < size; i += 2) {
    // Going through unsigned char prevents sign extension: bytes E9 00 give 0x00E9, where a signed
    // low byte would give 0xFFE9.
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
    text.append(QChar(unit));
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return std::nullopt;
      // Steps over the low half, which the next pass would otherwise take as unpaired.
      ++i;
    } else if (c.isLowSurrogate()) {
      return std::nullopt;
    }
  }
  return text;
}

std::optional<QString> PresetElement::Name() const {
  const QByteArray& b = _EncodedName;
  int p = -1;
  for (int i = 0; i + 1 < b.size(); ++i) {
    if (static_cast<unsigned char>(b[i]) == 0xFF && static_cast<unsigned char>(b[i + 1]) == 0xFF) {
      p = i;
      break;
    }
  }
  if (p <= 0) return QString();
  // An odd p leaves a lone low byte that belongs to no code unit; DecodeUtf16Le drops it.
  return DecodeUtf16Le(b.constData(), p);
}

bool PresetElement::SetName(const QString& name) {
  QByteArray source;
  if (name.isEmpty()) {
    source = QByteArray(2, '\xFF');
  } else {
    source.reserve(name.size() * 2);
    for (QChar c : name) {
      source.append(static_cast<char>(c.unicode() & 0xFF));
      source.append(static_cast<char>(c.unicode() >> 8));
    }
    if (source.size() > kNameCapacity) return false;
  }
  // Overwrites in place and never resizes, so SetEncodedName must have sized the buffer. In 60
  // bytes, "AB" becomes 41 00 42 00 and 56 bytes of 0xFF.
  for (int i = 0; i < _EncodedName.size(); ++i) {
    _EncodedName[i] = i < source.size() ? source[i] : '\xFF';
  }
  return true;
}

bool IsValidPresetName(const QString& name) {
  // Counts UTF-16 code units, as SetName does: 30 fit, and a surrogate pair uses two.
  return name.size() * 2 <= PresetElement::kNameCapacity;
}

void PostPresetNameChangedNow() {
  NotificationCenter::Default().Post(DeviceEvents::EventKeyPresetNameChanged);
}
