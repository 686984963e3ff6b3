#pragma once
// The Linux HID backend: one hidraw node at a time, found and watched through a HidDiscovery
// (udev by default). The HID thread sleeps in poll() on the hot-plug monitor, the open node
// and a wake-up eventfd, so an idle surface costs nothing.
//
// Stop() ends Run() without reporting a removal: shutting down is not an unplug. A node that
// fails (a read error, end of file, a failed poll) ends as a removal, with one line saying why.

#include "HidDiscovery.h"
#include "HidTransport.h"

#include <poll.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

class LinuxHidTransport final : public HidTransport {
 public:
  // hidraw hands out one report per read(); 64 bytes of interrupt payload plus a report id
  // byte for devices that number their reports.
  static constexpr std::size_t kMaxReportSize = 65;

  LinuxHidTransport();
  explicit LinuxHidTransport(std::unique_ptr<HidDiscovery> discovery);
  // Run() must have returned; the owner stops and joins the HID thread first.
  ~LinuxHidTransport() override;
  LinuxHidTransport(const LinuxHidTransport&) = delete;
  LinuxHidTransport& operator=(const LinuxHidTransport&) = delete;

  void Run(int vendorId, int productId, HidTransportEvents& events) override;
  void Stop() override;
  bool Write(const std::uint8_t* data, std::size_t size) override;

  // --- Test hooks.
  using PollFunction = int (*)(pollfd*, nfds_t, int);
  // Replaces poll() for this transport, so a test can make it fail. Call before Run().
  void SetPollFunctionForTesting(PollFunction poll) { poll_ = poll; }

 private:
  // Opens the first device that opens, passing over the node skipNode.
  void OpenFirstOf(const std::vector<HidDiscovery::Device>& devices, const std::string& skipNode,
                   HidTransportEvents& events);
  bool TryOpen(const HidDiscovery::Device& device, HidTransportEvents& events);
  void ServiceDevice(short revents, HidTransportEvents& events);
  void HandleChange(const HidDiscovery::Change& change, HidTransportEvents& events);
  // Closes the node and reports the removal, then opens a waiting surface unless stopping.
  void Remove(HidTransportEvents& events);
  void CloseDevice();

  PollFunction poll_ = &::poll;

  std::unique_ptr<HidDiscovery> discovery_;
  int wakeFd_ = -1;
  std::atomic<bool> stopRequested_{false};

  // Writers share it, the HID thread takes it alone to open or close, so a write never lands
  // on a descriptor number that was closed and reused.
  std::shared_mutex fdMutex_;
  int fd_ = -1;  // changed only by the HID thread, under fdMutex_

  // HID thread only.
  std::string node_;
  HidIdentity identity_;
};
