#include "XMLTextDecoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

// US-ASCII under its registered names a declaration can hold, and the one programs write most.
const char* const kAsciiNames[] = {
    "US-ASCII",  "ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "iso-ir-6",
    "ISO646-US", "us",    "IBM367",         "cp367",          "csASCII"};
// ISO-8859-1's registered names beyond those Qt's converter knows (ISO-8859-1, latin1).
const char* const kLatin1Names[] = {"l1", "iso-ir-100", "IBM819", "CP819", "csISOLatin1"};

bool IsUtf16(Encoding e) { return e == Encoding::Utf16LE || e == Encoding::Utf16BE; }
bool IsUtf32(Encoding e) { return e == Encoding::Utf32LE || e == Encoding::Utf32BE; }
bool IsWide(Encoding e) { return IsUtf16(e) || IsUtf32(e); }

QString NameOf(Encoding e) {
  if (IsUtf16(e)) return QStringLiteral("UTF-16");
  if (IsUtf32(e)) return QStringLiteral("UTF-32");
  return QStringLiteral("UTF-8");
}

// The name of a mark's family, which leaves the byte order to the mark: UTF-16 for either
// UTF-16 mark.
Encoding FamilyOf(Encoding e) {
  if (IsUtf16(e)) return Encoding::Utf16;
  if (IsUtf32(e)) return Encoding::Utf32;
  return e;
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

// The code units of UTF-16 or UTF-32 bytes, read where they lie, so that a declaration is read
// before any text is decoded, however far blanks carry it.
class WideUnits {
 public:
  WideUnits(QByteArrayView bytes, Encoding encoding)
      : bytes_(bytes), encoding_(encoding), width_(IsUtf32(encoding) ? 4 : 2) {}
  qsizetype size() const { return bytes_.size() / width_; }
  char32_t operator[](qsizetype i) const {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data()) + i * width_;
    char32_t unit = 0;
    const bool little = encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf32LE;
    for (int k = 0; k < width_; ++k)
      unit = unit << 8 | b[little ? width_ - 1 - k : k];
    return unit;
  }
  WideUnits sliced(qsizetype from, qsizetype n) const {
    return {bytes_.sliced(from * width_, n * width_), encoding_};
  }
  QString ToString() const { return QStringDecoder(encoding_)(bytes_); }

 private:
  QByteArrayView bytes_;
  Encoding encoding_;
  int width_;
};

char16_t Unit(char c) { return static_cast<unsigned char>(c); }
// Past the basic plane, no character a declaration's markup is made of.
char16_t Unit(char32_t c) { return c > 0xFFFF ? char16_t(0xFFFF) : static_cast<char16_t>(c); }
QString ToString(QByteArrayView bytes) { return QString::fromUtf8(bytes); }
QString ToString(const WideUnits& units) { return units.ToString(); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// XML's EncName: a letter, then letters, digits, ".", "_" and "-".
bool IsEncodingName(QStringView name) {
  if (name.isEmpty() || !IsLetter(name[0].unicode())) return false;
  return std::all_of(name.begin(), name.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return IsLetter(u) || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
  });
}

// Compared as Qt's converter compares its own names: whatever the case, "-" and "_" left out.
QString Folded(QStringView name) {
  QString out;
  for (QChar c : name) {
    if (c != u'-' && c != u'_') out += c.toLower();
  }
  return out;
}

template <std::size_t N>
bool IsOneOf(QStringView name, const char* const (&names)[N]) {
  const QString folded = Folded(name);
  return std::any_of(std::begin(names), std::end(names), [&](const char* known) {
    return Folded(QString::fromLatin1(known)) == folded;
  });
}

// The encoding Qt's converter knows by that name; not the locale's.
std::optional<Encoding> ConverterEncoding(const QString& name) {
  // The converter takes some names no declaration can hold, such as "-utf8".
  if (!IsEncodingName(name)) return std::nullopt;
  const auto e = QStringConverter::encodingForName(name.toLatin1().constData());
  if (!e || *e == Encoding::System) return std::nullopt;
  return e;
}

}  // namespace

