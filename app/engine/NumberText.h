#pragma once
// Numbers as text in files, payloads and network messages: the shortest decimal text that reads
// back to the same value, and strict parsers of whole texts. Independent of the user's locale
// (Qt sets the C library's locale from the environment, which would change strtod and printf).

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class NumberText {
 public:
  NumberText() = delete;

  // "1.0", "0.5", "0.35", "100000.0"; "1e-05" below 1e-4 and "1e+16" from 2^53 up; "inf",
  // "-inf", "nan".
  static QString FromDouble(double value);
  // The same rule for the float's own shortest digits (0.1f gives "0.1", not the widened
  // double's digits); the exponent form starts at 2^24, where floats stop holding every whole
  // number.
  static QString FromFloat(float value);
  // The same texts in ASCII, written into buffer and valid as long as it is.
  using Buffer = std::array<char, 64>;
  static std::string_view DoubleChars(double value, Buffer& buffer);
  static std::string_view FloatChars(float value, Buffer& buffer);

  // One floating-point literal as the C library's strtod reads it in the "C" locale (optional
  // sign, decimal point ".", exponent, hexadecimal "0x", "inf", "infinity", "nan") filling the
  // whole text: blanks before or after it, or anything else, give nothing.
  static std::optional<double> ToDouble(QStringView text);
  // The same literal rounded once, straight to float.
  static std::optional<float> ToFloat(QStringView text);
  // An optional sign and the digits 0 to 9 of a value that fits 32 bits, filling the text.
  static std::optional<std::int32_t> ToInt32(QStringView text);
  static std::optional<std::int32_t> ToInt32(std::string_view text);
};
