#pragma once
// Where a connection that writes on a thread of its own takes its output reports from: the
// owner's send queue, which stays the only place reports wait, so a report is chosen only when
// the surface is ready for it.

#include "HidReport.h"

class HidReportSource {
 public:
  virtual ~HidReportSource() = default;
  // The writer's thread: removes the next report to write into report; false when none waits.
  // more tells whether another waited behind it, so the writer need not ask again to find out.
  virtual bool TakeReport(HidReport& report, bool& more) = 0;
  // Drops every report handed to the connection and not yet being written. Reports the owner
  // still holds for a surface that is not attached stay with it.
  virtual void DiscardReports() = 0;
};
