#pragma once
// Programs of ours started as a new user starts them: in a fresh home folder of their own, with
// their output in output.txt there and nothing on standard input.

#include <sys/types.h>
#include <string>

// A new folder under /tmp whose name begins with prefix, with its runtime folder; empty when it
// cannot be made.
std::string FreshHome(const char* prefix);

// Starts program in home on the X server named display, or on the offscreen platform when
// display is empty. The caller ends it by its id.
pid_t StartInHome(const char* program, const std::string& home, const std::string& display);

// What the kernel counts resident of pid, in megabytes (MiB); negative when unreadable.
double ResidentMegabytes(pid_t pid);
