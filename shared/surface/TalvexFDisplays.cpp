// TalvexF: the display sets, their refresh and the display frames.

#include "TalvexF.h"

#include "IsPontrelHost.h"
#include "Talvex.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Both line sizes are multiples of the chunk size, so a text line takes three whole chunks and an
// encoder function two.
constexpr int kTopLineBytes = 12;
constexpr int kEncoderFunctionBytes = 8;
constexpr int kChunkBytes = 4;
// Also the highest line number, and so the end of the line loop in RefreshDisplays.
constexpr int kEncoderFunctionLine = 3;

// The numbers run from 0 to 7, like the display index RefreshDisplays puts into the frames.
OLEDDisplayList NewDisplays(TalvexF* owner) {
  OLEDDisplayList list;
  for (int j = 0; j < TalvexF::kStrips; ++j) {
    auto d = std::make_shared<OLEDDisplay>(owner);
    d->SetNo(j);
    list.push_back(std::move(d));
  }
  return list;
}

}  // namespace

OLEDDisplayList TalvexF::Displays() const { return ReadLocked(Displays_); }
void TalvexF::SetDisplays(OLEDDisplayList v) { WriteLocked(Displays_, std::move(v)); }
OLEDDisplayList TalvexF::StaticDisplays() const { return ReadLocked(StaticDisplays_); }
void TalvexF::SetStaticDisplays(OLEDDisplayList v) { WriteLocked(StaticDisplays_, std::move(v)); }
std::vector<OLEDDisplayList> TalvexF::VirtualDisplays() const {
  return ReadLocked(VirtualDisplays_);
}
void TalvexF::SetVirtualDisplays(std::vector<OLEDDisplayList> v) {
  WriteLocked(VirtualDisplays_, std::move(v));
}
OLEDDisplayList TalvexF::CurrentlyActiveDisplays() const {
  return ReadLocked(CurrentlyActiveDisplays_);
}
void TalvexF::SetCurrentlyActiveDisplays(OLEDDisplayList v) {
  WriteLocked(CurrentlyActiveDisplays_, std::move(v));
}

// All sets are replaced under one lock, so a refresh, which takes the same mutex, never meets a
// half-built mix.
void TalvexF::InitDisplays() {
  std::lock_guard lock(UnitMutex());
  static const char* const kLayerFunctions[] = {"Pan", "EQ", "Send", "FX"};
  VirtualDisplays_.clear();
  for (const char* function : kLayerFunctions) {
    OLEDDisplayList layer = NewDisplays(this);
    for (const auto& d : layer)
      d->Set_TextEncoderFunction(QString::fromLatin1(function));
    VirtualDisplays_.push_back(std::move(layer));
  }
  Displays_ = NewDisplays(this);
  StaticDisplays_ = NewDisplays(this);
  for (int i = 0; i < kStrips; ++i) {
    const auto& s = StaticDisplays_[static_cast<std::size_t>(i)];
    // Unit 0 gets the tracks 1 to 8, unit 1 gets 9 to 16.
    s->Set_TrackNo(ID() * kStrips + i + 1);
    if (Main() != nullptr) Main()->AppendStaticDisplay(s);
  }
  // Copies the list but shares the displays, so a text set on a live display is also set on the
  // active one until another set becomes active.
  CurrentlyActiveDisplays_ = Displays_;
}

