#pragma once
// One channel display of a fader unit: two text lines, the encoder-function line, a track
// number and a stereo VU meter. Each value keeps a flag that says it still has to reach the
// surface; a setter stores a changed value, raises its flag and has the owning unit refresh.
// The underscore setters store without flag or refresh, for values that must not go out yet.
//
// Threads: the application sets it on the main thread; every field is guarded, so any thread
// may.

#include "Clock.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TalvexF;

class OLEDDisplay {
 public:
  explicit OLEDDisplay(TalvexF* ownerBoss = nullptr);
  OLEDDisplay(const OLEDDisplay&) = delete;
  OLEDDisplay& operator=(const OLEDDisplay&) = delete;

  TalvexF* OwnerBoss() const { return OwnerBoss_; }
  int No() const;
  void SetNo(int v);
  int ExNo() const;
  void SetExNo(int v);

  // Channels 1..64 over the eight fader units.
  int ChannelNo() const;
  QString ChannelTitle() const;
  // " (Ex <unit + 1> / Disp <display + 1>)".
  QString DisplayTag() const;

  QString TextLineTop() const;
  void SetTextLineTop(const QString& v);
  void Set_TextLineTop(const QString& v);
  QString TextLineBottom() const;
  void SetTextLineBottom(const QString& v);
  void Set_TextLineBottom(const QString& v);
  QString TextEncoderFunction() const;
  void SetTextEncoderFunction(const QString& v);
  void Set_TextEncoderFunction(const QString& v);
  int TrackNo() const;
  void SetTrackNo(int v);
  void Set_TrackNo(int v);
  // While a level waits to be sent, a lower one does not replace it: the surface gets the peak.
  int VUMeterLeft() const;
  void SetVUMeterLeft(int v);
  int VUMeterRight() const;
  void SetVUMeterRight(int v);
  bool VUMeterClipLeft() const;
  void SetVUMeterClipLeft(bool v);
  bool VUMeterClipRight() const;
  void SetVUMeterClipRight(bool v);

  bool TextLineTopNeedsRefresh() const;
  void SetTextLineTopNeedsRefresh(bool v);
  bool TextLineBottomNeedsRefresh() const;
  void SetTextLineBottomNeedsRefresh(bool v);
  bool TextEncoderFunctionNeedsRefresh() const;
  void SetTextEncoderFunctionNeedsRefresh(bool v);
  bool TrackNoNeedsRefresh() const;
  void SetTrackNoNeedsRefresh(bool v);
  bool VUMeterLeftNeedsRefresh() const;
  bool VUMeterRightNeedsRefresh() const;
  bool VUMeterClipLeftNeedsRefresh() const;
  bool VUMeterClipRightNeedsRefresh() const;

  // On the steady clock: the throttle compares intervals, which a wall-clock step must not
  // stretch.
  SteadyPoint LastRefresh() const;
  void SetLastRefresh(SteadyPoint t);

  // For the refresh: the text of line 1 (top), 2 (bottom) or 3 (encoder function) when it is
  // due (flagged, or force), clearing its flag in the same step.
  std::optional<QString> TakeTextLine(int line, bool force);
  bool TakeTrackNo(bool force);
  std::optional<int> TakeVUMeterLeft();
  std::optional<int> TakeVUMeterRight();

 private:
  template <class T>
  T Read(const T& field) const {
    std::lock_guard lock(mutex_);
    return field;
  }
  template <class T>
  void Write(T& field, const T& v) {
    std::lock_guard lock(mutex_);
    field = v;
  }
  // Stores a changed value under the lock and raises its flag; true when the owner must refresh.
  template <class T>
  bool Store(T& field, bool& flag, const T& v);
  void SetLevel(int& level, bool& flag, int v);
  std::optional<int> TakeLevel(const int& level, bool& flag);
  void Refresh();

  TalvexF* const OwnerBoss_;
  mutable std::mutex mutex_;
  int No_ = 0;
  int ExNo_ = 0;
  bool TextLineTopNeedsRefresh_ = false;
  QString _TextLineTop;
  bool TextLineBottomNeedsRefresh_ = false;
  QString _TextLineBottom;
  bool TextEncoderFunctionNeedsRefresh_ = false;
  QString _TextEncoderFunction;
  bool TrackNoNeedsRefresh_ = false;
  int _TrackNo = 0;
  bool VUMeterLeftNeedsRefresh_ = false;
  int _VUMeterLeft = 0;
  bool VUMeterRightNeedsRefresh_ = false;
  int _VUMeterRight = 0;
  bool VUMeterClipLeftNeedsRefresh_ = false;
  bool _VUMeterClipLeft = false;
  bool VUMeterClipRightNeedsRefresh_ = false;
  bool _VUMeterClipRight = false;
  SteadyPoint LastRefresh_;
};

using OLEDDisplayPtr = std::shared_ptr<OLEDDisplay>;
// The same alias as the engine's, which holds the static displays without this header.
using OLEDDisplayList = std::vector<std::shared_ptr<OLEDDisplay>>;
