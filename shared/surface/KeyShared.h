#pragma once
// The Mackie and HUI key catalogues a key element picks its keys from, and the look-ups that find
// the entry for a stored MIDI code. Both stay absent until filled. Filling, replacing and reading
// them happen on one thread at a time.

#include "HUIKey.h"
#include "MackieKey.h"
#include "MidiMessageTypeKnob.h"

#include <cstdint>
#include <optional>
#include <vector>

using MackieKeyList = std::vector<MackieKeyPtr>;
using HUIKeyList = std::vector<HUIKeyPtr>;

class KeyShared {
 public:
  KeyShared() = delete;

  static std::optional<MackieKeyList>& MackieKeys();
  static std::optional<HUIKeyList>& HUIKeys();

  // Appends the 142 Mackie rows (a second call appends them again) and renumbers every entry.
  static void FillMackieKeys();
  // Replaces the HUI catalogue by its 256 rows; the entry at position i has Code i.
  static void FillHUIKeys();

  static MackieKeyList FindMackieKeys(const MackieKeyList& list, std::uint8_t code,
                                      MidiMessageTypeKnob type);
  static HUIKeyList FindHUIKeys(const HUIKeyList& list, std::uint8_t code);
};
