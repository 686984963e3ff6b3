#pragma once
// Runs a function later on the main (GUI) thread. Functions submitted from one thread run in
// submission order; the caller returns at once, also when it is the main thread itself. The
// queue runs in batches, each a turn of the event loop, so a flood of posts never starves
// timers, input or painting.

#include <functional>

void PostToMain(std::function<void()> fn);
