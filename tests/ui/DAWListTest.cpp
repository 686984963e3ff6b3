// The workstation list in the settings: its JSON text, the strict reading, and the default list.

#include "DAWList.h"
#include "ShellEnvironment.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

// Checks the JSON form of the workstation list at two levels: DecodeDAWList on text alone, and
// SaveDAWList with LoadDAWList through QSettings. The tests that touch the settings create a
// ShellEnvironment first and keep it until they end. Text that cannot be read gives no list from
// the decoder but the one-entry default from the loader, whereas a valid empty array stays an
// empty list in both.
ProcessProgramElementPtr Entry(int presetID, const QString& name) {
  auto entry = std::make_shared<ProcessProgramElement>();
  entry->PresetID = presetID;
  entry->ProcessName = name;
  return entry;
}

// The size is compared first, so an empty list is never indexed.
bool IsDefaultList(const ProcessProgramList& list) {
  return list.size() == 1 && list[0]->PresetID == -1 && list[0]->ProcessName.isEmpty();
}

// The stored bytes are compared exactly, so member order, missing spaces, the escaped quotes and
// the unescaped β all count.
TEST(DAWList, SavesCompactJsonAndLoadsItBack) {
  ShellEnvironment env;
  SaveDAWList({Entry(3, QStringLiteral("Cubase.exe")), Entry(-1, QStringLiteral("Bitwig \"β\""))});
  EXPECT_EQ(QSettings().value(UserDefaults::DAWProcessPresetList).toByteArray(),
            QByteArray(R"([{"PresetID":3,"ProcessName":"Cubase.exe"},)"
                       R"({"PresetID":-1,"ProcessName":"Bitwig \"β\""}])"));
  const ProcessProgramList loaded = LoadDAWList();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->PresetID, 3);
  EXPECT_EQ(loaded[0]->ProcessName, QStringLiteral("Cubase.exe"));
  EXPECT_EQ(loaded[1]->PresetID, -1);
  EXPECT_EQ(loaded[1]->ProcessName, QStringLiteral("Bitwig \"β\""));
}

// 2.0 is accepted as the whole number 2, and an empty name is valid as long as it is present.
TEST(DAWList, ReadsMembersInAnyOrderAndIgnoresOthers) {
  const auto list = DecodeDAWList(
      R"([{"ProcessName":"Live","x":[1],"PresetID":19},{"PresetID":2.0,"ProcessName":""}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0]->ProcessName, QStringLiteral("Live"));
  EXPECT_EQ((*list)[0]->PresetID, 19);
  EXPECT_EQ((*list)[1]->PresetID, 2);
  ASSERT_TRUE(DecodeDAWList("[]"));
  EXPECT_TRUE(DecodeDAWList("[]")->empty());
}

// Good entries do not survive a bad neighbour: the valid "Live" entry before the 7 is lost as
// well.
TEST(DAWList, AnyFaultyEntryMakesTheWholeArrayUnreadable) {
  const char* cases[] = {
      R"([{"PresetID":1}])",                                // name missing
      R"([{"ProcessName":"Live"}])",                        // preset missing
      R"([{"PresetID":"1","ProcessName":"Live"}])",         // preset as text
      R"([{"PresetID":1.5,"ProcessName":"Live"}])",         // not a whole number
      R"([{"PresetID":1e12,"ProcessName":"Live"}])",        // beyond an int
      R"([{"PresetID":1,"ProcessName":null}])",             // name of the wrong type
      R"([{"PresetID":1,"ProcessName":"Live"}, 7])",        // an element that is no object
      R"({"PresetID":1,"ProcessName":"Live"})",             // no array
      R"([{"PresetID":1,"ProcessName":"Live"}] trailing)",  // text after the array
      "",
  };
  for (const char* json : cases)
    EXPECT_FALSE(DecodeDAWList(json)) << json;
}

TEST(DAWList, MissingOrUnreadableStoredListGivesOneEmptyEntry) {
  ShellEnvironment env;
  EXPECT_TRUE(IsDefaultList(LoadDAWList()));

  QSettings().setValue(UserDefaults::DAWProcessPresetList, QByteArray("[{\"PresetID\":1}]"));
  EXPECT_TRUE(IsDefaultList(LoadDAWList()));

  // Text, not a data value.
  QSettings().setValue(UserDefaults::DAWProcessPresetList,
                       QStringLiteral(R"([{"PresetID":1,"ProcessName":"Live"}])"));
  EXPECT_TRUE(IsDefaultList(LoadDAWList()));

  // An empty array is a readable list, so the default entry does not take its place.
  QSettings().setValue(UserDefaults::DAWProcessPresetList, QByteArray("[]"));
  EXPECT_TRUE(LoadDAWList().empty());
}

}  // namespace
