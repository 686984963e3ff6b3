/*
 * Turns a reported encoder step into a new ring value on the 0..1 scale.
 */
#include "EncoderStep.h"

#include "Funcs.h"
#include "LedRingElement.h"

void ApplyEncoderStep(LedRingElement& ring, int controllerValue) {
  ring.SetCurrentValue((ring.Value127() + Funcs::RelativeValue(controllerValue)) / 127.0);
}
