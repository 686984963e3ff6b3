#include "LargeBlocks.h"

#include <malloc.h>

void KeepLargeBlocksMapped() {
  // Few blocks are this large (a preset file, its decoded text, the reader's buffers), so the
  // system calls cost nothing a user meets. Setting it also ends glibc's moving thresholds. Past
  // what a save of the fullest preset takes at once (its bytes are encoded into a block of three
  // times their size, 3.4 MiB), so saves take their blocks from the heap as they did under the
  // moving threshold: at a mebibyte each faulted 860 pages in again and took a quarter longer.
  constexpr int kMappedFrom = 4 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  // Frozen otherwise at its default of 128 KiB, where each free of a block between that and
  // kMappedFrom gives the heap's top back and the next take faults every page in again (a
  // 256 KiB buffer: 0.7 us became 110 us). glibc's own moving rule keeps twice the mapping
  // threshold, and the start gives back the rest (ReturnFreedMemory).
  mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
}

void ReturnFreedMemory() { malloc_trim(0); }
