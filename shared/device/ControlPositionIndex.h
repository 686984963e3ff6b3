#pragma once
// Where each control's value waits in the send queue, by its control key (ReportControlKey). A
// small open-addressed table: a value costs one hashed probe, emptying it costs nothing however
// many controls it held (a command empties it, thousands of values a second fill it), and it
// allocates only while it grows to the controls in use.

#include <cstddef>
#include <cstdint>
#include <vector>

class ControlPositionIndex {
 public:
  // The position stored for key; when there is none, stores position and sets added.
  std::uint64_t& Emplace(std::uint64_t key, std::uint64_t position, bool& added);
  void Clear();

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint64_t position = 0;
    // A slot is in use only while it carries the table's generation: Clear() moves that on.
    std::uint32_t generation = 0;
  };
  std::size_t Home(std::uint64_t key) const;
  void Grow();

  std::vector<Slot> slots_;
  std::uint32_t generation_ = 1;
  std::size_t used_ = 0;
  int shift_ = 64;
};
