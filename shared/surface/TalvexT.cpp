/*
 * Sends the active encoders' ring values while holding the unit's mutex.
 */
#include "TalvexT.h"

#include "RingValueSender.h"

void TalvexT::SendEncoderValues(bool force) {
  std::lock_guard lock(UnitMutex());
  SendRingValues(Main(), CurrentlyActiveEncoders(), ID(), force,
                 [](const LedRingElement&) { return 0; });
}
