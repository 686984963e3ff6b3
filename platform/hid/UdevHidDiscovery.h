#pragma once
// Finds hidraw nodes through libudev: an enumeration for what is present and a monitor on
// udev's netlink group for hot-plug. A node belongs to a surface when its parent USB device
// carries the wanted idVendor and idProduct; serial and product give its identity.

#include "HidDiscovery.h"

#include <optional>
#include <string_view>

struct udev;
struct udev_device;
struct udev_monitor;

class UdevHidDiscovery final : public HidDiscovery {
 public:
  // The parent USB device's sysfs attributes as libudev gives them; nullptr when absent.
  struct UsbAttributes {
    const char* idVendor = nullptr;
    const char* idProduct = nullptr;
    const char* serial = nullptr;
    const char* product = nullptr;
  };

  // sysfs writes USB ids as four hex digits ("04d8"); anything else is no id.
  static std::optional<int> ParseUsbId(std::string_view text);
  // What a udev action on a hidraw node means to the transport. "change" (what `udevadm
  // trigger` sends after a rule is installed) and "bind" count as additions: a surface that
  // could not be opened before may open now, and an open one is never opened twice.
  static Change::Kind KindOfAction(std::string_view action);
  // The identity when the ids match; absent strings become empty.
  static std::optional<HidIdentity> Match(const UsbAttributes& attributes, int vendorId,
                                          int productId);

  UdevHidDiscovery() = default;
  ~UdevHidDiscovery() override;
  UdevHidDiscovery(const UdevHidDiscovery&) = delete;
  UdevHidDiscovery& operator=(const UdevHidDiscovery&) = delete;

  void Start(int vendorId, int productId) override;
  void Finish() override;
  int MonitorFd() const override;
  Change HandleMonitorEvent() override;
  std::vector<Device> Present() override;
  int Open(const std::string& node) override;

 private:
  std::optional<Device> DeviceOf(udev_device* hidraw) const;

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  int vendorId_ = -1;
  int productId_ = -1;
};
