/*
 * Turns libudev's view of hidraw nodes into the devices and changes the transport acts on. Start()
 * stores the wanted ids and opens the context and the monitor, so it comes before the queries.
 * Present() scans the nodes that exist now, while HandleMonitorEvent() takes one hot-plug event
 * per call. Both pass a candidate through DeviceOf() and Match(), so a surface is recognised the
 * same way on either path. Without a monitor Present() still works; without a context it returns
 * an empty list.
 */
#include "UdevHidDiscovery.h"

#include <QtGlobal>

#include <libudev.h>

#include <fcntl.h>

#include <charconv>

std::optional<int> UdevHidDiscovery::ParseUsbId(std::string_view text) {
  // A USB id is 16 bits: at most four hex digits, no prefix, sign or blank.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  const char* end = text.data() + text.size();
  // The "04d8" of a sysfs file gives 0x04d8, which is 1240. Parsing stops at the first character
  // that is not a hex digit, so "04g8" leaves ptr short of end and is refused.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<HidIdentity> UdevHidDiscovery::Match(const UsbAttributes& attributes, int vendorId,
                                                   int productId) {
  // This test must come first: a string_view cannot be built from a null pointer.
  if (attributes.idVendor == nullptr || attributes.idProduct == nullptr) return std::nullopt;
  // An id that does not parse is an empty optional, which is unequal to every int, so it fails
  // here like a wrong id.
  if (ParseUsbId(attributes.idVendor) != vendorId) return std::nullopt;
  if (ParseUsbId(attributes.idProduct) != productId) return std::nullopt;
  HidIdentity identity;
  if (attributes.serial != nullptr) identity.serialNumber = QString::fromUtf8(attributes.serial);
  if (attributes.product != nullptr) identity.productName = QString::fromUtf8(attributes.product);
  return identity;
}

HidDiscovery::Change::Kind UdevHidDiscovery::KindOfAction(std::string_view action) {
  if (action == "remove") return Change::Kind::kRemoved;
  if (action == "add" || action == "change" || action == "bind") return Change::Kind::kAdded;
  return Change::Kind::kNone;
}

UdevHidDiscovery::~UdevHidDiscovery() { Finish(); }

void UdevHidDiscovery::Start(int vendorId, int productId) {
  // Releases what an earlier Start() opened, so a repeated call neither leaks it nor keeps a
  // monitor beside the new one.
  Finish();
  vendorId_ = vendorId;
  productId_ = productId;
  udev_ = udev_new();
  if (udev_ == nullptr) {
    qWarning("HID: udev is not available; no surface can be found");
    return;
  }
  // The "udev" group carries events after udev's rules ran, so the node's permissions are
  // already in place when an addition arrives.
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  // The filter goes in before receiving is enabled, so no event of another subsystem gets queued.
  // If either step fails the monitor is dropped and MonitorFd() gives -1.
  if (monitor_ != nullptr &&
      (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
       udev_monitor_enable_receiving(monitor_) < 0)) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
  if (monitor_ == nullptr) {
    qWarning("HID: no udev monitor; surfaces plugged in later will not be found");
  }
}

void UdevHidDiscovery::Finish() {
  // The unref result clears each pointer, so a second call, such as the destructor's, finds
  // nothing to release.
  if (monitor_ != nullptr) monitor_ = udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_ = udev_unref(udev_);
}

int UdevHidDiscovery::MonitorFd() const {
  return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

HidDiscovery::Change UdevHidDiscovery::HandleMonitorEvent() {
  Change change;
  if (monitor_ == nullptr) return change;
  udev_device* device = udev_monitor_receive_device(monitor_);
  if (device == nullptr) return change;
  const char* action = udev_device_get_action(device);
  const char* node = udev_device_get_devnode(device);
  if (action != nullptr && node != nullptr) {
    switch (KindOfAction(action)) {
      case Change::Kind::kRemoved:
        // A removal is passed on for any hidraw node without checking ids, because the parent's
        // attributes may be gone by now. The receiver has to compare the node with its own.
        change.kind = Change::Kind::kRemoved;
        change.device.node = node;
        break;
      case Change::Kind::kAdded:
        if (std::optional<Device> added = DeviceOf(device)) {
          change.kind = Change::Kind::kAdded;
          change.device = std::move(*added);
        }
        break;
      case Change::Kind::kNone:
        break;
    }
  }
  // The action and node strings belong to the device, so it is released only after their last use.
  udev_device_unref(device);
  return change;
}

std::vector<HidDiscovery::Device> UdevHidDiscovery::Present() {
  std::vector<Device> devices;
  if (udev_ == nullptr) return devices;
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (enumerate == nullptr) return devices;
  if (udev_enumerate_add_match_subsystem(enumerate, "hidraw") >= 0 &&
      udev_enumerate_scan_devices(enumerate) >= 0) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      // A node can vanish between the scan and this lookup; the rest are still listed.
      if (device == nullptr) continue;
      if (std::optional<Device> found = DeviceOf(device)) devices.push_back(std::move(*found));
      udev_device_unref(device);
    }
  }
  udev_enumerate_unref(enumerate);
  return devices;
}

int UdevHidDiscovery::Open(const std::string& node) {
  // Nonblocking, so a read with no report waiting returns at once instead of stalling the thread.
  // A failure gives -1.
  return ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
}

std::optional<HidDiscovery::Device> UdevHidDiscovery::DeviceOf(udev_device* hidraw) const {
  const char* node = udev_device_get_devnode(hidraw);
  if (node == nullptr) return std::nullopt;
  // Owned by the child device; no unref.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
  if (usb == nullptr) return std::nullopt;
  UsbAttributes attributes;
  attributes.idVendor = udev_device_get_sysattr_value(usb, "idVendor");
  attributes.idProduct = udev_device_get_sysattr_value(usb, "idProduct");
  attributes.serial = udev_device_get_sysattr_value(usb, "serial");
  attributes.product = udev_device_get_sysattr_value(usb, "product");
  std::optional<HidIdentity> identity = Match(attributes, vendorId_, productId_);
  if (!identity) return std::nullopt;
  return Device{node, std::move(*identity)};
}
