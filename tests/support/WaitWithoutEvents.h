#pragma once
// Bounded waiting that runs no event meanwhile: the main thread handles nothing, as while a long
// import holds it, and other threads go on.

#include <chrono>
#include <functional>
#include <thread>

inline bool WaitWithoutEvents(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
