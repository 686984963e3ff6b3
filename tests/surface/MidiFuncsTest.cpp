/*
 * Checks MidiFuncs' list of MIDI value objects, its note names and its rows of note texts. The
 * rows sit in one shared list: MidiNoteTextList returns what SetlsNoteTexts stored, and fills the
 * list itself when it is empty. Tests on those rows therefore start and end with an empty list,
 * which the fixture sees to.
 */
#include "MidiFuncs.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace {

TEST(MidiFuncs, ValueListIsNewWhiteEntriesZeroTo129) {
  const MidiList a = MidiFuncs::MidiValueList();
  const MidiList b = MidiFuncs::MidiValueList();
  ASSERT_EQ(a.size(), 130u);
  for (int i = 0; i < 130; ++i) {
    EXPECT_EQ(a[i]->No, i);
    EXPECT_EQ(a[i]->Col(), QColor(Qt::white));
    // Compared as pointers: two calls must not hand out the same objects.
    EXPECT_NE(a[i], b[i]);
  }
}

TEST(MidiFuncs, NoteNames) {
  // The octave is note / 12 - 1, so 60 gives 4 and 127 gives 9. A natural note is padded to two
  // characters, so that the octave stays in its column.
  const std::pair<std::int64_t, const char*> cases[] = {
      {60, "C 4"},
      {61, "C# 4"},
      {0, "C -1"},
      {1, "C#-1"},
      {3, "Eb-1"},
      {10, "Bb-1"},
      {11, "B -1"},
      {12, "C 0"},
      {127, "G 9"},
      {128, "-"},
      {129, "?"},
      {-1, "?"},
      {1000, "?"},
      {std::numeric_limits<std::int64_t>::min(), "?"},
      {std::numeric_limits<std::int64_t>::max(), "?"}};
  for (auto [note, name] : cases) {
    EXPECT_EQ(MidiFuncs::noteName(note), QString::fromLatin1(name)) << note;
  }
}

class NoteTextList : public testing::Test {
 protected:
  void SetUp() override { MidiFuncs::SetlsNoteTexts({}); }
  void TearDown() override { MidiFuncs::SetlsNoteTexts({}); }
};

TEST_F(NoteTextList, RowsAtTheEndsOfTheRange) {
  const QStringList rows = MidiFuncs::MidiNoteTextList();
  ASSERT_EQ(rows.size(), 130);
  EXPECT_EQ(rows[0], QStringLiteral("0\t  0x00 \tC -1"));
  EXPECT_EQ(rows[60], QStringLiteral("60\t  0x3C \tC 4"));
  EXPECT_EQ(rows[127], QStringLiteral("127\t  0x7F \tG 9"));
  EXPECT_EQ(rows[128], QStringLiteral("-  \t  -   \t-"));
  // Three characters, a tab, six characters, a tab and the dash: 3 + 1 + 6 + 1 + 1 = 12.
  EXPECT_EQ(rows[128].size(), 12);
  EXPECT_TRUE(rows[129].startsWith(QStringLiteral("?  \t  ? "))) << rows[129].toStdString();
  EXPECT_EQ(MidiFuncs::MidiNoteTextList().size(), 130);
}

TEST_F(NoteTextList, AStoredListIsKeptAndAnEmptyOneRefilled) {
  MidiFuncs::SetlsNoteTexts({QStringLiteral("mine")});
  EXPECT_EQ(MidiFuncs::MidiNoteTextList(), QStringList{QStringLiteral("mine")});
  MidiFuncs::SetlsNoteTexts({});
  EXPECT_EQ(MidiFuncs::MidiNoteTextList().size(), 130);
}

TEST_F(NoteTextList, FirstCallsFromManyThreadsFillOnce) {
  std::vector<qsizetype> sizes(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Each thread writes its own element of a vector sized beforehand, so the sizes need no lock.
    threads.emplace_back([&sizes, i] { sizes[i] = MidiFuncs::MidiNoteTextList().size(); });
  }
  for (std::thread& t : threads)
    t.join();
  for (qsizetype s : sizes)
    EXPECT_EQ(s, 130);
  // A second fill appended to the first would leave more than 130 rows here.
  EXPECT_EQ(MidiFuncs::lsNoteTexts().size(), 130);
}

}  // namespace
