/*
 * Checks the conversions between numbers and text in both directions: what doubles and floats
 * print as, that this text parses back to the same value, and which strings the parsers take or
 * refuse. Cases sit in tables that a loop walks, with the text streamed into each failure. A
 * refused parse is an empty optional, so a table row of {} means refusal and not zero.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whole numbers keep a ".0" up to 2^53 - 1; from 2^53 on the text switches to an exponent. The
// sign of zero survives, that of NaN does not.
TEST(NumberText, DoubleTextIsShortestRoundTripWithPointOrExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1, "1.0"},
      {0.5, "0.5"},
      {0.35, "0.35"},
      {100000, "100000.0"},
      {-3, "-3.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {1e-5, "1e-05"},
      {1e-4, "0.0001"},
      {-2.5e-7, "-2.5e-07"},
      {1e16, "1e+16"},
      {9007199254740991.0, "9007199254740991.0"},
      {9007199254740992.0, "9.007199254740992e+15"},
      {0.1 + 0.2, "0.30000000000000004"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
      {-kNaN, "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::FromDouble(c.value), QLatin1String(c.text)) << c.text;
  }
}

// The same switch comes at 2^24 for floats. Widening 0.1f to double first would print
// 0.10000000149011612 instead of 0.1.
TEST(NumberText, FloatTextUsesTheFloatsOwnDigits) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {0.5f, "0.5"},
      {1.0f, "1.0"},
      {0.25f, "0.25"},
      {1e-5f, "1e-05"},
      {16777215.0f, "16777215.0"},
      {16777216.0f, "1.6777216e+07"},
      {3.4028235e38f, "3.4028235e+38"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::FromFloat(c.value), QLatin1String(c.text)) << c.text;
  }
}

TEST(NumberText, EveryTextReadsBackToTheSameValue) {
  for (double v : {0.1, 1.0 / 3, 123456.789, 1e-300, 5e-324, 1.7976931348623157e308, -1e-5}) {
    EXPECT_EQ(NumberText::ToDouble(NumberText::FromDouble(v)), v) << v;
  }
  // An empty optional never equals a value, so a refused parse fails here too.
  for (float v : {0.1f, 1.0f / 3, 1e-30f, 1e30f, -7.25f}) {
    EXPECT_EQ(NumberText::ToFloat(NumberText::FromFloat(v)), v) << v;
  }
}

TEST(NumberText, ParsesWholeCLocaleLiteralsOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"0.5", 0.5},   {"+2", 2.0},          {"-1e3", -1000.0}, {".5", 0.5},       {"5.", 5.0},
      {"0x10", 16.0}, {"-0X1p-1", -0.5},    {"1e999", kInf},   {"-1e999", -kInf}, {"1e-999", 0.0},
      {"inf", kInf},  {"-Infinity", -kInf}, {"", {}},          {" 1", {}},        {"1 ", {}},
      {"1,5", {}},    {"--1", {}},          {"+-1", {}},       {"1e", {}},        {"0x", {}},
      {"abc", {}},    {"１", {}},           {"1.0f", {}},
  };
  // Values out of range are taken, not refused: 1e999 becomes infinity and 1e-999 becomes 0.
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::ToDouble(QString::fromUtf8(c.text)), c.value) << c.text;
  }
  // NaN equals nothing, itself included, so it cannot be a table row.
  const auto nan = NumberText::ToDouble(u"nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(NumberText, ParsesWholeInt32Only) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1.0", {}},
      {"0x10", {}},
      {"٣", {}},
  };
  // 2147483648 is one past the largest int32 and must be refused, not wrapped to a negative
  // number.
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::ToInt32(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

}  // namespace
