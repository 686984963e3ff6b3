/*
 * Moves reports from Queue to a writer thread through two vectors that swap roles, so the mutex is
 * never held during a write.
 */
#include "BareReportWriter.h"

#include <unistd.h>

#include <algorithm>

BareReportWriter::BareReportWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}

BareReportWriter::~BareReportWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the writer cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

void BareReportWriter::Queue(const std::uint8_t* report, std::size_t size) {
  Report entry{std::min(size, StandInSurface::kMaxOutputSize), {}};
  std::copy_n(report, entry.size, entry.bytes.begin());
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(entry);
  }
  queued_.notify_one();
}

void BareReportWriter::Run() {
  std::vector<Report> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    batch.swap(queue_);
    lock.unlock();
    for (const Report& report : batch) {
      [[maybe_unused]] const ssize_t written = ::write(fd_, report.bytes.data(), report.size);
    }
    // Without this the next swap would put written reports back into the queue.
    batch.clear();
    lock.lock();
  }
}
