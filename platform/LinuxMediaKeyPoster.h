#pragma once
// Posts media keys as key presses of one uinput virtual keyboard, made on the first press (or by
// Open) and kept for the life of the process. Where /dev/uinput cannot be opened nothing is
// posted and one diagnostic says why, once.

#include "MediaKeyPoster.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class LinuxMediaKeyPoster : public MediaKeyPoster {
 public:
  // Receives input events (EV_KEY, EV_SYN) for the virtual keyboard.
  class Writer {
   public:
    virtual ~Writer() = default;
    virtual void Write(unsigned type, unsigned code, int value) = 0;
  };
  // Makes the writer; on failure gives nullptr and sets the reason.
  using OpenWriter = std::function<std::unique_ptr<Writer>(QString& error)>;
  using Diagnostic = std::function<void(const QString&)>;

  // The uinput keyboard, diagnostics to standard output.
  LinuxMediaKeyPoster();
  LinuxMediaKeyPoster(OpenWriter open, Diagnostic diagnostic);

  // Makes the virtual keyboard ahead of the first press: the desktop needs a moment to pick a new
  // input device up, and a press sent at once after creation can be lost.
  void Open() override;
  void Post(const MediaKeyEvent& event) override;

  // The Linux key an auxiliary key type presses; none for the types that have no counterpart.
  static std::optional<unsigned> LinuxKeyCode(int auxKeyType);
  // Every key the virtual keyboard can press.
  static std::vector<unsigned> LinuxKeyCodes();

 private:
  void OpenLocked();

  std::mutex mutex_;
  OpenWriter open_;
  Diagnostic diagnostic_;
  bool triedOpen_ = false;
  std::unique_ptr<Writer> writer_;
};
