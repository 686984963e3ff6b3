/*
 * Decodes the host's output reports into the state a surface would show, and answers queries about
 * it. Apply sorts a report by its first bytes into MIDI events or commands, and the two private
 * decoders write the result into maps and counters under one mutex. The readers take the same
 * mutex and return copies, so they can run while reports arrive. Reports that are too short or not
 * recognised change none of the displayed state.
 */
#include "SurfaceState.h"

namespace {

// Where char is signed, a byte such as 0x80 would read as -128; the cast gives 128, so comparisons
// and map keys work.
std::uint8_t At(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b[i]); }

// Returns a copy, so the result stays valid once the caller's lock is released. The caller must
// hold the mutex during the lookup.
template <class Map, class Key>
auto Find(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

int LineSize(int line) { return line == SurfaceState::kLineEncoderFunction ? 8 : 12; }

}  // namespace

void SurfaceState::Apply(const QByteArray& frame) {
  if (frame.size() >= 5 && At(frame, 0) == 0x04) {
    ApplyMidi(frame);
  } else if (frame.size() >= 3 && (At(frame, 0) == 8 || At(frame, 0) == 16) &&
             At(frame, 1) == 0x2A) {
    // Drops the two header bytes, so payload index 0 is the command byte: 8, 2A, 0A, B6, 0, 4, 7,
    // 8, 9 sets LED 4 of unit 0 to 7, 8, 9.
    ApplyCommand(frame.mid(2));
  }
}

void SurfaceState::ApplyMidi(const QByteArray& f) {
  const int cable = At(f, 1) & 0x7F;
  const int type = At(f, 2) >> 4;
  const int channel = At(f, 2) & 0x0F;
  const int d1 = At(f, 3);
  const int d2 = At(f, 4);
  std::lock_guard lock(mutex_);
  // Counted before the type is examined, so events that change no state count too.
  ++midiEvents_[cable];
  switch (type) {
    case 0xD:
      vu_[{cable, d1, channel}] = d2;
      break;
    case 0xB:
      rings_[{cable, channel, d1}] = d2;
      break;
    case 0xE:
      // Joins two 7-bit halves, low half first, and drops the lowest two bits to get 12: d1 = 124
      // and d2 = 95 give 12284, stored as 3071.
      faders_[{cable, channel}] = (d2 << 7 | d1) >> 2;
      break;
    case 0x9:
      keyLeds_[{cable, d1}] = d2 != 0;
      break;
    default:
      break;
  }
}

void SurfaceState::ApplyCommand(const QByteArray& p) {
  if (p.size() < 2) return;
  std::lock_guard lock(mutex_);
  if (At(p, 0) == 0x20) {
    if (At(p, 1) == 0x02) ++windowClosings_;
    return;
  }
  if (At(p, 0) != 0x0A) return;
  if (At(p, 1) == 0xB6 && p.size() >= 7) {
    rgb_[{At(p, 2), At(p, 3)}] = {At(p, 4), At(p, 5), At(p, 6)};
  } else if (At(p, 1) == 0xB2 && p.size() >= 3) {
    ++resets_;
    lastResetMode_ = At(p, 2);
  } else if (At(p, 1) == 0xB0 && p.size() >= 4 && At(p, 2) == 0x03) {
    ++unitInits_;
  } else if (At(p, 1) == 0xB1) {
    // The command carries no target state, so a lost or repeated one inverts the result; two in a
    // row end where they began.
    staticMode_ = !staticMode_;
    ++staticSwitches_;
  } else if ((At(p, 1) == 0x23 || At(p, 1) == 0x24) && p.size() >= 10) {
    const int unit = At(p, 2);
    const int line = At(p, 4);
    const int offset = At(p, 5);
    QByteArray& buffer = lines_[{unit, At(p, 3), line}];
    // The map lookup creates an empty entry on first use; it needs its full length before the
    // loop, which never grows it.
    if (buffer.isEmpty()) buffer = QByteArray(LineSize(line), '\0');
    // Clips a chunk at the line's end: offset 10 in a 12-byte line stores two bytes.
    for (int k = 0; k < 4 && offset + k < buffer.size(); ++k)
      buffer[offset + k] = p[6 + k];
    lastChunkPontrelKind_ = At(p, 1) == 0x23;
    ++displayFrames_[unit];
  } else if (At(p, 1) == 0x25 && p.size() >= 12) {
    const int unit = At(p, 2);
    auto& numbers = trackNumbers_[unit];
    for (int i = 0; i < 8; ++i)
      numbers[static_cast<std::size_t>(i)] = At(p, 4 + i);
    ++displayFrames_[unit];
  }
}

