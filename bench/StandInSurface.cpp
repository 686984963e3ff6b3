/*
 * Joins two sockets so that a report written at one end is read whole at the other, in both
 * directions.
 */
#include "StandInSurface.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

StandInSurface::StandInSurface() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    std::perror("StandInSurface: socketpair");
    std::abort();
  }
  host_ = pair[0];
  surface_ = pair[1];
}

StandInSurface::~StandInSurface() {
  ::close(host_);
  ::close(surface_);
}

bool StandInSurface::Inject(const std::uint8_t* report, std::size_t size) const {
  std::uint8_t padded[kInputReportSize] = {};
  // A 5-byte report gets 59 zero bytes after it; anything beyond 64 bytes is cut off.
  std::copy_n(report, std::min(size, kInputReportSize), padded);
  return ::write(surface_, padded, sizeof padded) == static_cast<ssize_t>(sizeof padded);
}

int StandInSurface::ReadOutput(std::uint8_t (&report)[kMaxOutputSize], int timeoutMs) const {
  pollfd p{surface_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) != 1) return -1;
  // One call takes exactly one report, however many are waiting.
  const ssize_t n = ::recv(surface_, report, sizeof report, MSG_DONTWAIT);
  return n > 0 ? static_cast<int>(n) : -1;
}
