#pragma once

// Makes every block of 4 MiB or more its own mapping, given back to the system when freed.
// glibc otherwise raises that threshold to the largest block freed so far: after one 16 MiB
// preset file is read, the next files' growing buffers come from the heap, are copied at every
// growth and stay there, and a start of twenty such files holds far more than one file's read.
// Smaller blocks stay as quick to take again as without it: the heap keeps up to twice that
// much free at its top. Call once at the start of main, before any thread runs.
void KeepLargeBlocksMapped();

// Gives back to the system what the heap holds free, wherever in the heap it lies: after a read
// that freed much more than it kept, such as the presets' at start-up. It walks every free
// block, so it belongs after such a read, never on a path taken per edit or per event.
void ReturnFreedMemory();
