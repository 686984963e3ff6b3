#pragma once
// The application-wide switch of Pontrel mode: control events and received values are acted on
// only while it is on. Set by the tray menu, the workstation scan and on connection.

#include "StaticState.h"

bool IsPontrelActive();
void SetIsPontrelActive(bool value);

// Off, as at start, for StaticState::Reset().
inline const bool kIsPontrelActiveRegistered =
    StaticState::Register([] { SetIsPontrelActive(false); });
