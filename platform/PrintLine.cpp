#include "PrintLine.h"

#include <cstdarg>
#include <cstdio>

void PrintLine(const char* format, ...) {
  // One call writes the whole line, so lines of two threads never interleave.
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  std::size_t length = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (length > sizeof line - 2) length = sizeof line - 2;
  line[length] = '\n';
  std::fwrite(line, 1, length + 1, stdout);
  std::fflush(stdout);
}
