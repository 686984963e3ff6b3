/*
 * Plays the surface's side of the protocol. A frame from the host first updates the unit state; a
 * command may then lead to injected reports, and a bank write changes the flash. Status, topology,
 * flash and the fault switches share one mutex, while the unit state has its own lock. Replies are
 * built from that shared state and injected after the mutex is released. The setters change how
 * later commands are answered and send nothing themselves; the Send methods inject reports without
 * waiting for a request.
 */
#include "FirmwareModel.h"

#include "ByteList.h"
#include "PresetElement.h"
#include "SurfaceSimulator.h"

namespace {

std::uint8_t At(const QByteArray& b, int i) { return static_cast<std::uint8_t>(b[i]); }

}  // namespace

// The layer goes into the high nibble and the flags' low four bits into the low one: layer 1 with
// flags 1 gives 0x11.
QByteArray FirmwareModel::StatusFrame(const Status& s, std::uint8_t flags) {
  return ByteList({8, 0x2A, 0x21, 0x01, s.defaultPreset, s.activePreset,
                   (s.layer << 4) | (flags & 0x0F), s.mode});
}

void FirmwareModel::OnFrame(SurfaceSimulator& sim, const QByteArray& frame) {
  surface_.Apply(frame);
  // A command names 8 or 16 in its first byte. The two header bytes are cut off, so OnCommand
  // finds the command code at index 0.
  if (frame.size() >= 3 && (At(frame, 0) == 8 || At(frame, 0) == 16) && At(frame, 1) == 0x2A) {
    OnCommand(sim, frame.mid(2));
  } else if (frame.size() == 33 && At(frame, 0) == 0x20 && At(frame, 1) == 0x2A &&
             At(frame, 2) == 0x2A) {
    std::lock_guard lock(mutex_);
    flash_.StoreChunkFrame(frame);
  }
}

// Branches are tried in order, and a payload that matches none gets no reply. Each one that
// answers releases the lock first: InjectReport takes the simulator's lock, and the helpers called
// here lock this mutex again, which would deadlock because it is not recursive.
void FirmwareModel::OnCommand(SurfaceSimulator& sim, const QByteArray& p) {
  std::unique_lock lock(mutex_);
  // Compares leading bytes, so padding after a short command does not matter; a payload shorter
  // than the prefix does not match.
  const auto is = [&](std::initializer_list<int> prefix) {
    if (p.size() < static_cast<qsizetype>(prefix.size())) return false;
    int i = 0;
    for (int b : prefix) {
      if (At(p, i++) != b) return false;
    }
    return true;
  };
  if (is({0x2B, 0x29, 0x2C, 0x28})) {
    if (!answersHandshake_) return;
    const QByteArray reply =
        updateMode_ ? ByteList({5, 0x2A, 0x2C, 0x2D, 0x2E}) : ByteList({3, 0x2A, 0x2B});
    lock.unlock();
    sim.InjectReport(reply);
  } else if (is({0x00})) {
    if (!answersPings_) return;
    lock.unlock();
    sim.InjectReport(ByteList({3, 0x2A, 0x00}));
  } else if (is({0x21, 0x01})) {
    const QByteArray reply = StatusFrame(status_, 0);
    lock.unlock();
    sim.InjectReport(reply);
  } else if (is({0x22, 0x42})) {
    const int mode = status_.mode;
    lock.unlock();
    sim.InjectReport(ByteList({5, 0x2A, 0x22, 0x42, mode}));
  } else if (is({0x22, 0x41, 0x00})) {
    lock.unlock();
    sim.InjectReport(ByteList({5, 0x2A, 0x22, 0x41, 0x00}));
  } else if (p.size() >= 3 && At(p, 0) == 0x20 && (At(p, 1) == 0x03 || At(p, 1) == 0x04)) {
    // Preset switch: code 4 also makes the preset the default, as the Pontrel host expects.
    const std::uint8_t id = At(p, 2);
    // Compared before the default is overwritten. With default 2, code 4 and preset 5 set the
    // flag; sending the same again gives 0, and so does code 3.
    const bool defaultChanged = At(p, 1) == 0x04 && status_.defaultPreset != id;
    if (At(p, 1) == 0x04) status_.defaultPreset = id;
    status_.activePreset = id;
    const QByteArray reply = StatusFrame(status_, defaultChanged ? 1 : 0);
    lock.unlock();
    sim.InjectReport(reply);
  } else if (is({0x0A, 0x71}) && p.size() >= 3) {
    if (!answersUnitQueries_) return;
    lock.unlock();
    AnswerUnitQuery(sim, At(p, 2));
  } else if (p.size() >= 4 && At(p, 0) == 0x22 &&
             (At(p, 1) == 0x22 || At(p, 1) == 0x23 || At(p, 1) == 0x3A)) {
    lock.unlock();
    OnChunkRequest(sim, At(p, 1), At(p, 2), At(p, 3));
  }
}

