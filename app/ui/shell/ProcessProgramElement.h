#pragma once
// One entry of the workstation list: a program name, or part of one, and the surface preset it
// selects. Shared by reference: the options window edits entries in place.

#include <QString>

#include <memory>
#include <vector>

class ProcessProgramElement {
 public:
  // 0-based surface preset; -1 while none was chosen.
  int PresetID = -1;
  // An entry with an empty name takes no part in the scan.
  QString ProcessName;
};

using ProcessProgramElementPtr = std::shared_ptr<ProcessProgramElement>;
using ProcessProgramList = std::vector<ProcessProgramElementPtr>;
