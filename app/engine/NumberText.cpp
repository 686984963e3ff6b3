/*
 * Writes floating-point numbers through std::to_chars and reads numbers through std::from_chars,
 * neither of which looks at the locale. Around them it adds what they leave out: a trailing ".0",
 * a leading plus, the hexadecimal prefix and reals beyond the type's range. The parsers accept a
 * text only if the number uses all of it.
 */
#include "NumberText.h"

#include <QByteArray>

#include <locale.h>
#include <stdlib.h>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

template <typename T>
std::string_view Format(T value, T largeFrom, NumberText::Buffer& buffer) {
  if (std::isnan(value)) return "nan";  // also a negative NaN
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const T magnitude = std::fabs(value);
  // Zero is kept out of the exponent form explicitly, since it lies below 1e-4; it comes out as
  // "0.0".
  const bool exponent = magnitude != 0 && (magnitude < T(1e-4) || magnitude >= largeFrom);
  // Room for ".0" after the longest digits, which take at most 30 characters.
  char* end = buffer.data() + buffer.size() - 2;
  const auto result =
      std::to_chars(buffer.data(), end, value,
                    exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string_view digits(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  // Fixed digits of a whole number have no point: 100000 is written as "100000" and becomes
  // "100000.0". Text in exponent form, such as "1e-05", stays as it is.
  if (!exponent && digits.find('.') == std::string_view::npos) {
    result.ptr[0] = '.';
    result.ptr[1] = '0';
    digits = std::string_view(buffer.data(), digits.size() + 2);
  }
  return digits;
}

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Only ASCII can belong to a number; anything else makes the text no number.
std::optional<QByteArray> Ascii(QStringView text) {
  for (QChar c : text) {
    if (c.unicode() > 0x7F) return std::nullopt;
  }
  return text.toLatin1();
}

// Made once on first use and kept for the life of the process; passing it to the _l functions
// leaves the global locale alone.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

template <typename T>
T StrtodC(const char* text) {
  if constexpr (std::is_same_v<T, float>) {
    return strtof_l(text, nullptr, CLocale());
  } else {
    return strtod_l(text, nullptr, CLocale());
  }
}

template <typename T>
std::optional<T> ParseReal(QStringView text) {
  const auto ascii = Ascii(text);
  if (!ascii || ascii->isEmpty()) return std::nullopt;
  std::string_view s(ascii->constData(), static_cast<std::size_t>(ascii->size()));
  bool negative = false;
  // from_chars takes no "+" and no "0x"; strtod takes both, once, in that order.
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without this test "--5" would read as 5 and "+-5" as -5.
  if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  auto format = std::chars_format::general;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    format = std::chars_format::hex;
    s.remove_prefix(2);
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, format);
  // Tested before the range error, so "1e999x" is refused here rather than reaching strtod, which
  // would stop quietly at the x.
  if (end != s.data() + s.size()) return std::nullopt;
  // A literal beyond the type's range still reads, as ±inf or a tiny value, which from_chars
  // does not give: the C locale's strtod does, on the text already checked above.
  if (error == std::errc::result_out_of_range) return StrtodC<T>(ascii->constData());
  if (error != std::errc()) return std::nullopt;
  // Applied only to from_chars results; the strtod path reads the full text with its sign, so
  // "-1e999" already gives minus infinity.
  return negative ? -value : value;
}

}  // namespace

std::string_view NumberText::DoubleChars(double value, Buffer& buffer) {
  // The limit is 2^53: 9007199254740991 gives "9007199254740991.0", the next whole number
  // "9.007199254740992e+15".
  return Format(value, 9007199254740992.0, buffer);
}

std::string_view NumberText::FloatChars(float value, Buffer& buffer) {
  return Format(value, 16777216.0f, buffer);
}

QString NumberText::FromDouble(double value) {
  Buffer buffer;
  return Latin1(DoubleChars(value, buffer));
}

QString NumberText::FromFloat(float value) {
  Buffer buffer;
  return Latin1(FloatChars(value, buffer));
}

std::optional<double> NumberText::ToDouble(QStringView text) { return ParseReal<double>(text); }

std::optional<float> NumberText::ToFloat(QStringView text) { return ParseReal<float>(text); }

std::optional<std::int32_t> NumberText::ToInt32(QStringView text) {
  const auto ascii = Ascii(text);
  if (!ascii) return std::nullopt;
  return ToInt32(std::string_view(ascii->constData(), static_cast<std::size_t>(ascii->size())));
}

std::optional<std::int32_t> NumberText::ToInt32(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "12 " stops before the blank and "2147483648" reports a range error; both give nothing.
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}
