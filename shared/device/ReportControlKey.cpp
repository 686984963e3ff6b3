#include "ReportControlKey.h"

namespace {

enum class Control : std::uint64_t {
  fader = 1,
  ring,
  keyLed,
  vuMeter,
  rgbLed,
  displayChunk,
  trackNumbers,
};

std::uint64_t Key(Control kind, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0,
                  std::uint64_t d = 0, std::uint64_t e = 0) {
  return static_cast<std::uint64_t>(kind) << 56 | a << 32 | b << 24 | c << 16 | d << 8 | e;
}

// [4, cable, status | channel, data1, data2]
std::uint64_t MidiKey(const HidReport& r) {
  const std::uint64_t cable = r.bytes[1];
  const std::uint64_t channel = r.bytes[2] & 0x0F;
  const std::uint64_t data1 = r.bytes[3];
  switch (r.bytes[2] & 0xF0) {
    case 0xE0:  // a fader's position: both data bytes are the value
      return Key(Control::fader, cable, channel);
    case 0xB0:  // a ring's value; the channel only says how the ring shows it
      return Key(Control::ring, cable, data1);
    case 0x80:  // note off and note on set the same LED
    case 0x90:
      return Key(Control::keyLed, cable, channel, data1);
    case 0xD0:  // a VU meter: the channel picks left or right
      return Key(Control::vuMeter, cable, channel, data1);
    default:
      return 0;
  }
}

}  // namespace

std::uint64_t ReportControlKey(const HidReport& r) {
  const auto& b = r.bytes;
  if (r.size == 5 && b[0] == 4) return MidiKey(r);
  if (r.size < 4 || b[1] != 0x2A || b[2] != 0x0A) return 0;
  // [8, '*', 0x0A, 0xB6, unit, led, red, green, blue]
  if (r.size == 9 && b[0] == 8 && b[3] == 0xB6) return Key(Control::rgbLed, b[4], b[5]);
  // [16, '*', 0x0A, 0x23 or 0x24, unit, display, line, offset, four bytes of text]
  if (r.size == 12 && b[0] == 16 && (b[3] == 0x23 || b[3] == 0x24)) {
    return Key(Control::displayChunk, b[3], b[4], b[5], b[6], b[7]);
  }
  // [16, '*', 0x0A, 0x25, unit, 0, eight track numbers]: all eight of the unit at once, so a
  // newer frame holds everything the waiting one would show.
  if (r.size == 14 && b[0] == 16 && b[3] == 0x25) return Key(Control::trackNumbers, b[4], b[5]);
  return 0;
}
