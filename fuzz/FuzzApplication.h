#pragma once
// The Qt application object of a fuzz target, because PostToMain and the device's timers need
// one: created once per process on first use and kept until exit.

namespace FuzzApplication {

void Ensure();
// Runs what the code under test handed to the main thread, including work that work posts,
// so an input is fully decoded before its run ends.
void RunPostedWork();

}  // namespace FuzzApplication
