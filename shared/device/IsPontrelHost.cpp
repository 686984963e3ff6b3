/*
 * Keeps one process-wide flag, false until set; its relaxed ordering publishes no other data.
 */
#include "IsPontrelHost.h"

#include <atomic>

namespace {
std::atomic<bool> isPontrelHost{false};
}

bool IsPontrelHost() { return isPontrelHost.load(std::memory_order_relaxed); }
void SetIsPontrelHost(bool value) { isPontrelHost.store(value, std::memory_order_relaxed); }
