#include "IsPontrelActive.h"

#include <atomic>

namespace {
// Read by received-value handling off the main thread as well.
std::atomic<bool> isPontrelActive{false};
}  // namespace

bool IsPontrelActive() { return isPontrelActive.load(std::memory_order_relaxed); }
void SetIsPontrelActive(bool value) { isPontrelActive.store(value, std::memory_order_relaxed); }
