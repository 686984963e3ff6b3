#pragma once
// Median and 99th percentile of a set of round trips, printed side by side with a bare
// baseline measured in the same run, as the ratio ours / bare.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

class LatencyFigures {
 public:
  void Add(std::int64_t ns) { samples_.push_back(ns); }
  std::size_t Count() const { return samples_.size(); }

  // In microseconds; 0 for no samples.
  double Percentile(double p) const {
    if (samples_.empty()) return 0;
    std::vector<std::int64_t> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
    return static_cast<double>(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]) /
           1000.0;
  }

  static std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // Prints "  label  median .. us  p99 .. us" for ours and bare, then the ratios.
  static void PrintComparison(const char* ours, const LatencyFigures& a, const char* bare,
                              const LatencyFigures& b) {
    std::printf("  %-34s median %8.1f us   p99 %8.1f us   (%zu samples)\n", ours, a.Percentile(0.5),
                a.Percentile(0.99), a.Count());
    std::printf("  %-34s median %8.1f us   p99 %8.1f us   (%zu samples)\n", bare, b.Percentile(0.5),
                b.Percentile(0.99), b.Count());
    if (b.Count() > 0 && a.Count() > 0) {
      std::printf("  ratio ours / bare                  median %8.2f      p99 %8.2f\n",
                  a.Percentile(0.5) / b.Percentile(0.5), a.Percentile(0.99) / b.Percentile(0.99));
    }
    std::fflush(stdout);
  }

 private:
  std::vector<std::int64_t> samples_;
};
