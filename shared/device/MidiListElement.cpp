/*
 * Searches a pick list, skipping null entries and keeping duplicates; results share the list's
 * elements.
 */
#include "MidiListElement.h"

MidiList MidiListElement::FindByNo(const MidiList& list, std::uint8_t value) {
  MidiList found;
  for (const MidiListElementPtr& e : list) {
    if (e && e->No == value) found.push_back(e);
  }
  return found;
}
