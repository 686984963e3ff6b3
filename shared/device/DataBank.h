#pragma once
// One flash data bank being read from the surface, one cell per byte.

#include "Clock.h"
#include "DataBankElement.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class DataBank {
 public:
  // size < 0 is treated as 0.
  DataBank(std::uint8_t id, int size, bool isPresetNotRawData);

  std::vector<DataBankElement> Data;
  std::uint8_t ID;
  int Size;
  bool ReadingInProgress = false;
  // When the last chunk request went out, on the steady clock: it measures an interval.
  SteadyPoint LastExecutedRead;
  int LastElementRead = -1;
  bool ReadingFailed = false;
  bool IsPresetNotRawData;

  // The bank's bytes, zero where a cell has not arrived.
  QByteArray RawData() const;
  // Index of the first cell that has not arrived, or -1.
  int FirstUnreadIndex() const;
};
