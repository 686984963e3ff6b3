#include "HidReportWriter.h"

#include "PrintLine.h"

HidReportWriter::HidReportWriter(WriteFunction write)
    : write_(std::move(write)), thread_([this] { Run(); }) {}

HidReportWriter::~HidReportWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void HidReportWriter::Queue(QByteArray report) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(report));
  }
  changed_.notify_all();
}

void HidReportWriter::Discard() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

bool HidReportWriter::WaitUntilWritten(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return queue_.empty() && !writing_; });
}

void HidReportWriter::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const QByteArray report = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    lock.unlock();
    if (!write_(report)) PrintLine("HID write failed; report dropped");
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}
