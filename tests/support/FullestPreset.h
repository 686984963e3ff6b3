#pragma once
// The largest preset this program writes, short texts aside: every control assigned in every
// field and every display given a track number and two lines.

#include "OLEDDisplay.h"
#include "PresetElementPontrel.h"

#include <QString>

#include <memory>

inline void MakeFullest(PresetElementPontrel& p) {
  for (const auto& e : p.KeysAll) {
    if (e->isGroup) continue;
    e->SetOperatingMode(KeyElementOperatingMode::Media);
    e->SetOSCPath(QStringLiteral("/s"));
    e->SetOSCPathReceive(QStringLiteral("/r"));
    e->SetMQTTTopic(QStringLiteral("s"));
    e->SetMQTTTopicReceive(QStringLiteral("r"));
    e->SetStartProgramPath(QStringLiteral("p"));
    e->ValueOnValue = QStringLiteral("1");
    e->ValueOffValue = QStringLiteral("0");
    e->IgnoreNewValuesWhileTouching = true;
    e->SetAcceptsFeedback(false);
    e->ValueMin = -1;
    e->ValueMax = 2;
    e->ValueResolution = 0.5;
    e->MediaKeyProp = MediaKey::F1;
    e->MediaKeySecond = MediaKey::F3;
  }
  p.StaticDisplayText.clear();
  for (int unit = 0; unit < 8; ++unit) {
    for (int no = 0; no < 8; ++no) {
      auto d = std::make_shared<OLEDDisplay>();
      d->SetExNo(unit);
      d->SetNo(no);
      d->Set_TrackNo(0);
      d->Set_TextLineTop(QStringLiteral("t"));
      d->Set_TextLineBottom(QStringLiteral("b"));
      p.StaticDisplayText.push_back(std::move(d));
    }
  }
}
