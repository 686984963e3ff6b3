#pragma once
// A HidTransport for benchmarks: Run() only parks the HID thread, reports are delivered on the
// caller's thread (as the HID thread would deliver them after a read), and writes are counted
// and dropped, so what is measured is our code and not a kernel call or a thread hand-off.

#include "HidTransport.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class InlineTransport {
 public:
  InlineTransport();
  // Restores the default transport factory.
  ~InlineTransport();
  InlineTransport(const InlineTransport&) = delete;
  InlineTransport& operator=(const InlineTransport&) = delete;

  // The next HID connection created uses this transport; create one connection per instance.
  void Install();
  // Bounded wait until the HID thread has entered Run().
  bool WaitUntilRunning();

  // Hands one input report to the connection on the calling thread. Call only while Run()
  // is parked, i.e. after WaitUntilRunning() and before the connection stops.
  void Deliver(const std::uint8_t* data, std::size_t size);

  std::uint64_t Writes() const;
  std::uint64_t BytesWritten() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
