#include "HidReportWriter.h"

#include "PrintLine.h"

HidReportWriter::HidReportWriter(WriteFunction write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

HidReportWriter::~HidReportWriter() {
  Stop();
  thread_.join();
}

void HidReportWriter::SetSource(HidReportSource* source) {
  std::lock_guard lock(mutex_);
  source_ = source;
}

void HidReportWriter::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  changed_.notify_all();
}

void HidReportWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

bool HidReportWriter::WaitUntilWritten(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return stop_ || (!woken_ && !draining_); });
}

void HidReportWriter::Run() {
  std::unique_lock lock(mutex_);
  HidReport report;
  while (true) {
    changed_.wait(lock, [&] { return stop_ || (woken_ && source_ != nullptr); });
    if (stop_) return;
    woken_ = false;
    draining_ = true;
    // Taken under the lock, so Stop() returning means the source is never called again. A
    // report queued after the last one taken wakes this thread again.
    bool more = true;
    while (more && !stop_ && source_->TakeReport(report, more)) {
      lock.unlock();
      if (!write_(report.View())) PrintLine("HID write failed; report dropped");
      lock.lock();
    }
    draining_ = false;
    changed_.notify_all();
  }
}
