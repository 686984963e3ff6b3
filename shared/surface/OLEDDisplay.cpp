/*
 * Holds the values of one channel display and hands them to the refresh. A public setter goes
 * through Store or SetLevel, which change the value and raise its flag in one locked step, and
 * then calls the owning unit. The Take methods are the other end: they return what is due and
 * clear the flag under the same lock, so a value set in between is not lost.
 */
#include "OLEDDisplay.h"

#include "TalvexF.h"

OLEDDisplay::OLEDDisplay(TalvexF* ownerBoss)
    : OwnerBoss_(ownerBoss), LastRefresh_(Clock::Current().SteadyNow()) {
  // Without an owner the display keeps unit 0 until SetExNo is called.
  if (ownerBoss != nullptr) ExNo_ = ownerBoss->ID();
}

int OLEDDisplay::No() const { return Read(No_); }
void OLEDDisplay::SetNo(int v) { Write(No_, v); }
int OLEDDisplay::ExNo() const { return Read(ExNo_); }
void OLEDDisplay::SetExNo(int v) { Write(ExNo_, v); }

int OLEDDisplay::ChannelNo() const {
  std::lock_guard lock(mutex_);
  // Eight displays per unit, counted from 1: unit 2, display 3 gives 2 * 8 + 3 + 1 = 20. Both
  // numbers are read under one lock, so they belong together.
  return ExNo_ * 8 + No_ + 1;
}

QString OLEDDisplay::ChannelTitle() const {
  //% "Channel"
  return qtTrId("sChannel") + u' ' + QString::number(ChannelNo());
}

QString OLEDDisplay::DisplayTag() const {
  std::lock_guard lock(mutex_);
  return QStringLiteral(" (Ex %1 / Disp %2)").arg(ExNo_ + 1).arg(No_ + 1);
}

template <class T>
bool OLEDDisplay::Store(T& field, bool& flag, const T& v) {
  std::lock_guard lock(mutex_);
  // An equal value leaves the flag as it is, so one still waiting to be sent stays due.
  if (field == v) return false;
  field = v;
  flag = true;
  return true;
}

void OLEDDisplay::Refresh() {
  // Outside the display's lock: the refresh takes the unit's lock, then the displays' locks.
  if (OwnerBoss_ != nullptr) OwnerBoss_->RefreshDisplays(false);
}

QString OLEDDisplay::TextLineTop() const { return Read(_TextLineTop); }
void OLEDDisplay::SetTextLineTop(const QString& v) {
  if (Store(_TextLineTop, TextLineTopNeedsRefresh_, v)) Refresh();
}
// Does not touch the flag: if it is already raised, the next TakeTextLine returns this newer text.
void OLEDDisplay::Set_TextLineTop(const QString& v) { Write(_TextLineTop, v); }

QString OLEDDisplay::TextLineBottom() const { return Read(_TextLineBottom); }
void OLEDDisplay::SetTextLineBottom(const QString& v) {
  if (Store(_TextLineBottom, TextLineBottomNeedsRefresh_, v)) Refresh();
}
void OLEDDisplay::Set_TextLineBottom(const QString& v) { Write(_TextLineBottom, v); }

QString OLEDDisplay::TextEncoderFunction() const { return Read(_TextEncoderFunction); }
void OLEDDisplay::SetTextEncoderFunction(const QString& v) {
  if (Store(_TextEncoderFunction, TextEncoderFunctionNeedsRefresh_, v)) Refresh();
}
void OLEDDisplay::Set_TextEncoderFunction(const QString& v) { Write(_TextEncoderFunction, v); }

int OLEDDisplay::TrackNo() const { return Read(_TrackNo); }
void OLEDDisplay::SetTrackNo(int v) {
  if (Store(_TrackNo, TrackNoNeedsRefresh_, v)) Refresh();
}
void OLEDDisplay::Set_TrackNo(int v) { Write(_TrackNo, v); }

// The inner block ends the lock before Refresh, because std::mutex is not recursive and the
// refresh locks the displays again. With 90 waiting, 40 is dropped and 100 replaces it; once 100
// has been taken, 40 is accepted.
void OLEDDisplay::SetLevel(int& level, bool& flag, int v) {
  {
    std::lock_guard lock(mutex_);
    // Peak hold: a level waiting to be sent is replaced only by one that is not lower.
    if (level == v || (flag && v < level)) return;
    level = v;
    flag = true;
  }
  Refresh();
}

int OLEDDisplay::VUMeterLeft() const { return Read(_VUMeterLeft); }
void OLEDDisplay::SetVUMeterLeft(int v) { SetLevel(_VUMeterLeft, VUMeterLeftNeedsRefresh_, v); }
int OLEDDisplay::VUMeterRight() const { return Read(_VUMeterRight); }
void OLEDDisplay::SetVUMeterRight(int v) { SetLevel(_VUMeterRight, VUMeterRightNeedsRefresh_, v); }

