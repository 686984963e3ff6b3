#pragma once
// A flag of the main thread whose changes are announced: setting it to another value queues one
// post of an event on the main thread, so its observers never run inside the setter and see the
// flag as it is when they run. Setting it to the value it holds posts nothing.

#include <QString>

// Main thread only: the flag is written and read there, so it needs no atomic.
void SetFlagAndPostChange(bool& flag, bool value, const QString& event);
