#include "DemoSurface.h"

#include "OrvaneConsts.h"
#include "SurfaceNarrator.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kController = 0xB0;
constexpr std::uint8_t kPitchBend = 0xE0;
// Firmware versions in hundredths; 1.01 to 1.07 would draw the application's warning.
constexpr std::uint8_t kVersion = 112;

FirmwareModel::Topology EveryUnitAttached() {
  FirmwareModel::Topology topology;
  topology.transport = {true, kVersion, QString()};
  for (int i = 0; i < static_cast<int>(topology.faders.size()); ++i) {
    const auto at = static_cast<std::size_t>(i);
    topology.faders[at] = {true, kVersion,
                           QStringLiteral("QSIMF%1").arg(i + 1, 7, 10, QChar(u'0'))};
    topology.displays[at] = {true, kVersion,
                             QStringLiteral("QSIMD%1").arg(i + 1, 7, 10, QChar(u'0'))};
  }
  return topology;
}

}  // namespace

DemoSurface::DemoSurface() : firmware_(std::make_shared<FirmwareModel>()) {
  // Pontrel mode (3) on preset 1, with the layer the surface starts in.
  firmware_->SetStatus({.defaultPreset = 0, .activePreset = 0, .layer = 1, .mode = 3});
  firmware_->SetTopology(EveryUnitAttached());
  firmware_->SetPresetName(0, QStringLiteral("Demo"));
  sim_.SetResponder(std::make_shared<SurfaceNarrator>(firmware_));
  // A demo may run for hours: the record of written frames is for tests.
  sim_.SetRecordFrames(false);
  sim_.InstallAsDefaultTransport();
  sim_.Attach();
}

DemoSurface::~DemoSurface() = default;

void DemoSurface::ReportUnits() {
  firmware_->SendUnitVersions(sim_);
  firmware_->SendUnitSerials(sim_);
  firmware_->SendUnitFlags(sim_);
}

void DemoSurface::Key(int cable, int note, bool pressed) {
  FirmwareModel::SendMidi(sim_, static_cast<std::uint8_t>(cable), kNoteOn,
                          static_cast<std::uint8_t>(note),
                          pressed ? OrvaneConsts::KeyStatePressed : 0);
}

void DemoSurface::Turn(int cable, int controller, int steps) {
  // Relative steps: 1 to 63 to the right, 65 to 127 for 1 to 63 to the left.
  const int value = steps >= 0 ? steps : 64 - steps;
  FirmwareModel::SendMidi(sim_, static_cast<std::uint8_t>(cable), kController,
                          static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value));
}

void DemoSurface::MoveFader(int cable, int channel, int position) {
  const int value = position << 2;
  FirmwareModel::SendMidi(
      sim_, static_cast<std::uint8_t>(cable), static_cast<std::uint8_t>(kPitchBend | channel),
      static_cast<std::uint8_t>(value & 0x7F), static_cast<std::uint8_t>(value >> 7));
}
