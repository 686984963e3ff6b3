#pragma once
// Writes output reports on a thread of its own, one at a time, so that a surface that takes its
// reports slowly (each write can wait for the bus up to the kernel's transfer time-out) holds up
// none of the threads that send: not the window, not the HID thread's reading, not the OSC
// receiver. It keeps no reports itself: when woken it takes them one by one from its source,
// each only once the previous one is written, so the source can still replace or drop what
// waits. Safe from any thread.

#include "HidReport.h"
#include "HidReportSource.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class HidReportWriter {
 public:
  // write runs on the writer's thread; false means the report was not written.
  using WriteFunction = std::function<bool(const QByteArray&)>;

  explicit HidReportWriter(WriteFunction write);
  // Stops and waits for the thread; a write in progress must be able to end (the transport
  // stopped first, where a write can block).
  ~HidReportWriter();
  HidReportWriter(const HidReportWriter&) = delete;
  HidReportWriter& operator=(const HidReportWriter&) = delete;

  // Where reports come from; until set, nothing is written.
  void SetSource(HidReportSource* source);
  // The source has reports; returns at once.
  void Wake();
  // Takes nothing from the source after this returns; a write in progress goes on.
  void Stop();
  // Waits until the source had nothing more to give and the last report is written, or timeout
  // has passed; true when done.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

 private:
  void Run();

  const WriteFunction write_;
  std::mutex mutex_;  // held while taking from the source, never while writing
  std::condition_variable changed_;
  HidReportSource* source_ = nullptr;
  bool woken_ = false;
  bool draining_ = false;
  bool stop_ = false;
  std::thread thread_;
};
