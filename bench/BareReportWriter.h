#pragma once
// The output thread of the bare same-shape program, as a developer would write it who must keep
// a blocking hidraw write() off the main thread: the main thread appends a report under a mutex
// and signals a condition variable; the writer takes everything queued when it wakes and writes
// it one write() per report, in order. Reports are fixed-size records, so queuing allocates
// nothing once the vectors have grown.

#include "StandInSurface.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class BareReportWriter {
 public:
  // fd stays the caller's and must outlive this.
  explicit BareReportWriter(int fd);
  // Ends the thread; what is still queued is dropped.
  ~BareReportWriter();
  BareReportWriter(const BareReportWriter&) = delete;
  BareReportWriter& operator=(const BareReportWriter&) = delete;

  // Queues size bytes (report id first, at most StandInSurface::kMaxOutputSize); returns at once.
  void Queue(const std::uint8_t* report, std::size_t size);

 private:
  struct Report {
    std::size_t size;
    std::array<std::uint8_t, StandInSurface::kMaxOutputSize> bytes;
  };

  void Run();

  const int fd_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::vector<Report> queue_;
  bool stop_ = false;
  std::thread thread_;
};
