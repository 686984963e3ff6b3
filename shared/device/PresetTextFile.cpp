#include "PresetTextFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// The C library's white space in the "C" locale, which is what the file format was written for.
bool IsCSpace(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || (u >= u'\t' && u <= u'\r');
}

}  // namespace

QByteArray PresetTextFile::Format(const QString& name, const QByteArray& bank) {
  const QString crlf = QStringLiteral("\r\n");
  const QString hex = QString::fromLatin1(bank.toHex().toUpper());
  return (kTitle + crlf + kVersion + crlf + name + crlf + hex + crlf + crlf).toUtf8();
}

std::optional<int> PresetTextFile::ParseHexPair(QChar first, QChar second) {
  const QChar text[2] = {first, second};
  int i = 0;
  while (i < 2 && IsCSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < 2 && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  long value = 0;
  for (; i < 2 && HexDigit(text[i]) >= 0; ++i)
    value = value * 16 + HexDigit(text[i]);
  // strtoul negates in unsigned arithmetic: a minus before a non-zero value wraps far past 255.
  if (negative && value != 0) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<QString> PresetTextFile::DecodeUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

std::optional<PresetTextFile> PresetTextFile::Parse(const QByteArray& fileBytes) {
  const auto decoded = DecodeUtf8(fileBytes);
  if (!decoded) return std::nullopt;
  const QString& text = *decoded;
  // Only a CR LF pair separates lines; a lone CR or LF is part of a line.
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  if (lines.size() < 4 || lines[0] != kTitle || lines[1] != kVersion) return std::nullopt;
  const QString& hex = lines[3];
  if (hex.size() != 2 * kBankBytes) return std::nullopt;
  PresetTextFile file;
  file.name = lines[2];
  file.bank = QByteArray(kBankBytes, '\0');
  for (int i = 0; i < kBankBytes; ++i) {
    const auto value = ParseHexPair(hex[2 * i], hex[2 * i + 1]);
    if (!value) return std::nullopt;
    file.bank[i] = static_cast<char>(*value);
  }
  return file;
}
