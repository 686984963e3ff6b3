#pragma once
// The elements of a preset by what addresses them on the wire: the unit whose list holds them
// (the transport's or a fader unit's), their type and their number, in list order. The
// dispatcher then finds a control's element without walking the unit's list of some 170 rows.
//
// Rebuilt when another preset is asked for, the preset's routing revision moved on (a reset gives
// it new elements), or one of its lists changed its storage or length. An element's type, number
// and layer are fixed when it is made. Main thread only.

#include "KeyElementPontrel.h"

#include <QHash>

#include <cstdint>
#include <utility>
#include <vector>

class PresetElementPontrel;

class ControlKeyIndex {
 public:
  // The unit number of the transport list; fader units are numbered from 0.
  static constexpr int kTransport = -1;

  // The elements of the given type and number in the unit's list, in list order; none for a
  // unit the preset has no list for or a number outside 0..255.
  const KeyElementList& Elements(const PresetElementPontrel& preset, int unit, KeyElementType type,
                                 int id);

 private:
  static std::uint32_t Key(int unit, KeyElementType type, int id);
  void Update(const PresetElementPontrel& preset);
  // Whether the index still holds the unit's list; a change of another list is seen when that
  // one is looked up.
  bool IsCurrent(const PresetElementPontrel& preset, int unit) const;

  const PresetElementPontrel* preset_ = nullptr;
  std::uint64_t revision_ = 0;
  // Storage and length of each list when the index was built: transport first, then the units.
  std::vector<std::pair<const KeyElementPontrelPtr*, std::size_t>> lists_;
  QHash<std::uint32_t, KeyElementList> elements_;
  const KeyElementList none_{};
};
