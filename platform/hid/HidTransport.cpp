/*
 * Makes transports through a replaceable factory. It runs with the mutex held, so a factory must
 * not call either function here.
 */
#include "HidTransport.h"

#include "LinuxHidTransport.h"

#include <mutex>

namespace {
std::mutex factoryMutex;
HidTransportFactory factory;
}  // namespace

std::unique_ptr<HidTransport> CreateHidTransport() {
  {
    std::lock_guard lock(factoryMutex);
    if (factory) return factory();
  }
  return std::make_unique<LinuxHidTransport>();
}

void SetHidTransportFactory(HidTransportFactory f) {
  std::lock_guard lock(factoryMutex);
  factory = std::move(f);
}
