#include "SurfaceNarrator.h"

#include "DemoControls.h"
#include "PrintLine.h"

namespace {

std::uint8_t At(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b[i]); }

// What each kind of control is told, for the table of values already told.
enum Kind { kLed, kRing, kFader, kVu, kText };

constexpr int kMidiFrame = 0x04;
constexpr int kCommandClass = 0x2A;
constexpr int kUnitCommand = 0x0A;
constexpr int kTextChunkPontrel = 0x23;
constexpr int kTextChunk = 0x24;
constexpr int kChunkBytes = 4;
constexpr int kEncoderFunctionLine = 3;
constexpr int kMaxFader = 4095;
constexpr int kMaxRing = 127;
constexpr int kMaxVu = 64;

QString LedState(int velocity) {
  switch (velocity) {
    case 0:
      return QStringLiteral("off");
    case 1:
      return QStringLiteral("on");
    case 2:
      return QStringLiteral("blinking");
    default:
      return QStringLiteral("at %1").arg(velocity);
  }
}

QString Percent(int value, int max) { return QString::number(qRound(100.0 * value / max)) + u'%'; }

QString LineName(int line) {
  switch (line) {
    case 1:
      return QStringLiteral("top line");
    case 2:
      return QStringLiteral("bottom line");
    default:
      return QStringLiteral("encoder function");
  }
}

}  // namespace

SurfaceNarrator::SurfaceNarrator(std::shared_ptr<FirmwareModel> firmware)
    : firmware_(std::move(firmware)) {}

void SurfaceNarrator::OnFrame(SurfaceSimulator& sim, const QByteArray& frame) {
  firmware_->OnFrame(sim, frame);
  const QString line = Describe(frame);
  if (!line.isEmpty()) PrintLine("surface: %s", qUtf8Printable(line));
}

QString SurfaceNarrator::Describe(const QByteArray& frame) {
  if (frame.size() >= 5 && At(frame, 0) == kMidiFrame) {
    // The Pontrel host marks the cable with bit 7.
    return DescribeMidi(At(frame, 1) & 0x7F, At(frame, 2) >> 4, At(frame, 2) & 0x0F, At(frame, 3),
                        At(frame, 4));
  }
  // [length, '*', 0A, kind, unit, display, line, offset, 4 bytes]: one chunk of a display line.
  if (frame.size() >= 12 && At(frame, 1) == kCommandClass && At(frame, 2) == kUnitCommand &&
      (At(frame, 3) == kTextChunkPontrel || At(frame, 3) == kTextChunk)) {
    return DescribeDisplayChunk(At(frame, 4), At(frame, 5), At(frame, 6), At(frame, 7));
  }
  return {};
}

QString SurfaceNarrator::DescribeMidi(int cable, int type, int channel, int data1, int data2) {
  switch (type) {
    case 0x9: {
      const QString state = LedState(data2);
      if (!Changed({kLed, cable, data1, 0}, state)) return {};
      return QStringLiteral("LED %1 %2").arg(DemoControls::LedName(cable, data1), state);
    }
    case 0xB: {
      if (!Changed({kRing, cable, data1, 0}, QString::number(data2))) return {};
      return QStringLiteral("ring %1 at %2 (%3 of %4)")
          .arg(DemoControls::RingName(cable, data1), Percent(data2, kMaxRing))
          .arg(data2)
          .arg(kMaxRing);
    }
    case 0xE: {
      const int position = (data2 << 7 | data1) >> 2;
      if (!Changed({kFader, cable, channel, 0}, QString::number(position))) return {};
      return QStringLiteral("fader %1 at %2 (%3 of %4)")
          .arg(DemoControls::Strip(cable, channel))
          .arg(Percent(position, kMaxFader))
          .arg(position)
          .arg(kMaxFader);
    }
    case 0xD: {
      // Channel 0 is the left meter, 1 the right one; the first data byte is the display.
      if (!Changed({kVu, cable, data1, channel}, QString::number(data2))) return {};
      return QStringLiteral("VU %1 %2 at %3 of %4")
          .arg(DemoControls::Strip(cable, data1))
          .arg(channel == 0 ? QStringLiteral("left") : QStringLiteral("right"))
          .arg(data2)
          .arg(kMaxVu);
    }
    default:
      return {};
  }
}

QString SurfaceNarrator::DescribeDisplayChunk(int unit, int display, int line, int offset) {
  // A line arrives in chunks of four; it is told once its last chunk is in.
  const int size = line == kEncoderFunctionLine ? 8 : 12;
  if (offset + kChunkBytes < size) return {};
  // Display frames number the fader units from 1.
  const int cable = unit - 1;
  const QString text = firmware_->Surface().Text(unit, display, line);
  if (!Changed({kText, cable, display, line}, text)) return {};
  return QStringLiteral("display %1 %2 \"%3\"")
      .arg(DemoControls::Strip(cable, display))
      .arg(LineName(line), text);
}

bool SurfaceNarrator::Changed(const std::tuple<int, int, int, int>& control, const QString& value) {
  std::lock_guard lock(mutex_);
  // What a surface shows after power-on: LEDs off, rings, faders and meters at 0, no text.
  static const QString kPowerOn[] = {QStringLiteral("off"), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0"), QString()};
  const auto [it, inserted] = told_.try_emplace(control, kPowerOn[std::get<0>(control)]);
  if (it->second == value) return false;
  it->second = value;
  return true;
}
