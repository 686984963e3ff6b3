#pragma once
// One byte of a flash data bank being read, with its request bookkeeping.

#include <cstdint>

struct DataBankElement {
  std::uint8_t Data = 0;
  int Index = -1;
  // Chunk requests made for this cell, less one.
  int RetryCount = 0;
  bool Read = false;
};
