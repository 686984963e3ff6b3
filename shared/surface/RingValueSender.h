#pragma once
// Sends the ring values of a unit's active encoder list as controller events, the way every
// unit kind does; only the MIDI channel differs between them.

#include "TalvexX.h"

#include <functional>

class LedRingElement;

// For each ring of the list, in order: unless force is set, a ring whose value equals the value
// last sent is skipped; the value goes out as controller InternalID with the value in 1/127
// steps on the ring's channel and the given cable (nothing goes out without a main device); the
// value becomes the value last sent. Group headers are no encoders and are skipped.
void SendRingValues(Talvex* main, const LedRingList& rings, int cable, bool force,
                    const std::function<int(const LedRingElement&)>& channelOf);
