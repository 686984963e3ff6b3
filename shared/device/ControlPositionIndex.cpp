#include "ControlPositionIndex.h"

#include <algorithm>

namespace {
constexpr std::size_t kMinSlots = 16;
}  // namespace

std::size_t ControlPositionIndex::Home(std::uint64_t key) const {
  // Fibonacci hashing: the high bits of the product mix every byte of the key, whose fields sit
  // in separate bytes.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
}

std::uint64_t& ControlPositionIndex::Emplace(std::uint64_t key, std::uint64_t position,
                                             bool& added) {
  // Half full at most, so a probe rarely passes more than a slot or two.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].generation == generation_) {
    if (slots_[i].key == key) {
      added = false;
      return slots_[i].position;
    }
    i = (i + 1) & mask;
  }
  slots_[i] = Slot{key, position, generation_};
  ++used_;
  added = true;
  return slots_[i].position;
}

void ControlPositionIndex::Clear() {
  used_ = 0;
  if (++generation_ != 0) return;
  // Wrapped after four billion clears: a slot still marked 0 from long ago must not count.
  for (Slot& s : slots_)
    s.generation = 0;
  generation_ = 1;
}

void ControlPositionIndex::Grow() {
  std::vector<Slot> previous(std::max(kMinSlots, slots_.size() * 2));
  previous.swap(slots_);
  shift_ = 64;
  for (std::size_t n = slots_.size(); n > 1; n >>= 1)
    --shift_;
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t live = generation_;
  generation_ = 1;
  used_ = 0;
  for (const Slot& s : previous) {
    if (s.generation != live) continue;
    std::size_t i = Home(s.key);
    while (slots_[i].generation == generation_)
      i = (i + 1) & mask;
    slots_[i] = Slot{s.key, s.position, generation_};
    ++used_;
  }
}
