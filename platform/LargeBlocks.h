#pragma once

// Makes every block of a mebibyte or more its own mapping, given back to the system when freed.
// glibc otherwise raises that threshold to the largest block freed so far: after one 16 MiB
// preset file is read, the next files' growing buffers come from the heap, are copied at every
// growth and stay there, and a start of twenty such files holds far more than one file's read.
// Call once at the start of main, before any thread runs.
void KeepLargeBlocksMapped();
