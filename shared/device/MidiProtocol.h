#pragma once
// The protocol family a key element follows.

#include <cstdint>
#include <optional>

enum class MidiProtocol : std::uint8_t {
  midi = 0,
  mackie = 1,
  hui = 2,
};

std::optional<MidiProtocol> MidiProtocolFromRaw(int raw);
constexpr std::uint8_t RawValue(MidiProtocol p) { return static_cast<std::uint8_t>(p); }
