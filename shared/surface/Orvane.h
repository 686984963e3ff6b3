#pragma once
// The larger surface, the one this application drives: a transport unit, eight fader units and
// eight display units with twenty preset slots. On top of the engine it offers the reset
// sequence, the encoder layers, the switch between static and live display texts, key and RGB
// LEDs and the window-closing notice, and it decodes the status frames of its units (versions,
// connections, calibration) on the HID thread.

#include "EncoderAssignmentMode.h"
#include "OrvaneConsts.h"
#include "OrvaneDisplay.h"
#include "OrvaneF.h"
#include "OrvaneT.h"
#include "SurfaceModel.h"

#include <QByteArray>
#include <QColor>

#include <atomic>
#include <cstdint>
#include <memory>

class QObject;
struct Notification;

class Orvane : public SurfaceModel<Orvane, OrvaneConsts, OrvaneT, OrvaneF, OrvaneDisplay> {
 public:
  static constexpr int kVendorId = 0x04D8;
  static constexpr int kProductId = 0xE9E6;
  // The delay of the static displays' re-selection after a reset.
  static constexpr std::chrono::milliseconds kStaticReselectDelay{100};

  // Builds the model and opens the USB connection; without openUsb nothing is opened (for
  // decoding benchmarks and fuzzing, which feed reports by hand).
  explicit Orvane(bool openUsb = true);
  ~Orvane() override;

  EncoderAssignmentMode currentEncoderAssignmentMode() const {
    return currentEncoderAssignmentMode_.load();
  }
  void SetcurrentEncoderAssignmentMode(EncoderAssignmentMode m) {
    currentEncoderAssignmentMode_.store(m);
  }

  // Main thread. Resets the surface and the unit models: fresh displays, the saved static texts
  // in place, the layer None; with static displays on, they are selected again 100 ms later.
  void ResetDevice() override;
  void RestoreStaticDisplayTexts();
  // LED ids from 161 on go to the given unit's cable, lower ones to cable 0.
  void SetKeyLed(int id, bool on, int unit);
  void SetRgbLed(const QColor& color, std::uint8_t led, std::uint8_t unit);
  void SetRgbLedValues(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t led,
                       std::uint8_t unit);
  void SendWindowClosing();
  // Makes mode the active layer of every fader unit and sends its rings and displays again.
  void SetEncoderAssignmentMode(EncoderAssignmentMode mode);
  void SetDisplayStatic(bool isStatic, bool refresh);

  // HID thread: the status frames of the units.
  void DeviceDataReceivedOuter(const Notification& n);
  void DeviceDataReceivedInner(const QByteArray& bytes);

 private:
  void DecodeUnitVersion(const QByteArray& bytes);
  void DecodeUnitFlags(const QByteArray& bytes);
  void PostCalibration(const QString& name, const QString& k1, const QString& k2, const QString& k3,
                       const QByteArray& bytes);

  std::atomic<EncoderAssignmentMode> currentEncoderAssignmentMode_{EncoderAssignmentMode::None};
  // Owns the pending delayed re-selections: they die with the model.
  std::unique_ptr<QObject> delayedTasks_;
};
