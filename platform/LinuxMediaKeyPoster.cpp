#include "LinuxMediaKeyPoster.h"

#include "PrintLine.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>

#include <array>
#include <cstring>
#include <utility>

namespace {

struct AuxKeyMapping {
  int auxKeyType;
  unsigned linuxKey;
};

// The auxiliary-control key numbers of the system-defined events and the Linux keys that do the
// same on a desktop. The launch-panel key opens the grid of all applications; the input layer's
// KEY_ALL_APPLICATIONS ("Desktop Show All Applications") names that action and desktops bind it
// to their application overview. The power key becomes KEY_SLEEP: KEY_POWER powers many desktops
// off at once, where the key on the surface only asks the computer to sleep.
constexpr std::array<AuxKeyMapping, 10> kMappings{{
    {0, KEY_VOLUMEUP},
    {1, KEY_VOLUMEDOWN},
    {6, KEY_SLEEP},
    {7, KEY_MUTE},
    {8, KEY_UP},
    {9, KEY_DOWN},
    {13, KEY_ALL_APPLICATIONS},
    {16, KEY_PLAYPAUSE},
    {17, KEY_NEXTSONG},
    {18, KEY_PREVIOUSSONG},
}};

class UinputWriter : public LinuxMediaKeyPoster::Writer {
 public:
  UinputWriter(libevdev* dev, libevdev_uinput* uidev) : dev_(dev), uidev_(uidev) {}
  ~UinputWriter() override {
    libevdev_uinput_destroy(uidev_);
    libevdev_free(dev_);
  }
  UinputWriter(const UinputWriter&) = delete;
  UinputWriter& operator=(const UinputWriter&) = delete;

  void Write(unsigned type, unsigned code, int value) override {
    libevdev_uinput_write_event(uidev_, type, code, value);
  }

 private:
  libevdev* dev_;
  libevdev_uinput* uidev_;
};

std::unique_ptr<LinuxMediaKeyPoster::Writer> OpenUinput(QString& error) {
  libevdev* dev = libevdev_new();
  if (dev == nullptr) {
    error = QStringLiteral("out of memory");
    return nullptr;
  }
  libevdev_set_name(dev, "pontrel media keys");
  libevdev_enable_event_type(dev, EV_KEY);
  for (unsigned code : LinuxMediaKeyPoster::LinuxKeyCodes()) {
    libevdev_enable_event_code(dev, EV_KEY, code, nullptr);
  }
  libevdev_uinput* uidev = nullptr;
  const int rc = libevdev_uinput_create_from_device(dev, LIBEVDEV_UINPUT_OPEN_MANAGED, &uidev);
  if (rc < 0) {
    error = QString::fromLocal8Bit(std::strerror(-rc));
    libevdev_free(dev);
    return nullptr;
  }
  return std::make_unique<UinputWriter>(dev, uidev);
}

void PrintDiagnostic(const QString& text) { PrintLine("%s", qUtf8Printable(text)); }

}  // namespace

LinuxMediaKeyPoster::LinuxMediaKeyPoster() : LinuxMediaKeyPoster(OpenUinput, PrintDiagnostic) {}

LinuxMediaKeyPoster::LinuxMediaKeyPoster(OpenWriter open, Diagnostic diagnostic)
    : open_(std::move(open)), diagnostic_(std::move(diagnostic)) {}

void LinuxMediaKeyPoster::Open() {
  std::lock_guard lock(mutex_);
  OpenLocked();
}

void LinuxMediaKeyPoster::OpenLocked() {
  if (triedOpen_) return;
  triedOpen_ = true;
  QString error;
  writer_ = open_(error);
  if (!writer_) {
    diagnostic_(QStringLiteral("Media keys are off: the virtual keyboard on /dev/uinput cannot be "
                               "made (%1). The README tells how to grant access.")
                    .arg(error));
  }
}

void LinuxMediaKeyPoster::Post(const MediaKeyEvent& event) {
  const std::optional<unsigned> key = LinuxKeyCode(event.AuxKeyType());
  if (!key) return;
  std::lock_guard lock(mutex_);
  OpenLocked();
  if (!writer_) return;
  writer_->Write(EV_KEY, *key, event.IsDown() ? 1 : 0);
  writer_->Write(EV_SYN, SYN_REPORT, 0);
}

std::optional<unsigned> LinuxMediaKeyPoster::LinuxKeyCode(int auxKeyType) {
  for (const AuxKeyMapping& m : kMappings) {
    if (m.auxKeyType == auxKeyType) return m.linuxKey;
  }
  return std::nullopt;
}

std::vector<unsigned> LinuxMediaKeyPoster::LinuxKeyCodes() {
  std::vector<unsigned> codes;
  for (const AuxKeyMapping& m : kMappings)
    codes.push_back(m.linuxKey);
  return codes;
}

MediaKeyPoster& SystemMediaKeyPoster() {
  static LinuxMediaKeyPoster poster;
  return poster;
}
