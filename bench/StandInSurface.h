#pragma once
// The far end of a hidraw node for the headline benchmark. A SOCK_SEQPACKET socketpair keeps
// report boundaries as hidraw does: the program under test reads 64-byte input reports from
// HostFd() and writes its output reports (report id byte first) into it, and the benchmark
// injects reports and reads what was written at the other end. Every program of a comparison
// gets one, so each pays the same system calls.

#include <cstddef>
#include <cstdint>

class StandInSurface {
 public:
  // hidraw hands out whole 64-byte input reports.
  static constexpr std::size_t kInputReportSize = 64;
  // A report id byte and at most 65 bytes of report.
  static constexpr std::size_t kMaxOutputSize = 66;

  StandInSurface();
  ~StandInSurface();
  StandInSurface(const StandInSurface&) = delete;
  StandInSurface& operator=(const StandInSurface&) = delete;

  // The program's end. It stays open as long as this object.
  int HostFd() const { return host_; }

  // One input report, zero-padded to 64 bytes.
  bool Inject(const std::uint8_t* report, std::size_t size) const;

  // The next output report the program wrote, waiting at most timeoutMs. Its size, or -1 when
  // none came in time.
  int ReadOutput(std::uint8_t (&report)[kMaxOutputSize], int timeoutMs) const;

 private:
  int host_ = -1;
  int surface_ = -1;
};
