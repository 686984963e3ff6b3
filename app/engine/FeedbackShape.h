#pragma once
// What a received value can do to the controls of its address or topic, in a few bits: two values
// of one shape change the same controls or leave them alone alike, whatever those controls are.
// So under overload a value takes the place of a waiting one of its own shape only, and a value
// that would do nothing (a track number that is not a whole number, a colour of the wrong shape)
// never hides an older one that would have shown.
//
// MQTT knobs are the exception: whether a text switches one depends on the knob's own on and off
// texts, which only the main thread knows; every text that is no number counts as one shape.

#include "OSCArgument.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class FeedbackShape {
 public:
  FeedbackShape() = delete;

  using Rgb = std::array<std::uint8_t, 3>;

  // Any thread.
  static std::uint32_t OfOSC(const std::vector<OSCArgument>& arguments);
  static std::uint32_t OfMQTT(const QByteArray& payload);

  // The track number an OSC message's first argument shows: its text, a whole number.
  static std::optional<std::int32_t> TrackNumberOfOSC(const OSCArgument& argument);

  // The colour of an OSC RGB message: 3 arguments, or 4 of which the first gives no component,
  // all of one kind; floats scale from 0..1. Nothing when a component falls outside 0..255.
  static std::optional<Rgb> ColourOfOSC(const std::vector<OSCArgument>& arguments);
};
