#pragma once
// The frames in which a surface reports on its units, [size, '*', kind, ...], as the models'
// decoders take them from the device-data notification on the HID thread.

#include <QByteArray>

#include <cstdint>
#include <optional>

class TalvexX;

namespace UnitStatusFrame {

inline constexpr std::uint8_t kKindVersion = 0x20;
inline constexpr std::uint8_t kVersionSubKind = 0x0B;
inline constexpr std::uint8_t kKindUnitFlags = 0x2D;

// The kind of a status frame; none for a bank chunk, a frame of another class or one too short
// to name its kind.
std::optional<std::uint8_t> KindOf(const QByteArray& report);
// Stores a unit's connection flag; when it changed, posts "mvk.EventKeyConnectedSlavesChanged"
// and gives true.
bool ChangeConnection(TalvexX& unit, bool connected);
inline std::uint8_t At(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b[i]); }

}  // namespace UnitStatusFrame
