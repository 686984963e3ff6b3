#pragma once
// Median and 99th percentile of a set of round trips, printed side by side with a bare
// baseline measured in the same run, as the ratio ours / bare; and the round-trip loop and
// option of the latency programs.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <thread>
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

  // Runs warmUp + count round trips one at a time: send() starts one, and the round trip ends
  // when `arrived` moves on, at the time `arrivedAt` holds. False when one does not arrive
  // within two seconds or send() fails.
  bool MeasureRoundTrips(int warmUp, int count, const std::function<bool()>& send,
                         const std::atomic<int>& arrived,
                         const std::atomic<std::int64_t>& arrivedAt) {
    for (int i = 0; i < warmUp + count; ++i) {
      const int before = arrived.load();
      const std::int64_t start = NowNs();
      if (!send()) return false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (arrived.load(std::memory_order_acquire) == before) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
      }
      if (i >= warmUp) Add(arrivedAt.load(std::memory_order_acquire) - start);
    }
    return true;
  }

  // Reads "--count=N" (N > 0) into count; Google Benchmark's own flags are accepted and
  // ignored, so one runner starts every program the same way. False, with a usage line, on
  // anything else.
  static bool ParseCount(int argc, char** argv, const char* program, int& count) {
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg(argv[i]);
      if (arg.starts_with("--benchmark_")) continue;
      if (!arg.starts_with("--count=") ||
          std::from_chars(arg.data() + 8, arg.data() + arg.size(), count).ec != std::errc() ||
          count < 1) {
        std::fprintf(stderr, "usage: %s [--count=N]\n", program);
        return false;
      }
    }
    return true;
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
