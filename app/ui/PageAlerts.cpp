/*
 * Holds the installed alerts object without owning it, and builds the desktop one on first use.
 */
#include "PageAlerts.h"

#include "WidgetsPageAlerts.h"

namespace {

PageAlerts* current = nullptr;

}  // namespace

PageAlerts& PageAlerts::Current() {
  static WidgetsPageAlerts desktop;
  return current != nullptr ? *current : desktop;
}

void PageAlerts::SetCurrent(PageAlerts* alerts) { current = alerts; }
