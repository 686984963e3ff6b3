/*
 * Stateless bit and range helpers whose limits are inclusive at both ends.
 */
#include "Funcs.h"

bool Funcs::IsBitSet(std::uint8_t v, int bit) {
  if (bit < 0 || bit > 7) return false;
  return ((v >> bit) & 1) != 0;
}

std::uint8_t Funcs::SetBit(std::uint8_t v, int bit, bool on) {
  if (bit < 0 || bit > 7) return v;
  const auto mask = static_cast<std::uint8_t>(1u << bit);
  return on ? static_cast<std::uint8_t>(v | mask) : static_cast<std::uint8_t>(v & ~mask);
}

int Funcs::Clamp7Bit(int v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }

// The upper limit is tested first, so it wins when the limits are crossed: Clamp(5, 10, 0) gives
// 0, while the double overload gives 10.
int Funcs::Clamp(int v, int lo, int hi) {
  if (v > hi) return hi;
  if (v > lo) return v;
  return lo;
}

double Funcs::Clamp(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

std::uint8_t Funcs::InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi,
                                     std::uint8_t fallback) {
  return (lo <= v && v <= hi) ? v : fallback;
}

// An int fallback may lie outside the byte range, such as -1, so a caller can tell it from every
// valid value.
int Funcs::InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi, int fallback) {
  return (lo <= v && v <= hi) ? v : fallback;
}

double Funcs::InRangeOrDefault(std::uint8_t v, std::uint8_t lo, std::uint8_t hi, double fallback) {
  return (lo <= v && v <= hi) ? v : fallback;
}

int Funcs::InRangeOrDefault(int v, int lo, int hi, int fallback) {
  return (lo <= v && v <= hi) ? v : fallback;
}

// Needs from <= to, since the result is held between them: Lerp(1.5, 0, 10) computes 15 and
// returns 10.
double Funcs::Lerp(double t, double from, double to) {
  const double r = from + (to - from) * t;
  if (r >= to) return to;
  if (r <= from) return from;
  return r;
}
