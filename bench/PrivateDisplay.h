#pragma once
// A private Xvfb for a benchmark's whole run, or the server named by the caller, watched for the
// top-level windows its clients map.

#include <xcb/xcb.h>

#include <sys/types.h>
#include <chrono>
#include <memory>
#include <string>

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  ~PrivateDisplay();

  // The server named existing when there is one (a second pass runs on it), else a new Xvfb;
  // none when neither can be had.
  static std::unique_ptr<PrivateDisplay> Open(const char* existing);
  const std::string& Name() const { return name_; }

  // Waits for a top-level window of a client to be mapped; false after the deadline.
  bool WaitForMappedWindow(std::chrono::steady_clock::time_point deadline);
  void DropEvents();

 private:
  bool Start(const char* existing);
  bool Connect();

  pid_t pid_ = -1;
  std::string name_;
  xcb_connection_t* connection_ = nullptr;
};
