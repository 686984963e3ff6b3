#pragma once
// A HidDiscovery that shows one device, present from the start and never unplugged, whose node
// opens as a copy of a given descriptor: LinuxHidTransport then runs its real poll() loop on a
// socketpair, as it runs on /dev/hidrawN in the application.

#include "HidDiscovery.h"
#include "HidTransport.h"
#include "LinuxHidTransport.h"

#include <fcntl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class SocketHidDiscovery final : public HidDiscovery {
 public:
  // fd stays the caller's; every Open() hands out a copy.
  SocketHidDiscovery(int fd, HidIdentity identity) : fd_(fd), identity_(std::move(identity)) {}

  // Makes the HID connections created from now on read and write fd through LinuxHidTransport.
  static void InstallTransport(int fd, const HidIdentity& identity) {
    SetHidTransportFactory([fd, identity] {
      return std::make_unique<LinuxHidTransport>(
          std::make_unique<SocketHidDiscovery>(fd, identity));
    });
  }

  void Start(int, int) override {}
  void Finish() override {}
  int MonitorFd() const override { return -1; }
  Change HandleMonitorEvent() override { return {}; }
  std::vector<Device> Present() override { return {{"stand-in", identity_}}; }
  int Open(const std::string&) override { return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

 private:
  const int fd_;
  const HidIdentity identity_;
};