void TalvexF::RefreshDisplays(bool force) {
  // Cleared before the work, because a display held back below sets it again; clearing it at the
  // end would lose that retry.
  dtRefreshDisplayNeeded_ = false;
  // One refresh at a time per unit: a display's setters may run on any thread (the application
  // sets them on the main thread), and each refresh must see the other's cleared flags and time
  // stamps.
  std::lock_guard lock(UnitMutex());
  // Leaving here takes no value, so what is flagged waits for a later refresh.
  if (Displays_.empty() || Main() == nullptr || !Main()->IsInPontrelMode()) return;
  const SteadyPoint now = Clock::Current().SteadyNow();
  bool trackNumbersDue = false;
  // The two sets can be replaced separately, so their sizes may differ.
  const std::size_t count = std::min(CurrentlyActiveDisplays_.size(), Displays_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const auto& live = Displays_[i];
    const auto& active = CurrentlyActiveDisplays_[i];
    // The time stamp and the meters belong to the live display, while texts and track number come
    // from the active one, which may be a layer's. A display processed 30 ms ago is skipped with
    // its flags untouched; at exactly 100 ms it is due again.
    if (!force && live->LastRefresh() > now - kRefreshInterval) {
      HoldBackRefresh();
      continue;
    }
    // Stamped even if nothing turns out to be flagged, so a change right after an idle pass still
    // waits out the interval.
    live->SetLastRefresh(now);
    const int display = static_cast<int>(i);
    for (int line = 1; line <= kEncoderFunctionLine; ++line) {
      if (auto text = active->TakeTextLine(line, force)) SendDisplayText(*text, line, display);
    }
    if (auto level = live->TakeVUMeterLeft()) {
      Main()->SendMidi(MidiMessageType::channelPreasure, display, *level, 0, ID());
    }
    if (auto level = live->TakeVUMeterRight()) {
      Main()->SendMidi(MidiMessageType::channelPreasure, display, *level, 1, ID());
    }
    if (active->TakeTrackNo(force)) trackNumbersDue = true;
  }
  // One frame carries the numbers of all eight strips, so a single flagged number sends them all,
  // including those of displays held back above.
  if (!trackNumbersDue) return;
  std::array<std::uint8_t, kStrips> numbers{};
  for (std::size_t i = 0; i < numbers.size() && i < CurrentlyActiveDisplays_.size(); ++i) {
    const int n = CurrentlyActiveDisplays_[i]->TrackNo();
    // One byte on the wire; a number it cannot carry goes out as 0, which shows no number,
    // rather than as a wrapped, wrong one.
    numbers[i] = n >= 0 && n <= 255 ? static_cast<std::uint8_t>(n) : 0;
  }
  SendTrackNumbers(ID() + 1, numbers);
}

void TalvexF::SendDisplayText(const QString& text, int line, int display) {
  const int size = line == kEncoderFunctionLine ? kEncoderFunctionBytes : kTopLineBytes;
  QByteArray buffer = text.toUtf8().left(size);
  buffer.append(QByteArray(size - buffer.size(), '\0'));
  for (int offset = 0; offset < size; offset += kChunkBytes)
    SendDisplayTextChunk(ID() + 1, display, line, offset, buffer);
}

void TalvexF::SendDisplayTextChunk(int unit, int display, int line, int offset,
                                   const QByteArray& buffer) {
  if (Main() == nullptr) return;
  // Each of these goes out as one byte, so a value that does not fit drops the chunk instead of
  // wrapping.
  for (int v : {unit, display, line, offset}) {
    if (v < 0 || v > 255) return;
  }
  QByteArray payload;
  payload.reserve(6 + kChunkBytes);
  for (int b : {0x0A, IsPontrelHost() ? 0x23 : 0x24, unit, display, line, offset})
    payload.append(static_cast<char>(b));
  for (int k = 0; k < kChunkBytes; ++k) {
    // Past the end of the buffer zeros are sent, which keeps the payload at ten bytes.
    const int at = offset + k;
    payload.append(at < buffer.size() ? buffer[at] : '\0');
  }
  Main()->SendCommand(payload, true);
}

void TalvexF::SendTrackNumbers(int unit, const std::array<std::uint8_t, kStrips>& numbers) {
  if (Main() == nullptr || unit < 0 || unit > 255) return;
  QByteArray payload;
  payload.reserve(4 + kStrips);
  // Four leading bytes, then one per strip: twelve in all.
  for (int b : {0x0A, 0x25, unit, 0x00})
    payload.append(static_cast<char>(b));
  for (std::uint8_t n : numbers)
    payload.append(static_cast<char>(n));
  Main()->SendCommand(payload, true);
}

void TalvexF::dtRefreshDisplay_Tick() {
  if (dtRefreshDisplayNeeded_) RefreshDisplays(false);
  // The refresh held something back again, so the timer keeps running for the next tick.
  if (dtRefreshDisplayNeeded_) return;
  // Cleared before the stop, so that a thread holding back a refresh from here on queues a new
  // start, which runs after this tick.
  refreshTimerRunning_ = false;
  dtRefreshDisplay->stop();
  // A refresh held back on another thread meanwhile found the timer still running.
  if (dtRefreshDisplayNeeded_) HoldBackRefresh();
}

// The flag is set before the timer state is tested. A caller that finds the timer running can then
// rely on the tick, which looks at the flag once more after stopping.
void TalvexF::HoldBackRefresh() {
  dtRefreshDisplayNeeded_ = true;
  // The exchange lets only one of several threads start the timer.
  if (refreshTimerRunning_.exchange(true)) return;
  QTimer* timer = dtRefreshDisplay.get();
  if (QThread::currentThread() == timer->thread()) {
    timer->start();
  } else {
    // A timer starts on its own thread; the call is dropped if the unit is gone by then.
    QMetaObject::invokeMethod(
        timer, [timer] { timer->start(); }, Qt::QueuedConnection);
  }
}
