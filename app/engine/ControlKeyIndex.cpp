/*
 * Turns a preset's element lists into a hash keyed by unit, type and number. It is filled lazily:
 * a lookup in range checks whether the stored lists still match the preset and refills the whole
 * hash if not. The returned reference points into that hash or to the shared empty list, so a
 * later lookup that rebuilds can invalidate it.
 */
#include "ControlKeyIndex.h"

#include "PresetElementPontrel.h"

namespace {
constexpr int kMaxId = 255;
}  // namespace

const KeyElementList& ControlKeyIndex::Elements(const PresetElementPontrel& preset, int unit,
                                                KeyElementType type, int id) {
  // An id of 256 would spill into the type's bits of the key, so ranges are checked before a key
  // is made.
  if (id < 0 || id > kMaxId || unit < kTransport ||
      unit >= static_cast<int>(preset.KeysExtensions.size())) {
    return none_;
  }
  if (!IsCurrent(preset, unit)) Update(preset);
  const auto it = elements_.constFind(Key(unit, type, id));
  return it == elements_.constEnd() ? none_ : *it;
}

std::uint32_t ControlKeyIndex::Key(int unit, KeyElementType type, int id) {
  // The transport list is unit 0 here, fader unit n is n + 1.
  return (static_cast<std::uint32_t>(unit + 1) << 16) |
         (static_cast<std::uint32_t>(RawValue(type)) << 8) | static_cast<std::uint32_t>(id);
}

bool ControlKeyIndex::IsCurrent(const PresetElementPontrel& preset, int unit) const {
  if (&preset != preset_ || revision_ != preset.Routing().Value() ||
      lists_.size() != preset.KeysExtensions.size() + 1) {
    return false;
  }
  const KeyElementList& list = unit == kTransport
                                   ? preset.KeysTransport
                                   : preset.KeysExtensions[static_cast<std::size_t>(unit)];
  // The size comparison above guarantees that this slot exists. The stored pointer is only
  // compared, not followed, as its list may have been freed since.
  return lists_[static_cast<std::size_t>(unit + 1)] == std::pair(list.data(), list.size());
}

void ControlKeyIndex::Update(const PresetElementPontrel& preset) {
  preset_ = &preset;
  revision_ = preset.Routing().Value();
  lists_.clear();
  elements_.clear();
  const auto add = [&](int unit, const KeyElementList& list) {
    lists_.emplace_back(list.data(), list.size());
    for (const auto& element : list)
      elements_[Key(unit, element->ElementType, element->ID)].push_back(element);
  };
  add(kTransport, preset.KeysTransport);
  for (std::size_t i = 0; i < preset.KeysExtensions.size(); ++i)
    add(static_cast<int>(i), preset.KeysExtensions[i]);
}
