#pragma once
// Runs a function later on the main (GUI) thread. Functions submitted from one thread run in
// submission order; the caller returns at once, also when it is the main thread itself. The
// queue runs in batches, each a turn of the event loop, so a flood of posts never starves
// timers, input or painting.

#include "NotificationCenter.h"

#include <functional>
#include <memory>

void PostToMain(std::function<void()> fn);
// The same for an observer's call with a notification that owns its payload (Notification::Kept):
// queued as it is, without a function wrapped around it for every post.
void PostToMain(std::shared_ptr<const NotificationCenter::Observer> observer,
                Notification notification);
