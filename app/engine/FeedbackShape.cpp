#include "FeedbackShape.h"

#include "NumberText.h"
#include "OSC.h"

#include <QStringDecoder>

#include <cmath>

namespace {

constexpr double kRgbScale = 255;
constexpr int kMaxRgb = 255;

// OSC: the first argument as a number is finite (knobs, rings, faders, meters); its text is a
// whole number (track numbers); the arguments make a colour (RGB LEDs). Display lines take any.
constexpr std::uint32_t kFinite = 1;
constexpr std::uint32_t kWholeText = 2;
constexpr std::uint32_t kColour = 4;

// MQTT: the payload is text at all (anything else drives nothing); a finite number (rings and
// faders); three or four bytes (RGB LEDs).
constexpr std::uint32_t kText = 1;
constexpr std::uint32_t kNumber = 2;
constexpr std::uint32_t kColourBytes = 4;

}  // namespace

std::uint32_t FeedbackShape::OfOSC(const std::vector<OSCArgument>& arguments) {
  if (arguments.empty()) return 0;
  const OSCArgument& first = arguments.front();
  std::uint32_t shape = std::isfinite(OSC::ValueToDouble(first)) ? kFinite : 0;
  if (TrackNumberOfOSC(first)) shape |= kWholeText;
  if (ColourOfOSC(arguments)) shape |= kColour;
  return shape;
}

std::uint32_t FeedbackShape::OfMQTT(const QByteArray& payload) {
  if (payload.isEmpty()) return 0;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(payload);
  if (decoder.hasError() || text.isEmpty()) return 0;
  std::uint32_t shape = kText;
  const auto number = NumberText::ToDouble(text);
  if (number && std::isfinite(*number)) shape |= kNumber;
  if (payload.size() == 3 || payload.size() == 4) shape |= kColourBytes;
  return shape;
}

std::optional<std::int32_t> FeedbackShape::TrackNumberOfOSC(const OSCArgument& argument) {
  // The text the display lines show (OSC::ValueToString), read without making it.
  NumberText::Buffer buffer;
  if (const auto ascii = OSC::ValueToAscii(argument, buffer)) return NumberText::ToInt32(*ascii);
  if (argument.Tag() == 's') {
    if (const auto* text = std::get_if<QString>(&argument.Data()))
      return NumberText::ToInt32(*text);
  }
  return std::nullopt;
}

std::optional<FeedbackShape::Rgb> FeedbackShape::ColourOfOSC(
    const std::vector<OSCArgument>& arguments) {
  if (arguments.size() != 3 && arguments.size() != 4) return std::nullopt;
  const char kind = arguments.front().Tag();
  if (kind != 'f' && kind != 'd' && kind != 'i') return std::nullopt;
  Rgb rgb{};
  const std::size_t first = arguments.size() - 3;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].Tag() != kind) return std::nullopt;
    if (i < first) continue;
    double component = OSC::ValueToDouble(arguments[i]);
    // A 32-bit float scaled in doubles truncates as in its own width: every float times 255
    // lands on the same side of a whole number either way.
    if (kind != 'i') component = std::trunc(component * kRgbScale);
    if (!(component >= 0 && component <= kMaxRgb)) return std::nullopt;  // NaN fails too
    rgb[i - first] = static_cast<std::uint8_t>(component);
  }
  return rgb;
}
