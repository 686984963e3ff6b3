#pragma once
// The program's one-line diagnostics: printf-style, one line on standard output, flushed at
// once so that it stands in order with the lines of other threads and survives a crash.

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void PrintLine(const char* format, ...);
