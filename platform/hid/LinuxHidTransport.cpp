#include "LinuxHidTransport.h"

#include "UdevHidDiscovery.h"

#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Devices without numbered reports still take a report id byte in front of every write.
constexpr std::uint8_t kReportId = 0;

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}
}  // namespace

LinuxHidTransport::LinuxHidTransport() : LinuxHidTransport(std::make_unique<UdevHidDiscovery>()) {}

LinuxHidTransport::LinuxHidTransport(std::unique_ptr<HidDiscovery> discovery)
    : discovery_(std::move(discovery)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeFd_ < 0) qWarning("HID: eventfd failed: %s", std::strerror(errno));
}

LinuxHidTransport::~LinuxHidTransport() {
  CloseDevice();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void LinuxHidTransport::Stop() {
  stopRequested_.store(true);
  // The counter stays non-zero, so a Run() that has not reached poll() yet wakes at once too.
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

bool LinuxHidTransport::Write(const std::uint8_t* data, std::size_t size) {
  // One write() per report: hidraw takes each write as a whole report, and writev() would be
  // split into several. A report of the usual size is put together on the stack.
  std::array<std::uint8_t, kMaxReportSize + 1> onStack;
  std::vector<std::uint8_t> onHeap;
  std::uint8_t* report = onStack.data();
  if (size + 1 > onStack.size()) {
    onHeap.resize(size + 1);
    report = onHeap.data();
  }
  report[0] = kReportId;
  if (size > 0) std::copy_n(data, size, report + 1);

  std::shared_lock lock(fdMutex_);
  if (fd_ < 0) return false;
  ssize_t n;
  do {
    n = ::write(fd_, report, size + 1);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(size + 1);
}

void LinuxHidTransport::Run(int vendorId, int productId, HidTransportEvents& events) {
  if (stopRequested_.load()) return;
  if (wakeFd_ < 0) {
    qWarning("HID: cannot wait for a surface without a wake-up descriptor");
    return;
  }
  discovery_->Start(vendorId, productId);
  OpenFirstOf(discovery_->Present(), std::string(), events);

  bool watchMonitor = true;
  while (!stopRequested_.load()) {
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    fds[count++] = {wakeFd_, POLLIN, 0};
    const int monitorFd = watchMonitor ? discovery_->MonitorFd() : -1;
    const nfds_t monitorIndex = count;
    if (monitorFd >= 0) fds[count++] = {monitorFd, POLLIN, 0};
    const nfds_t deviceIndex = count;
    if (fd_ >= 0) fds[count++] = {fd_, POLLIN, 0};

    if (poll_(fds.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      // Nothing this loop waits for can be trusted any more: the link ends, as an unplug.
      qWarning("HID: poll failed: %s; the link to the surface ends", std::strerror(errno));
      if (fd_ >= 0) {
        CloseDevice();
        events.TransportRemoved();
      }
      break;
    }
    if (fds[0].revents != 0) continue;  // Stop(): the loop condition ends it
    if (deviceIndex < count && fds[deviceIndex].revents != 0) {
      ServiceDevice(fds[deviceIndex].revents, events);
    }
    if (monitorFd >= 0 && fds[monitorIndex].revents != 0) {
      const short revents = fds[monitorIndex].revents;
      if ((revents & (POLLHUP | POLLNVAL)) != 0 && (revents & POLLIN) == 0) {
        // A monitor that hung up stays readable for ever; polling it would spin.
        qWarning("HID: the hot-plug monitor closed; surfaces plugged in later will not be found");
        watchMonitor = false;
      } else {
        HandleChange(discovery_->HandleMonitorEvent(), events);
      }
    }
  }
  CloseDevice();
  discovery_->Finish();
}

void LinuxHidTransport::OpenFirstOf(const std::vector<HidDiscovery::Device>& devices,
                                    const std::string& skipNode, HidTransportEvents& events) {
  for (const HidDiscovery::Device& device : devices) {
    if (!skipNode.empty() && device.node == skipNode) continue;
    if (TryOpen(device, events)) return;
  }
}

bool LinuxHidTransport::TryOpen(const HidDiscovery::Device& device, HidTransportEvents& events) {
  // A descriptor without serial number or product string is still a surface: the identity
  // strings stay empty and the surface tells its serial through the protocol.
  const int fd = discovery_->Open(device.node);
  if (fd < 0) {
    qWarning("HID: cannot open %s: %s", device.node.c_str(), std::strerror(errno));
    return false;
  }
  // poll() can wake for a report that read() then does not find; a blocking read there would
  // stall Stop() and hot-plug.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    CloseKeepingErrno(fd);
    qWarning("HID: cannot use %s: %s", device.node.c_str(), std::strerror(errno));
    return false;
  }
  {
    std::unique_lock lock(fdMutex_);
    fd_ = fd;
  }
  node_ = device.node;
  identity_ = device.identity;
  qInfo("HID: opened %s (serial \"%s\", product \"%s\")", node_.c_str(),
        qUtf8Printable(identity_.serialNumber), qUtf8Printable(identity_.productName));
  // Writes succeed from here on, so the attach observers can greet the surface at once.
  events.TransportAttached(identity_);
  return true;
}

void LinuxHidTransport::ServiceDevice(short revents, HidTransportEvents& events) {
  // Reports still queued are read before a hang-up counts, so none is lost.
  if ((revents & POLLIN) != 0) {
    std::array<std::uint8_t, kMaxReportSize> buffer;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      events.TransportReport(buffer.data(), static_cast<std::size_t>(n));
      return;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      qWarning("HID: reading %s failed: %s", node_.c_str(), std::strerror(errno));
      Remove(events);
      return;
    }
    if (n == 0) {
      // hidraw never hands out an empty report: end of file is a node that is gone, and
      // polling it again would wake at once for ever.
      if ((revents & POLLHUP) == 0) qWarning("HID: %s reads end of file", node_.c_str());
      Remove(events);
      return;
    }
  }
  if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) Remove(events);
}

void LinuxHidTransport::HandleChange(const HidDiscovery::Change& change,
                                     HidTransportEvents& events) {
  switch (change.kind) {
    case HidDiscovery::Change::Kind::kNone:
      break;
    case HidDiscovery::Change::Kind::kAdded:
      // With a surface open, the newcomer waits until that one is removed.
      if (fd_ < 0) TryOpen(change.device, events);
      break;
    case HidDiscovery::Change::Kind::kRemoved:
      if (fd_ >= 0 && change.device.node == node_) Remove(events);
      break;
  }
}

void LinuxHidTransport::Remove(HidTransportEvents& events) {
  const std::string lostNode = node_;
  CloseDevice();
  events.TransportRemoved();
  if (stopRequested_.load()) return;
  // Another matching surface may have been plugged in while this one was open; its addition
  // was passed over then. The one just lost can still be listed for a moment after its
  // hang-up, so its node is skipped (not its serial: two surfaces may share one); when it
  // comes back, its addition opens it.
  OpenFirstOf(discovery_->Present(), lostNode, events);
}

void LinuxHidTransport::CloseDevice() {
  {
    std::unique_lock lock(fdMutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  node_.clear();
  identity_ = HidIdentity();
}
