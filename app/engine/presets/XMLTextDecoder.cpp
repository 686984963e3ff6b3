#include "XMLTextDecoder.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

using Encoding = QStringConverter::Encoding;

struct Mark {
  const char* bytes;
  qsizetype size;
  Encoding encoding;
};

// The UTF-32LE mark starts as the UTF-16LE one does, so it is tried first.
const Mark kMarks[] = {
    {"\xFF\xFE\0\0", 4, Encoding::Utf32LE}, {"\0\0\xFE\xFF", 4, Encoding::Utf32BE},
    {"\xEF\xBB\xBF", 3, Encoding::Utf8},    {"\xFF\xFE", 2, Encoding::Utf16LE},
    {"\xFE\xFF", 2, Encoding::Utf16BE},
};

bool IsUtf16(Encoding e) { return e == Encoding::Utf16LE || e == Encoding::Utf16BE; }
bool IsUtf32(Encoding e) { return e == Encoding::Utf32LE || e == Encoding::Utf32BE; }

QString NameOf(Encoding e) {
  if (IsUtf16(e)) return QStringLiteral("UTF-16");
  if (IsUtf32(e)) return QStringLiteral("UTF-32");
  return QStringLiteral("UTF-8");
}

// The names a declaration may give the encoding found: the family's, or the exact one.
bool Declares(Encoding e, const QString& name) {
  if (name.compare(NameOf(e), Qt::CaseInsensitive) == 0) return true;
  if (!IsUtf16(e) && !IsUtf32(e)) return false;
  return name.compare(QLatin1String(QStringConverter::nameForEncoding(e)), Qt::CaseInsensitive) ==
         0;
}

// Qt's UTF-32 decoder makes something of any four bytes, even of a number past U+10FFFF.
bool AreCodePoints(QByteArrayView bytes, bool littleEndian) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
    const char32_t c = littleEndian ? char32_t(b[i]) | char32_t(b[i + 1]) << 8 |
                                          char32_t(b[i + 2]) << 16 | char32_t(b[i + 3]) << 24
                                    : char32_t(b[i + 3]) | char32_t(b[i + 2]) << 8 |
                                          char32_t(b[i + 1]) << 16 | char32_t(b[i]) << 24;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  }
  return true;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

XMLTextDecoder::XMLTextDecoder(const QByteArray& data) : data_(data) {
  for (const Mark& mark : kMarks) {
    if (data.startsWith(QByteArrayView(mark.bytes, mark.size))) {
      encoding_ = mark.encoding;
      marked_ = true;
      break;
    }
  }
  // The decoder drops the mark itself.
  decoder_ = Decoder(encoding_);
}

bool XMLTextDecoder::Fail(const QString& why) {
  error_ = why;
  return false;
}

bool XMLTextDecoder::Next(QString& piece) {
  if (!error_.isEmpty() || given_ >= data_.size()) return false;
  const qsizetype n = std::min(kPieceBytes, data_.size() - given_);
  const QByteArrayView bytes(data_.constData() + given_, n);
  const bool first = given_ == 0;
  given_ += n;
  const QString invalid = QStringLiteral("bytes invalid in ") + NameOf(encoding_);
  // Without a mark the text is UTF-8, which has no NUL in a document: these are the bytes of a
  // wider encoding that did not say so.
  if (!marked_ && std::memchr(bytes.data(), 0, static_cast<std::size_t>(n)) != nullptr)
    return Fail(QStringLiteral("a NUL byte and no byte-order mark"));
  if (IsUtf32(encoding_) && !AreCodePoints(bytes, encoding_ == Encoding::Utf32LE))
    return Fail(invalid);
  piece = held_.isEmpty() ? decoder_(bytes) : held_ + decoder_(bytes);
  held_.clear();
  if (decoder_.hasError()) return Fail(invalid);
  if (IsUtf16(encoding_) && !CheckPairs(piece)) return Fail(invalid);
  if (given_ == data_.size()) {
    if (decoder_.InsideASequence()) return Fail(QStringLiteral("cut off inside a character"));
    if (!held_.isEmpty()) return Fail(invalid);
  }
  return !first || CheckDeclaration(piece, given_ == data_.size());
}

bool XMLTextDecoder::CheckPairs(QString& piece) {
  const qsizetype size = piece.size();
  const auto* text = reinterpret_cast<const char16_t*>(piece.constData());
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i];
    if (!QChar::isSurrogate(c)) continue;
    if (QChar::isLowSurrogate(c)) return false;
    if (i + 1 == size) {
      held_ = piece.sliced(i);
      piece.chop(1);
      return true;
    }
    if (!QChar::isLowSurrogate(text[++i])) return false;
  }
  return true;
}

bool XMLTextDecoder::CheckDeclaration(const QString& first, bool whole) {
  // "<?xml-stylesheet" and the like are processing instructions, not the declaration.
  if (!first.startsWith(QLatin1String("<?xml")) || first.size() < 6 || !IsBlank(first[5]))
    return true;
  const qsizetype end = first.indexOf(QLatin1String("?>"));
  if (end < 0) {
    // A declaration cut off with the file is the reader's error to report.
    return whole || Fail(QStringLiteral("an XML declaration that does not end"));
  }
  const QRegularExpression encoding(
      QStringLiteral(R"([ \t\r\n]encoding[ \t\r\n]*=[ \t\r\n]*(["'])([^"']*)\1)"));
  const QRegularExpressionMatch match = encoding.match(QStringView(first).first(end));
  if (!match.hasMatch() || Declares(encoding_, match.captured(2))) return true;
  return Fail(QStringLiteral("the encoding \"%1\" declared in a %2 file")
                  .arg(match.captured(2).left(60), NameOf(encoding_)));
}

std::optional<QString> XMLTextDecoder::Decode(const QByteArray& data, QString* error) {
  XMLTextDecoder decoder(data);
  QString text;
  // As many characters as there can be: one for each byte of UTF-8, one for two bytes wider.
  text.reserve(decoder.encoding_ == Encoding::Utf8 ? data.size() : data.size() / 2);
  QString piece;
  while (decoder.Next(piece))
    text += piece;
  if (!decoder.Error().isEmpty()) {
    if (error != nullptr) *error = decoder.Error();
    return std::nullopt;
  }
  return text;
}
