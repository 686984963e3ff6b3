#pragma once
// The surface's firmware as the host sees it: it answers the handshake (normally or from
// update mode), pings, status and preset-options requests, preset switches and flash-bank
// reads and writes, keeps what the host sets on the units (SurfaceState), and can speak on its
// own (status frames, serial characters, its own handshake request, MIDI from any unit). Faults
// can be injected.
//
// Every reply avoids the lengths 4 and 32 as its first byte: a report starting with 4 is
// always MIDI and one starting with 0x20 always a bank chunk.

#include "FlashModel.h"
#include "SimResponder.h"
#include "SimSurfaceModel.h"
#include "SurfaceState.h"

#include <QByteArray>
#include <QString>

#include <array>

#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class FirmwareModel : public SimResponder {
 public:
  struct Status {
    std::uint8_t defaultPreset = 0;
    std::uint8_t activePreset = 0;
    std::uint8_t layer = 1;
    std::uint8_t mode = 3;  // 3: Pontrel mode
  };

  // One attached unit of the surface as its status frames report it.
  struct Unit {
    bool present = false;
    std::uint8_t version = 0;
    QString serial;
  };
  // Which units are attached: the transport unit, fader units and display units 1..8.
  struct Topology {
    Unit transport;
    std::array<Unit, 8> faders;
    std::array<Unit, 8> displays;
  };

  explicit FirmwareModel(SimSurfaceModel model = SimSurfaceModel::Orvane())
      : model_(std::move(model)), flash_(model_.bankSize) {}

  const SimSurfaceModel& Model() const { return model_; }

  void OnFrame(SurfaceSimulator& sim, const QByteArray& frame) override;

  // Behaviour switches.
  void SetUpdateMode(bool on);
  void SetAnswersPings(bool on);
  void SetAnswersHandshake(bool on);
  // Whether a unit query [0A 71 u] is answered with fader unit u's version and serial. Off by
  // default: what the real surface sends back is not known.
  void SetAnswersUnitQueries(bool on);
  void SetStatus(const Status& status);
  Status GetStatus() const;

  void SetTopology(const Topology& topology);
  Topology GetTopology() const;
  // A version frame for every attached unit.
  void SendUnitVersions(SurfaceSimulator& sim) const;
  // The connection flags as the model reports them: the Orvane in one frame, the Pellix in a
  // unit frame and a display frame.
  void SendUnitFlags(SurfaceSimulator& sim) const;
  // The serial characters of every attached fader and display unit that has a serial.
  void SendUnitSerials(SurfaceSimulator& sim) const;
  // kind 0xFC (measurement: slave, data, value) or 0xFD (colour: three values).
  static void SendCalibration(SurfaceSimulator& sim, std::uint8_t kind, std::uint8_t a,
                              std::uint8_t b, std::uint8_t c);
  // [12, '*', '-', transport, strip 0..7]: a strip's byte holds its fader unit in the low nibble
  // and its display unit in the high nibble, the layout the Orvane decoder reads.
  static QByteArray UnitFlagsFrame(const Topology& topology);
  // The Pellix's [12, '*', '-', transport, fader 0..7] and [11, '*', '.', display 0..7], one
  // byte per unit, 1 when attached.
  static QByteArray PellixUnitFlagsFrame(const Topology& topology);
  static QByteArray PellixDisplayFlagsFrame(const Topology& topology);

  // What the host set on the surface's units.
  const SurfaceState& Surface() const { return surface_; }
  SurfaceState& Surface() { return surface_; }

  // Flash. A preset name goes into the names bank at its slot, encoded as the host writes it.
  void SetPresetName(int id, const QString& name);
  QByteArray Bank(std::uint8_t bank) const;
  void SetBank(std::uint8_t bank, const QByteArray& bytes);
  // Each listed chunk's next reply is lost (once per listing).
  void DropChunkOnce(std::uint8_t chunk);
  void SetDropAllChunks(bool on);
  // Answer chunk requests with this kind instead of the right one (0 restores).
  void SetChunkKindOverride(std::uint8_t kind);
  int ChunkRequestCount() const;

  // Unsolicited reports.
  void SendStatus(SurfaceSimulator& sim, std::uint8_t flags = 0) const;
  void SendHandshakeRequest(SurfaceSimulator& sim) const;
  void SendSerial(SurfaceSimulator& sim, std::uint8_t unit, const QString& serial) const;
  static void SendMidi(SurfaceSimulator& sim, std::uint8_t cable, std::uint8_t status,
                       std::uint8_t data1, std::uint8_t data2);

  static QByteArray StatusFrame(const Status& s, std::uint8_t flags);

 private:
  void OnCommand(SurfaceSimulator& sim, const QByteArray& payload);
  void OnChunkRequest(SurfaceSimulator& sim, std::uint8_t code, std::uint8_t bank,
                      std::uint8_t chunk);
  void AnswerUnitQuery(SurfaceSimulator& sim, int unit) const;
  // Version frames number display units after the fader units on the Pellix.
  int DisplayUnitNumber(int index) const;

  const SimSurfaceModel model_;
  SurfaceState surface_;  // guarded by its own lock
  mutable std::mutex mutex_;
  FlashModel flash_;
  Status status_;
  Topology topology_;
  bool updateMode_ = false;
  bool answersPings_ = true;
  bool answersHandshake_ = true;
  bool answersUnitQueries_ = false;
  bool dropAllChunks_ = false;
  std::uint8_t chunkKindOverride_ = 0;
  std::multiset<std::uint8_t> dropOnce_;
  int chunkRequests_ = 0;
};
