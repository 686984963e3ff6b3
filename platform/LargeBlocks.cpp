#include "LargeBlocks.h"

#include <malloc.h>

void KeepLargeBlocksMapped() {
  // Few blocks are this large (a preset file, its decoded text, the reader's buffers), so the
  // system calls cost nothing a user meets. Setting it also ends glibc's moving threshold.
  constexpr int kMappedFrom = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
}
