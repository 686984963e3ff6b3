#pragma once
// Which control of the surface an output report sets, as a key: while a report waits to be
// written, a newer one with the same key may take its place, and the surface still ends up
// showing the newest value. A frame that sets a group whole (a unit's eight track numbers)
// counts as one control. 0 for a report that is not one control's value (a command, a request,
// a bank transfer, a raw frame): such a report is never replaced.

#include "HidReport.h"

#include <cstdint>

std::uint64_t ReportControlKey(const HidReport& report);