// Read by hand, a handful of characters a file: nothing is compiled for it. A declaration broken
// before its encoding names none; the stream reader tells what is wrong with it, as it does of one
// the data ends in.
template <typename Text>
std::optional<QString> XMLTextDecoder::ReadDeclaration(const Text& text) {
  const qsizetype size = text.size();
  // "<?xml-stylesheet" and the like are processing instructions, not the declaration.
  static constexpr char16_t kOpening[] = u"<?xml";
  if (size < 6 || !IsBlank(Unit(text[5]))) return std::nullopt;
  for (int i = 0; i < 5; ++i) {
    if (Unit(text[i]) != kOpening[i]) return std::nullopt;
  }
  qsizetype i = 5;
  // Whether anything follows the blanks at i.
  const auto skipBlanks = [&] {
    while (i < size && IsBlank(Unit(text[i])))
      ++i;
    return i < size;
  };
  static constexpr char16_t kEncoding[] = u"encoding";
  constexpr qsizetype kEncodingSize = std::size(kEncoding) - 1;
  // Its pseudo-attributes: a name, "=" and a quoted value each.
  while (skipBlanks()) {
    const qsizetype name = i;
    while (i < size && IsLetter(Unit(text[i])))
      ++i;
    // "?>", or something the reader refuses.
    if (i == name) return std::nullopt;
    bool isEncoding = i - name == kEncodingSize;
    for (qsizetype k = 0; isEncoding && k < kEncodingSize; ++k)
      isEncoding = Unit(text[name + k]) == kEncoding[k];
    if (!skipBlanks() || Unit(text[i]) != u'=') return std::nullopt;
    ++i;
    if (!skipBlanks()) return std::nullopt;
    const char16_t quote = Unit(text[i]);
    if (quote != u'"' && quote != u'\'') return std::nullopt;
    const qsizetype value = ++i;
    while (i < size && Unit(text[i]) != quote)
      ++i;
    if (i == size) return std::nullopt;
    if (isEncoding) return ToString(text.sliced(value, i - value));
    ++i;
  }
  return std::nullopt;
}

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
  const qsizetype at = given_;
  const qsizetype n = std::min(kPieceBytes, data_.size() - at);
  const QByteArrayView bytes(data_.constData() + at, n);
  given_ += n;
  const bool whole = given_ == data_.size();
  const QString invalid = QStringLiteral("bytes invalid in ") + NameOf(encoding_);
  // Without a mark the text is 8-bit, which has no NUL in a document: these are the bytes of a
  // wider encoding that did not say so.
  if (!marked_ && std::memchr(bytes.data(), 0, static_cast<std::size_t>(n)) != nullptr)
    return Fail(QStringLiteral("a NUL byte and no byte-order mark"));
  // An 8-bit text is decoded as its declaration says, so that is read from the bytes first, all
  // of them: blanks may carry the declaration past this piece.
  if (at == 0 && !IsWide(encoding_) &&
      !TakeDeclaration(ReadDeclaration(QByteArrayView(data_).sliced(marked_ ? 3 : 0)))) {
    return false;
  }
  if (!asciiName_.isEmpty() && !CheckAscii(bytes, at)) return false;
  if (IsUtf32(encoding_) && !AreCodePoints(bytes, encoding_ == Encoding::Utf32LE))
    return Fail(invalid);
  piece = held_.isEmpty() ? decoder_(bytes) : held_ + decoder_(bytes);
  held_.clear();
  if (decoder_.hasError()) return Fail(invalid);
  if (IsUtf16(encoding_) && !CheckPairs(piece)) return Fail(invalid);
  if (whole) {
    if (decoder_.InsideASequence()) return Fail(QStringLiteral("cut off inside a character"));
    if (!held_.isEmpty()) return Fail(invalid);
  }
  if (at != 0) return true;
  // The decoder dropped one mark; a second is a character before the document, and would hide
  // the declaration from the check below.
  if (marked_ && piece.startsWith(QChar(0xFEFF)))
    return Fail(QStringLiteral("more than one byte-order mark"));
  if (!IsWide(encoding_)) return true;
  const qsizetype markSize = IsUtf32(encoding_) ? 4 : 2;
  return TakeDeclaration(
      ReadDeclaration(WideUnits(QByteArrayView(data_).sliced(markSize), encoding_)));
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

bool XMLTextDecoder::CheckAscii(QByteArrayView bytes, qsizetype at) {
  const auto* high = std::find_if(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (high == bytes.end()) return true;
  return Fail(QStringLiteral("the byte 0x%1 at offset %2, outside the declared encoding \"%3\"")
                  .arg(QString::number(static_cast<unsigned char>(*high), 16).toUpper())
                  .arg(at + (high - bytes.begin()))
                  .arg(asciiName_));
}

bool XMLTextDecoder::TakeDeclaration(const std::optional<QString>& encoding) {
  if (!encoding) return true;
  const QString& declared = *encoding;
  const QString name = declared.left(60);
  const std::optional<Encoding> named = ConverterEncoding(declared);
  if (marked_) {
    // The mark decides; the declaration may name its family or the very encoding.
    if (named && (*named == encoding_ || *named == FamilyOf(encoding_))) return true;
    return Fail(QStringLiteral("the encoding \"%1\" declared behind a %2 byte-order mark")
                    .arg(name, QLatin1String(QStringConverter::nameForEncoding(encoding_))));
  }
  if (named == Encoding::Utf8) return true;
  if (named == Encoding::Latin1 || IsOneOf(declared, kLatin1Names)) {
    encoding_ = Encoding::Latin1;
  } else if (IsOneOf(declared, kAsciiNames)) {
    // Read as Latin-1 once each byte is known to be ASCII.
    encoding_ = Encoding::Latin1;
    asciiName_ = name;
  } else if (named) {
    return Fail(QStringLiteral("the encoding \"%1\" declared, but no byte-order mark").arg(name));
  } else {
    return Fail(
        QStringLiteral("the encoding \"%1\" declared, which this program does not read").arg(name));
  }
  decoder_ = Decoder(encoding_);
  return true;
}
