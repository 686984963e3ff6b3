#pragma once
// Small numeric and bit helpers for 7-bit MIDI values, flash bytes and value ranges.

#include <cstdint>

class Funcs {
 public:
  Funcs() = delete;

  // Bits outside 0..7 (including negative ones) are never set and never changed.
  static bool IsBitSet(std::uint8_t v, int bit);
  static std::uint8_t SetBit(std::uint8_t v, int bit, bool on);
  static std::uint8_t LowNibble(std::uint8_t v) { return v & 0x0F; }
  static std::uint8_t HighNibble(std::uint8_t v) { return v >> 4; }
  // A relative encoder step: below 64 passes unchanged, 65..127 give -1..-63.
  static int RelativeValue(int v) { return v < 64 ? v : 64 - v; }
  static int Clamp7Bit(int v);
  static int Clamp(int v, int lo, int hi);
  static double Clamp(double v, double lo, double hi);
  static bool IsInRange(int v, int lo, int hi) { return lo <= v && v <= hi; }
  static std::uint8_t InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi,
                                       std::uint8_t fallback);
  static int InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi, int fallback);
  static double InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi, double fallback);
  static int InRangeOrDefault(int v, int lo, int hi, int fallback);
  static double Lerp(double t, double from, double to);
};