bool OLEDDisplay::VUMeterClipLeft() const { return Read(_VUMeterClipLeft); }
void OLEDDisplay::SetVUMeterClipLeft(bool v) {
  if (Store(_VUMeterClipLeft, VUMeterClipLeftNeedsRefresh_, v)) Refresh();
}
bool OLEDDisplay::VUMeterClipRight() const { return Read(_VUMeterClipRight); }
void OLEDDisplay::SetVUMeterClipRight(bool v) {
  if (Store(_VUMeterClipRight, VUMeterClipRightNeedsRefresh_, v)) Refresh();
}

bool OLEDDisplay::TextLineTopNeedsRefresh() const { return Read(TextLineTopNeedsRefresh_); }
// Changes the flag alone and starts no refresh, so a flag raised here waits for the next one.
void OLEDDisplay::SetTextLineTopNeedsRefresh(bool v) { Write(TextLineTopNeedsRefresh_, v); }
bool OLEDDisplay::TextLineBottomNeedsRefresh() const { return Read(TextLineBottomNeedsRefresh_); }
void OLEDDisplay::SetTextLineBottomNeedsRefresh(bool v) { Write(TextLineBottomNeedsRefresh_, v); }
bool OLEDDisplay::TextEncoderFunctionNeedsRefresh() const {
  return Read(TextEncoderFunctionNeedsRefresh_);
}
void OLEDDisplay::SetTextEncoderFunctionNeedsRefresh(bool v) {
  Write(TextEncoderFunctionNeedsRefresh_, v);
}
bool OLEDDisplay::TrackNoNeedsRefresh() const { return Read(TrackNoNeedsRefresh_); }
void OLEDDisplay::SetTrackNoNeedsRefresh(bool v) { Write(TrackNoNeedsRefresh_, v); }
bool OLEDDisplay::VUMeterLeftNeedsRefresh() const { return Read(VUMeterLeftNeedsRefresh_); }
bool OLEDDisplay::VUMeterRightNeedsRefresh() const { return Read(VUMeterRightNeedsRefresh_); }
bool OLEDDisplay::VUMeterClipLeftNeedsRefresh() const { return Read(VUMeterClipLeftNeedsRefresh_); }
bool OLEDDisplay::VUMeterClipRightNeedsRefresh() const {
  return Read(VUMeterClipRightNeedsRefresh_);
}

SteadyPoint OLEDDisplay::LastRefresh() const { return Read(LastRefresh_); }
void OLEDDisplay::SetLastRefresh(SteadyPoint t) {
  std::lock_guard lock(mutex_);
  LastRefresh_ = t;
}

// A line number other than 1 to 3 gives nothing, even with force. The text is copied while the
// lock is still held, so a setter on another thread cannot change it midway.
std::optional<QString> OLEDDisplay::TakeTextLine(int line, bool force) {
  std::lock_guard lock(mutex_);
  bool* flag = nullptr;
  const QString* text = nullptr;
  switch (line) {
    case 1:
      flag = &TextLineTopNeedsRefresh_;
      text = &_TextLineTop;
      break;
    case 2:
      flag = &TextLineBottomNeedsRefresh_;
      text = &_TextLineBottom;
      break;
    case 3:
      flag = &TextEncoderFunctionNeedsRefresh_;
      text = &_TextEncoderFunction;
      break;
    default:
      return std::nullopt;
  }
  if (!*flag && !force) return std::nullopt;
  *flag = false;
  return *text;
}

// Tells only whether the number is due; the caller reads the value itself through TrackNo.
bool OLEDDisplay::TakeTrackNo(bool force) {
  std::lock_guard lock(mutex_);
  if (!TrackNoNeedsRefresh_ && !force) return false;
  TrackNoNeedsRefresh_ = false;
  return true;
}

// Both parameters refer to members, so the level is read after the lock is taken; passed by value,
// it would be read before. Clearing the flag also ends the peak hold, and the next lower level can
// be stored.
std::optional<int> OLEDDisplay::TakeLevel(const int& level, bool& flag) {
  std::lock_guard lock(mutex_);
  if (!flag) return std::nullopt;
  flag = false;
  return level;
}

std::optional<int> OLEDDisplay::TakeVUMeterLeft() {
  return TakeLevel(_VUMeterLeft, VUMeterLeftNeedsRefresh_);
}

std::optional<int> OLEDDisplay::TakeVUMeterRight() {
  return TakeLevel(_VUMeterRight, VUMeterRightNeedsRefresh_);
}
