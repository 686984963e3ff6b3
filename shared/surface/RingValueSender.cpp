#include "RingValueSender.h"

#include "LedRingElement.h"
#include "Talvex.h"

void SendRingValues(Talvex* main, const LedRingList& rings, int cable, bool force,
                    const std::function<int(const LedRingElement&)>& channelOf) {
  for (const auto& ring : rings) {
    if (!ring || ring->isGroup()) continue;
    // One read, so the value sent and the value recorded as sent are the same.
    const double value = ring->CurrentValue();
    if (!force && value == ring->LastSentValue()) continue;
    if (main != nullptr) {
      main->SendMidi(MidiMessageType::controller, ring->InternalID(), static_cast<int>(value * 127),
                     channelOf(*ring), cable);
    }
    ring->SetLastSentValue(value);
  }
}
