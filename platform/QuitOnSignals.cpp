/*
 * Turns termination signals into an ordinary exit of the event loop. The constructor makes a
 * socket pair, then installs a handler that writes a byte to one end. The notifier on the other
 * end wakes in the event loop, drains the bytes and asks for exit code 0.
 */
#include "QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
// The handler only writes a byte: nothing else is safe inside a signal handler.
int pipeEnds[2] = {-1, -1};
struct sigaction previous[kSignals.size()];

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
    char buffer[16];
    // The socket does not block, so the read that finds it empty fails and ends the loop.
    while (::read(pipeEnds[1], buffer, sizeof buffer) > 0) {
    }
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &action, &previous[i]);
}

QuitOnSignals::~QuitOnSignals() {
  if (notifier_ == nullptr) return;
  // Handlers go back before the descriptors close, so no late signal writes to a closed or reused
  // number.
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &previous[i], nullptr);
  notifier_.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}
