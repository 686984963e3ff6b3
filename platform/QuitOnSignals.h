#pragma once
// Ends the application's event loop in order when the process gets SIGTERM, SIGINT or SIGHUP (the
// desktop's logout, Ctrl+C, a closed terminal), so that what the application does when it quits
// still runs. One at a time; the previous handlers come back when it goes. Main thread only.

#include <memory>

class QSocketNotifier;

class QuitOnSignals {
 public:
  QuitOnSignals();
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};
