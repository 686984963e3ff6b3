#pragma once
// The library-wide switch that selects the command bytes and input rules of the host program
// this library runs in. The application sets it once at start, before it creates a device.

bool IsPontrelHost();
void SetIsPontrelHost(bool value);