// Counts the request before a fault can drop it, so lost replies show in ChunkRequestCount too.
// While all chunks are dropped, the one-time entries are left for later.
void FirmwareModel::OnChunkRequest(SurfaceSimulator& sim, std::uint8_t code, std::uint8_t bank,
                                   std::uint8_t chunk) {
  QByteArray reply;
  {
    std::lock_guard lock(mutex_);
    ++chunkRequests_;
    if (dropAllChunks_) return;
    if (auto it = dropOnce_.find(chunk); it != dropOnce_.end()) {
      // Erasing by iterator takes out one entry, so a chunk listed twice loses two replies.
      dropOnce_.erase(it);
      return;
    }
    std::uint8_t kind = code == 0x23 ? 0xE5 : (code == 0x22 ? 0xE3 : 0xE4);
    if (chunkKindOverride_ != 0) kind = chunkKindOverride_;
    reply = flash_.ChunkReply(kind, bank, chunk);
  }
  sim.InjectReport(reply);
}

void FirmwareModel::SetUpdateMode(bool on) {
  std::lock_guard lock(mutex_);
  updateMode_ = on;
}

void FirmwareModel::SetAnswersPings(bool on) {
  std::lock_guard lock(mutex_);
  answersPings_ = on;
}

void FirmwareModel::SetAnswersHandshake(bool on) {
  std::lock_guard lock(mutex_);
  answersHandshake_ = on;
}

void FirmwareModel::SetAnswersUnitQueries(bool on) {
  std::lock_guard lock(mutex_);
  answersUnitQueries_ = on;
}

// Units count from 1. A number outside 1 to 8 or an absent fader unit gets no answer; an empty
// serial leaves just the version frame.
void FirmwareModel::AnswerUnitQuery(SurfaceSimulator& sim, int unit) const {
  if (unit < 1 || unit > 8) return;
  const Unit f = GetTopology().faders[static_cast<std::size_t>(unit - 1)];
  if (!f.present) return;
  sim.InjectReport(ByteList({7, 0x2A, 0x20, 0x0B, unit, 5, f.version}));
  if (!f.serial.isEmpty()) SendSerial(sim, static_cast<std::uint8_t>(unit), f.serial);
}

