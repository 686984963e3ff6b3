#pragma once
// Writes output reports on a thread of its own, one at a time and in the order they were handed
// over, so that a surface that takes its reports slowly (each write can wait for the bus up to
// the kernel's transfer time-out) holds up none of the threads that send: not the window, not
// the HID thread's reading, not the OSC receiver. The send queue in front decides the order;
// this keeps it. Safe from any thread.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class HidReportWriter {
 public:
  // write runs on the writer's thread; false means the report was not written.
  using WriteFunction = std::function<bool(const QByteArray&)>;

  explicit HidReportWriter(WriteFunction write);
  // Ends the thread at once; reports still queued are dropped.
  ~HidReportWriter();
  HidReportWriter(const HidReportWriter&) = delete;
  HidReportWriter& operator=(const HidReportWriter&) = delete;

  // Queues one report behind those queued before; returns at once.
  void Queue(QByteArray report);
  // Drops every report not yet being written; one being written goes on.
  void Discard();
  // Waits until every queued report has been written, or timeout has passed; true when none is
  // left.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

 private:
  void Run();

  const WriteFunction write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QByteArray> queue_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;
};
