/*
 * Compares arguments by content and adds up their memory; both recurse into arrays, one call level
 * per nesting level.
 */
#include "OSCArgument.h"

#include <cstring>

bool OSCArgument::operator==(const OSCArgument& other) const {
  if (tag_ != other.tag_ || value_.index() != other.value_.index()) return false;
  // Compared through the pointers, so arrays built separately are equal when their elements are;
  // the pointer must not be null.
  if (const auto* a = std::get_if<std::shared_ptr<const Elements>>(&value_)) {
    const auto& b = std::get<std::shared_ptr<const Elements>>(other.value_);
    return **a == *b;
  }
  // Bit patterns, so that a NaN argument equals its copy.
  if (const auto* f = std::get_if<float>(&value_)) {
    return std::memcmp(f, &std::get<float>(other.value_), sizeof(float)) == 0;
  }
  // By bits, 0.0 and -0.0 differ.
  if (const auto* d = std::get_if<double>(&value_)) {
    return std::memcmp(d, &std::get<double>(other.value_), sizeof(double)) == 0;
  }
  return value_ == other.value_;
}

std::size_t OSCArgument::HeldBytes() const {
  std::size_t bytes = sizeof(OSCArgument);
  if (const auto* s = std::get_if<QString>(&value_)) {
    bytes += static_cast<std::size_t>(s->size()) * sizeof(QChar);
  } else if (const auto* b = std::get_if<QByteArray>(&value_)) {
    bytes += static_cast<std::size_t>(b->size());
  } else if (const auto* elements = std::get_if<std::shared_ptr<const Elements>>(&value_)) {
    // Each element counts its own object too: an array of two Int32 gives three times
    // sizeof(OSCArgument).
    for (const OSCArgument& element : **elements)
      bytes += element.HeldBytes();
  }
  return bytes;
}
