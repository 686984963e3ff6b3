#pragma once
// The one option of the programs that measure for a while: "--seconds=S" (S > 0). Google
// Benchmark's own flags are accepted and ignored, so one runner starts every program the same
// way.

#include <charconv>
#include <cstdio>
#include <string_view>

inline bool ParseSecondsOption(int argc, char** argv, const char* usage, double& seconds) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    if (!arg.starts_with("--seconds=") ||
        std::from_chars(arg.data() + 10, arg.data() + arg.size(), seconds).ec != std::errc() ||
        !(seconds > 0)) {
      std::fprintf(stderr, "usage: %s\n", usage);
      return false;
    }
  }
  return true;
}
