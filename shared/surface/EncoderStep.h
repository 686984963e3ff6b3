#pragma once
// One turn of an encoder as the surface reports it: a controller value below 64 is a step of
// +value, 64 or more a step of 64 - value (65 is -1, 127 is -63). The ring moves by that many
// 1/127 steps through its value setter, which clamps and sends.

class LedRingElement;

void ApplyEncoderStep(LedRingElement& ring, int controllerValue);
