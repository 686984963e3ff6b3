#pragma once
// How LinuxHidTransport finds its device: the matching nodes present now, hot-plug changes
// behind a file descriptor the transport polls, and opening a node. udev in the application;
// tests hand out socketpairs instead, since no hidraw node can exist there.
//
// Every method is called on the HID thread only.

#include "HidTransport.h"

#include <string>
#include <vector>

class HidDiscovery {
 public:
  struct Device {
    std::string node;  // e.g. "/dev/hidraw3"; removals name it
    HidIdentity identity;
  };

  struct Change {
    enum class Kind { kNone, kAdded, kRemoved };
    Kind kind = Kind::kNone;
    // kAdded: the device that appeared; kRemoved: only node is set.
    Device device;
  };

  virtual ~HidDiscovery() = default;

  // Starts watching for devices with these USB ids. Watching begins before the first
  // Present() so that nothing plugged in between the two is missed.
  virtual void Start(int vendorId, int productId) = 0;
  // Stops watching and releases everything Start() acquired.
  virtual void Finish() = 0;

  // Readable when HandleMonitorEvent() has a change to give; -1 when there is no hot-plug.
  virtual int MonitorFd() const = 0;
  // Consumes one pending hot-plug notification. Additions are reported only for devices
  // with the ids given to Start(); removals for any node, since a removed node's USB
  // attributes can no longer be read.
  virtual Change HandleMonitorEvent() = 0;

  // The devices with the ids given to Start() that are present now.
  virtual std::vector<Device> Present() = 0;

  // Opens a node for reading and writing. Returns the descriptor, which the caller then
  // owns, or -1 with errno set.
  virtual int Open(const std::string& node) = 0;
};