void FirmwareModel::SetStatus(const Status& status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

FirmwareModel::Status FirmwareModel::GetStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

QByteArray FirmwareModel::Bank(std::uint8_t bank) const {
  std::lock_guard lock(mutex_);
  return flash_.Bank(bank);
}

void FirmwareModel::SetBank(std::uint8_t bank, const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  flash_.SetBank(bank, bytes);
}

// Changes one name slot and leaves the rest of the bank alone. On the Orvane slot 3 starts at 64 +
// 3 * 64 = 256, on the Pellix at 40 + 3 * 60 = 220. An id out of range or a name that SetName
// refuses leaves the flash unchanged.
void FirmwareModel::SetPresetName(int id, const QString& name) {
  PresetElement slot;
  slot.SetEncodedName(QByteArray(PresetElement::kNameCapacity, '\0'));
  if (id < 0 || id >= model_.presetCount || !slot.SetName(name)) return;
  std::lock_guard lock(mutex_);
  // The bank is read, edited and written back under one lock, so a chunk the host stores meanwhile
  // is not lost.
  QByteArray bank = flash_.Bank(model_.namesBank);
  const QByteArray encoded = slot.EncodedName().left(model_.nameLength);
  bank.replace(model_.namesStart + id * model_.nameLength, encoded.size(), encoded);
  flash_.SetBank(model_.namesBank, bank);
}

void FirmwareModel::DropChunkOnce(std::uint8_t chunk) {
  std::lock_guard lock(mutex_);
  dropOnce_.insert(chunk);
}

void FirmwareModel::SetDropAllChunks(bool on) {
  std::lock_guard lock(mutex_);
  dropAllChunks_ = on;
}

void FirmwareModel::SetChunkKindOverride(std::uint8_t kind) {
  std::lock_guard lock(mutex_);
  chunkKindOverride_ = kind;
}

int FirmwareModel::ChunkRequestCount() const {
  std::lock_guard lock(mutex_);
  return chunkRequests_;
}

void FirmwareModel::SendStatus(SurfaceSimulator& sim, std::uint8_t flags) const {
  sim.InjectReport(StatusFrame(GetStatus(), flags));
}

void FirmwareModel::SendHandshakeRequest(SurfaceSimulator& sim) const {
  sim.InjectReport(ByteList({2, 0x2B}));
}

// Sends one report per character, numbered from 1, and stops after 12. Serial "AB" for unit 3
// gives 3, 1, 'A' and then 3, 2, 'B' after the header.
void FirmwareModel::SendSerial(SurfaceSimulator& sim, std::uint8_t unit,
                               const QString& serial) const {
  for (int i = 0; i < serial.size() && i < 12; ++i) {
    sim.InjectReport(ByteList({6, 0x2A, 0xBE, unit, i + 1, serial.at(i).toLatin1()}));
  }
}

void FirmwareModel::SendMidi(SurfaceSimulator& sim, std::uint8_t cable, std::uint8_t status,
                             std::uint8_t data1, std::uint8_t data2) {
  sim.InjectReport(ByteList({4, cable, status, data1, data2}));
}

void FirmwareModel::SetTopology(const Topology& topology) {
  std::lock_guard lock(mutex_);
  topology_ = topology;
}

FirmwareModel::Topology FirmwareModel::GetTopology() const {
  std::lock_guard lock(mutex_);
  return topology_;
}

QByteArray FirmwareModel::UnitFlagsFrame(const Topology& t) {
  QByteArray frame = ByteList({12, 0x2A, 0x2D, t.transport.present ? 1 : 0});
  for (std::size_t i = 0; i < 8; ++i) {
    // A strip with both units gives 0x11, one with just a display 0x10.
    const int strip = (t.faders[i].present ? 0x01 : 0) | (t.displays[i].present ? 0x10 : 0);
    frame.append(static_cast<char>(strip));
  }
  return frame;
}

QByteArray FirmwareModel::PellixUnitFlagsFrame(const Topology& t) {
  QByteArray frame = ByteList({12, 0x2A, 0x2D, t.transport.present ? 1 : 0});
  for (const auto& f : t.faders)
    frame.append(static_cast<char>(f.present ? 1 : 0));
  return frame;
}

QByteArray FirmwareModel::PellixDisplayFlagsFrame(const Topology& t) {
  QByteArray frame = ByteList({11, 0x2A, 0x2E});
  for (const auto& d : t.displays)
    frame.append(static_cast<char>(d.present ? 1 : 0));
  return frame;
}

// Index 0 is display unit 9 on the Pellix but 1 on the Orvane, where the type byte of the version
// frame tells it from fader unit 1.
int FirmwareModel::DisplayUnitNumber(int index) const {
  return index + (model_.kind == SimSurfaceModel::Kind::Pellix ? 9 : 1);
}

void FirmwareModel::SendUnitVersions(SurfaceSimulator& sim) const {
  // Works on a copy, so SetTopology may run while the reports go out and they still describe one
  // topology.
  const Topology t = GetTopology();
  constexpr int kTransport = 1, kFader = 5, kDisplay = 8;
  if (t.transport.present)
    sim.InjectReport(ByteList({7, 0x2A, 0x20, 0x0B, 0, kTransport, t.transport.version}));
  for (int i = 0; i < 8; ++i) {
    const auto& f = t.faders[static_cast<std::size_t>(i)];
    const auto& d = t.displays[static_cast<std::size_t>(i)];
    if (f.present) sim.InjectReport(ByteList({7, 0x2A, 0x20, 0x0B, i + 1, kFader, f.version}));
    if (d.present)
      sim.InjectReport(ByteList({7, 0x2A, 0x20, 0x0B, DisplayUnitNumber(i), kDisplay, d.version}));
  }
}

void FirmwareModel::SendUnitFlags(SurfaceSimulator& sim) const {
  const Topology t = GetTopology();
  if (model_.kind == SimSurfaceModel::Kind::Orvane) {
    sim.InjectReport(UnitFlagsFrame(t));
  } else {
    sim.InjectReport(PellixUnitFlagsFrame(t));
    sim.InjectReport(PellixDisplayFlagsFrame(t));
  }
}

void FirmwareModel::SendUnitSerials(SurfaceSimulator& sim) const {
  const Topology t = GetTopology();
  // Serial reports number fader units 1..8 and display units 9..16.
  for (int i = 0; i < 8; ++i) {
    const auto& f = t.faders[static_cast<std::size_t>(i)];
    const auto& d = t.displays[static_cast<std::size_t>(i)];
    if (f.present && !f.serial.isEmpty())
      SendSerial(sim, static_cast<std::uint8_t>(i + 1), f.serial);
    if (d.present && !d.serial.isEmpty())
      SendSerial(sim, static_cast<std::uint8_t>(i + 9), d.serial);
  }
}

void FirmwareModel::SendCalibration(SurfaceSimulator& sim, std::uint8_t kind, std::uint8_t a,
                                    std::uint8_t b, std::uint8_t c) {
  sim.InjectReport(ByteList({7, 0x2A, kind, 0, a, b, c}));
}
