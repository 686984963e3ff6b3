#pragma once
// Where a pressed media key goes: one system-defined key event as the surface library computes
// it, handed to the desktop. LinuxMediaKeyPoster is the real one; tests record the events.

#include <cstdint>

// One auxiliary-control key event of the system-defined kind.
struct MediaKeyEvent {
  int Type = 14;                    // system-defined event
  std::uint32_t ModifierFlags = 0;  // the key state: 0x0A00 down, 0x0B00 up
  int Subtype = 8;                  // auxiliary control buttons
  std::int32_t Data1 = 0;           // auxiliary key type << 16 | key state
  std::int32_t Data2 = -1;

  int AuxKeyType() const { return (Data1 >> 16) & 0xFFFF; }
  bool IsDown() const { return (ModifierFlags & 0xFF00) == 0x0A00; }
};

class MediaKeyPoster {
 public:
  virtual ~MediaKeyPoster() = default;
  // Gets ready ahead of the first press, for a poster whose set-up takes the desktop a moment.
  virtual void Open() {}
  virtual void Post(const MediaKeyEvent& event) = 0;
};

// The process-wide poster of the desktop: a LinuxMediaKeyPoster on the uinput device.
MediaKeyPoster& SystemMediaKeyPoster();
