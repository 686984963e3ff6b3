#pragma once
// Marks a hand-off between threads that goes through a lock ThreadSanitizer cannot see (Qt is
// not built with it; its event queue's lock is its own). The sending thread releases the
// object after its last write, the receiving thread acquires it before it (or Qt on its behalf)
// touches it. Without ThreadSanitizer both are nothing.

#if defined(__SANITIZE_THREAD__)
#define PONTREL_TSAN_ACTIVE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PONTREL_TSAN_ACTIVE 1
#endif
#endif

#ifdef PONTREL_TSAN_ACTIVE
#include <sanitizer/tsan_interface.h>

inline void TsanRelease(void* object) { __tsan_release(object); }
inline void TsanAcquire(void* object) { __tsan_acquire(object); }
#else
inline void TsanRelease(void*) {}
inline void TsanAcquire(void*) {}
#endif
