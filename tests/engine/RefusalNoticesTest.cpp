// Which refusals are told: bounded in memory whatever streams of names come, and each name shown
// on one line at a length a reader takes in.

#include "RefusalNotices.h"

#include "PresetElementPontrel.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(RefusalNotices, AStreamOfNewNamesKeepsOnlyTheNewestAndTheOldestIsToldAgain) {
  RefusalNotices notices;
  const auto name = [](int i) { return u"/fader/%1"_s.arg(i); };
  const int count = static_cast<int>(RefusalNotices::kCapacity) + 100;
  for (int i = 0; i < count; ++i)
    EXPECT_TRUE(notices.IsNew(name(i), 1)) << i;
  EXPECT_EQ(notices.Size(), RefusalNotices::kCapacity);
  EXPECT_FALSE(notices.IsNew(name(count - 1), 1));
  EXPECT_FALSE(notices.IsNew(name(count - int{RefusalNotices::kCapacity}), 1));
  EXPECT_TRUE(notices.IsNew(name(0), 1)) << "forgotten, so told again";
  EXPECT_EQ(notices.Size(), RefusalNotices::kCapacity);

  // A name sent forgets its refusal; one of the same length but other text keeps its own.
  EXPECT_FALSE(notices.IsNew(name(count - 2), 1));
  notices.Sent(name(count - 3));
  EXPECT_FALSE(notices.IsNew(name(count - 2), 1));
  EXPECT_TRUE(notices.IsNew(name(count - 3), 1));

  // A name refused again and again stays remembered while twice as many others come and go.
  for (int i = 0; i < 2 * static_cast<int>(RefusalNotices::kCapacity); ++i) {
    EXPECT_FALSE(notices.IsNew(name(count - 1), 1)) << i;
    EXPECT_TRUE(notices.IsNew(u"/other/%1"_s.arg(i), 1));
  }
}

// A preset sends to one name per row of its key list at most, so one whose every control is
// refused in turn is told once for each.
TEST(RefusalNotices, RemembersMoreNamesThanAPresetSendsTo) {
  EXPECT_GE(RefusalNotices::kCapacity, PresetElementPontrel().Keys.size());
}

TEST(RefusalNotices, ANameIsShownCutToSixtyCharactersOnOneLine) {
  const QString clef = u"\U0001D11E"_s;  // two UTF-16 units, one character
  const struct {
    QString name;
    QString shown;
  } cases[] = {
      {QString(60, u'a'), QString(60, u'a')},
      {QString(61, u'a'), QString(60, u'a') + u'\u2026'},
      {clef.repeated(61), clef.repeated(60) + u'\u2026'},
      {u'a' + clef.repeated(60), u'a' + clef.repeated(59) + u'\u2026'},
      {u"/a\nb\r\u0085c\u2028d\u007f"_s, u"/a?b??c?d?"_s},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RefusalNotices::Shown(c.name), c.shown) << c.name.toStdString();
}

}  // namespace
