#pragma once
// A media-key poster that keeps every event it is given, for tests.

#include "MediaKeyPoster.h"

#include <vector>

class RecordingMediaKeyPoster : public MediaKeyPoster {
 public:
  void Post(const MediaKeyEvent& event) override { Events.push_back(event); }

  std::vector<MediaKeyEvent> Events;
};
