#pragma once
// The state of the link to the surface, as the watchdog and the handshake move it.

#include <optional>

enum class ConnectionState : int {
  connected = 0,
  waitingForDevice = 1,
  connecting = 2,
  disconnected = 3,
  connectionLost = 4,
  occupied = 5,
  potentiallyConnected = 6,
  error = 7,
};

inline std::optional<ConnectionState> ConnectionStateFromRaw(int raw) {
  if (raw < 0 || raw > 7) return std::nullopt;
  return static_cast<ConnectionState>(raw);
}
constexpr int RawValue(ConnectionState s) { return static_cast<int>(s); }