QByteArray SurfaceState::LineBytes(int unit, int display, int line) const {
  std::lock_guard lock(mutex_);
  return Find(lines_, std::tuple{unit, display, line}).value_or(QByteArray(LineSize(line), '\0'));
}

QString SurfaceState::Text(int unit, int display, int line) const {
  // Must be called without holding the mutex: LineBytes locks it, and std::mutex is not recursive.
  const QByteArray bytes = LineBytes(unit, display, line);
  // A completely filled line has no zero byte, so indexOf gives -1 and all bytes are used.
  const auto end = bytes.indexOf('\0');
  return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

bool SurfaceState::LastChunkWasPontrelKind() const {
  std::lock_guard lock(mutex_);
  return lastChunkPontrelKind_;
}

std::optional<std::array<std::uint8_t, 8>> SurfaceState::TrackNumbers(int unit) const {
  std::lock_guard lock(mutex_);
  return Find(trackNumbers_, unit);
}

std::optional<int> SurfaceState::VuLevel(int cable, int display, int channel) const {
  std::lock_guard lock(mutex_);
  return Find(vu_, std::tuple{cable, display, channel});
}

std::optional<int> SurfaceState::RingValue(int cable, int channel, int controller) const {
  std::lock_guard lock(mutex_);
  return Find(rings_, std::tuple{cable, channel, controller});
}

std::optional<int> SurfaceState::FaderPosition(int cable, int channel) const {
  std::lock_guard lock(mutex_);
  return Find(faders_, std::pair{cable, channel});
}

std::optional<bool> SurfaceState::KeyLed(int cable, int note) const {
  std::lock_guard lock(mutex_);
  return Find(keyLeds_, std::pair{cable, note});
}

std::optional<std::array<std::uint8_t, 3>> SurfaceState::RgbLed(int unit, int led) const {
  std::lock_guard lock(mutex_);
  return Find(rgb_, std::pair{unit, led});
}

int SurfaceState::ResetCount() const {
  std::lock_guard lock(mutex_);
  return resets_;
}

int SurfaceState::LastResetMode() const {
  std::lock_guard lock(mutex_);
  return lastResetMode_;
}

int SurfaceState::UnitInitCount() const {
  std::lock_guard lock(mutex_);
  return unitInits_;
}

bool SurfaceState::StaticMode() const {
  std::lock_guard lock(mutex_);
  return staticMode_;
}

int SurfaceState::StaticSwitchCount() const {
  std::lock_guard lock(mutex_);
  return staticSwitches_;
}

int SurfaceState::WindowClosingCount() const {
  std::lock_guard lock(mutex_);
  return windowClosings_;
}

int SurfaceState::DisplayFrameCount(int unit) const {
  std::lock_guard lock(mutex_);
  return Find(displayFrames_, unit).value_or(0);
}

int SurfaceState::MidiEventCount(int cable) const {
  std::lock_guard lock(mutex_);
  return Find(midiEvents_, cable).value_or(0);
}

int SurfaceState::MidiEventCount() const {
  std::lock_guard lock(mutex_);
  int total = 0;
  for (const auto& [cable, count] : midiEvents_)
    total += count;
  return total;
}

// Resets, unit initialisations, static switches and window closings keep running totals, so
// compare those with an earlier reading.
void SurfaceState::ClearCounts() {
  std::lock_guard lock(mutex_);
  displayFrames_.clear();
  midiEvents_.clear();
}
