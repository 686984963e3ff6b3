// The options window after a real start-up: what it reads from the settings, what Save writes,
// the preset titles with the surface connected, and the workstation list edited live.

#include "CellViewOptionsDAWProg.h"
#include "DialogWindow.h"
#include "QStringPrinter.h"
#include "Screenshot.h"
#include "ShellSurfaceTest.h"
#include "UserDefaults.h"
#include "WinOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

namespace {

class WinOptionsTest : public ShellSurfaceTest {
 protected:
  void TearDown() override {
    if (window) window->close();
    SettleWindows();
    ShellSurfaceTest::TearDown();
  }

  void Open() {
    window = new WinOptions;
    window->show();
  }
  template <typename T>
  T* Get(const char* name) {
    return Outlet<T>(window, name);
  }
  CellViewOptionsDAWProg* Row(int row) {
    return dynamic_cast<CellViewOptionsDAWProg*>(
        Get<QTableWidget>("TableDAWProgs")->cellWidget(row, 0));
  }
  void Click(const char* button) { Get<QAbstractButton>(button)->click(); }

  QPointer<WinOptions> window;
};

TEST_F(WinOptionsTest, OpensWithTheStoredSettings) {
  struct Case {
    QVariant doWhat;
    QVariant preset;
    bool minimized, autoSwitch;
    const char* radio;
    int presetIndex;
  };
  const Case cases[] = {
      {2, 3, true, false, "RadBtnAutoSelectPreset", 3},
      {1, 19, false, true, "RadBtnAutoDeactivatePontrel", 19},
      {0, 0, false, false, "RadBtnAutoDoNothing", 0},
      {7, 20, true, true, "RadBtnAutoDoNothing", -1},
      {-1, -1, false, false, "RadBtnAutoDoNothing", -1},
      {QVariant(), QVariant(), false, false, "RadBtnAutoDoNothing", 0},
  };
  for (const Case& c : cases) {
    QSettings settings;
    for (const auto& [key, value] :
         {std::pair{UserDefaults::WhenNoDAWIsActiveDo, c.doWhat},
          std::pair{UserDefaults::WhenNoDAWIsActivePreset, c.preset},
          std::pair{UserDefaults::StartMinimized, QVariant(c.minimized)},
          std::pair{UserDefaults::AutomaticallySwitchPresets, QVariant(c.autoSwitch)}}) {
      if (value.isValid())
        settings.setValue(key, value);
      else
        settings.remove(key);
    }
    Open();
    EXPECT_TRUE(Get<QRadioButton>(c.radio)->isChecked()) << c.radio;
    EXPECT_EQ(Get<QComboBox>("CoBPresets")->currentIndex(), c.presetIndex);
    EXPECT_EQ(Get<QCheckBox>("ChkStartMinimized")->isChecked(), c.minimized);
    EXPECT_EQ(Get<QCheckBox>("ChkAutoSwitchPresets")->isChecked(), c.autoSwitch);
    window->close();
    SettleWindows();
  }
}

TEST_F(WinOptionsTest, SaveWritesEachRadioAsItsValueAndClosesTheWindow) {
  const std::pair<const char*, int> radios[] = {{"RadBtnAutoDoNothing", 0},
                                                {"RadBtnAutoSelectPreset", 2},
                                                {"RadBtnAutoDeactivatePontrel", 1}};
  bool minimized = false;
  for (const auto& [radio, value] : radios) {
    Open();
    Click(radio);
    Get<QComboBox>("CoBPresets")->setCurrentIndex(value + 4);
    minimized = !minimized;
    Get<QCheckBox>("ChkStartMinimized")->setChecked(minimized);
    Get<QCheckBox>("ChkAutoSwitchPresets")->setChecked(!minimized);
    Click("BtnSave");
    SettleWindows();
    EXPECT_TRUE(window.isNull());
    QSettings settings;
    EXPECT_EQ(settings.value(UserDefaults::WhenNoDAWIsActiveDo).toInt(), value) << radio;
    EXPECT_EQ(settings.value(UserDefaults::WhenNoDAWIsActivePreset).toInt(), value + 4);
    EXPECT_EQ(settings.value(UserDefaults::StartMinimized).toBool(), minimized);
    EXPECT_EQ(settings.value(UserDefaults::AutomaticallySwitchPresets).toBool(), !minimized);
  }
  // No preset chosen is stored as -1.
  Open();
  Get<QComboBox>("CoBPresets")->setCurrentIndex(-1);
  Click("BtnSave");
  EXPECT_EQ(QSettings().value(UserDefaults::WhenNoDAWIsActivePreset).toInt(), -1);
}

TEST_F(WinOptionsTest, TitlesCarryTheSurfacesWholePresetNamesOnlyWhileConnected) {
  const QString longName = QStringLiteral("Drums and percussion grp A");
  SetSurfacePresetNames({{0, QStringLiteral("Live Set")}, {4, longName}});
  Open();
  EXPECT_EQ(window->CurrentPresetsList.size(), 20);
  EXPECT_EQ(window->CurrentPresetsList.front(), QStringLiteral("Preset 1"));
  window->close();
  SettleWindows();

  Connect();
  Open();
  ASSERT_EQ(window->CurrentPresetsList.size(), 20);
  EXPECT_EQ(window->CurrentPresetsList[0], QStringLiteral("Preset 1 (Live Set)"));
  EXPECT_EQ(window->CurrentPresetsList[4], QStringLiteral("Preset 5 (") + longName + u')');
  EXPECT_EQ(window->CurrentPresetsList[19], QStringLiteral("Preset 20"));
  EXPECT_EQ(Get<QComboBox>("CoBPresets")->itemText(0), QStringLiteral("Preset 1 (Live Set)"));
  EXPECT_EQ(Row(0)->CoBPreset()->itemText(4), window->CurrentPresetsList[4]);
}

TEST_F(WinOptionsTest, RowEditsReachTheListAtOnceAndSaveStoresIt) {
  // A first start holds one empty entry.
  ASSERT_EQ(lsDAWProcesses().size(), 1u);
  Open();
  ASSERT_EQ(window->numberOfRowsInTableView(), 1);
  CellViewOptionsDAWProg* row = Row(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->CoBDAWProgram()->currentText(), QString());
  EXPECT_EQ(row->CoBPreset()->currentIndex(), -1);
  const QStringList suggestions = {"Bitwig", "Cubase",     "Ableton", "Logic",
                                   "Reaper", "Studio One", "Waveform"};
  QStringList offered;
  for (int i = 0; i < row->CoBDAWProgram()->count(); ++i)
    offered << row->CoBDAWProgram()->itemText(i);
  EXPECT_EQ(offered, suggestions);
  EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("WinOptions")));

  // Typing changes the entry letter by letter, before any Save.
  QLineEdit* edit = row->CoBDAWProgram()->lineEdit();
  QString typed;
  for (const QChar letter : QStringLiteral("Cubase")) {
    typed += letter;
    edit->setText(typed);
    emit edit->textEdited(typed);
    EXPECT_EQ(lsDAWProcesses()[0]->ProcessName, typed);
  }
  row->CoBPreset()->setCurrentIndex(6);
  emit row->CoBPreset()->activated(6);
  EXPECT_EQ(lsDAWProcesses()[0]->PresetID, 6);
  row->CoBDAWProgram()->setCurrentIndex(4);
  emit row->CoBDAWProgram()->textActivated(QStringLiteral("Reaper"));
  EXPECT_EQ(lsDAWProcesses()[0]->ProcessName, QStringLiteral("Reaper"));
  EXPECT_FALSE(QSettings().contains(UserDefaults::DAWProcessPresetList));

  // A row whose index is no entry changes nothing.
  row->row = 5;
  emit row->CoBPreset()->activated(2);
  EXPECT_EQ(lsDAWProcesses()[0]->PresetID, 6);

  // Add, then Clear without a selected row keeps the new row; Clear with one removes it.
  Click("BtnAdd");
  ASSERT_EQ(lsDAWProcesses().size(), 2u);
  EXPECT_EQ(lsDAWProcesses()[1]->PresetID, -1);
  EXPECT_EQ(Get<QTableWidget>("TableDAWProgs")->rowCount(), 2);
  Get<QTableWidget>("TableDAWProgs")->clearSelection();
  Click("BtnClear");
  EXPECT_EQ(lsDAWProcesses().size(), 2u);
  Get<QTableWidget>("TableDAWProgs")->selectRow(0);
  Click("BtnClear");
  ASSERT_EQ(lsDAWProcesses().size(), 1u);
  EXPECT_TRUE(lsDAWProcesses()[0]->ProcessName.isEmpty());
  EXPECT_EQ(Get<QTableWidget>("TableDAWProgs")->rowCount(), 1);

  Row(0)->CoBDAWProgram()->lineEdit()->setText(QStringLiteral("Bitwig Studio"));
  emit Row(0)->CoBDAWProgram()->lineEdit()->textEdited(QStringLiteral("Bitwig Studio"));
  Click("BtnSave");
  const std::optional<ProcessProgramList> stored =
      DecodeDAWList(QSettings().value(UserDefaults::DAWProcessPresetList).toByteArray());
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front()->ProcessName, QStringLiteral("Bitwig Studio"));
  EXPECT_EQ(stored->front()->PresetID, -1);
}

// Tab goes round the window from top to bottom, the rows of the list in their place between the
// list's help and its buttons. The window opens in the list's first field: opened on the help
// button, whose focus shows only once a key has moved it, the first round seemed to skip it.
TEST_F(WinOptionsTest, TabGoesRoundTheWindowFromTopToBottom) {
  lsDAWProcesses().push_back(std::make_shared<ProcessProgramElement>());
  Open();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), Row(0)->CoBDAWProgram());
  QWidget* const help = Get<QWidget>("InfoBtnWhenDAWStarted");
  const QList<QWidget*> round = {Row(0)->CoBPreset(),
                                 Row(1)->CoBDAWProgram(),
                                 Row(1)->CoBPreset(),
                                 Get<QWidget>("BtnAdd"),
                                 Get<QWidget>("BtnClear"),
                                 Get<QWidget>("RadBtnAutoDoNothing"),
                                 Get<QWidget>("CoBPresets"),
                                 Get<QWidget>("ChkStartWithWindows"),
                                 Get<QWidget>("ChkAutoSwitchPresets"),
                                 Get<QWidget>("ChkStartMinimized"),
                                 Get<QWidget>("BtnSave"),
                                 help,
                                 Get<QWidget>("TableDAWProgs"),
                                 Row(0)->CoBDAWProgram()};
  // Keys as a window system delivers them, to the widget with the focus.
  for (QWidget* expected : round) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), help);

  // A list without rows opens on its + button.
  window->close();
  SettleWindows();
  lsDAWProcesses().clear();
  Open();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), Get<QWidget>("BtnAdd"));
}

// Typing the beginning of a suggested program keeps what was typed, in the row, in the list and
// in what Save stores, whether Save is clicked or Enter pressed in the field.
TEST_F(WinOptionsTest, TheBeginningOfASuggestedProgramIsSavedAsTypedByClickAndByEnter) {
  for (const bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter" : "click");
    Open();
    QComboBox* program = Row(0)->CoBDAWProgram();
    window->activateWindow();
    program->setFocus();
    ASSERT_TRUE(WaitFor([&] { return program->hasFocus(); }));
    program->clearEditText();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cub"));
    EXPECT_EQ(program->currentText(), QStringLiteral("Cub"));
    EXPECT_EQ(lsDAWProcesses()[0]->ProcessName, QStringLiteral("Cub"));
    if (byEnter) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      Click("BtnSave");
    }
    SettleWindows();
    EXPECT_TRUE(window.isNull());
    const auto stored =
        DecodeDAWList(QSettings().value(UserDefaults::DAWProcessPresetList).toByteArray());
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front()->ProcessName, QStringLiteral("Cub"));
    if (window) window->close();
    SettleWindows();
    QSettings().remove(UserDefaults::DAWProcessPresetList);
  }
}

// A stored list this program cannot read stands in memory as the one empty entry; saving the
// options keeps the stored value until the list is one of the user's own.
TEST_F(WinOptionsTest, AnUnreadableStoredListStaysUntilTheUserSavesOneOfTheirOwn) {
  const QByteArray unreadable = R"([{"PresetID":"3","ProcessName":"Live"}])";
  QSettings().setValue(UserDefaults::DAWProcessPresetList, unreadable);
  lsDAWProcesses() = LoadDAWList();  // as start-up reads it
  Open();
  Get<QCheckBox>("ChkStartMinimized")->setChecked(true);
  Click("BtnSave");
  EXPECT_TRUE(QSettings().value(UserDefaults::StartMinimized).toBool());
  EXPECT_EQ(QSettings().value(UserDefaults::DAWProcessPresetList).toByteArray(), unreadable);

  Open();
  Click("BtnAdd");
  Click("BtnSave");
  const auto stored =
      DecodeDAWList(QSettings().value(UserDefaults::DAWProcessPresetList).toByteArray());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), 2u);
}

// The box keeps its state in the session's autostart folder, not in the settings.
TEST_F(WinOptionsTest, TheStartWithTheComputerBoxIsShownAndStoresNoSetting) {
  Open();
  auto* box = Get<QCheckBox>("ChkStartWithWindows");
  EXPECT_FALSE(box->isHidden());
  EXPECT_FALSE(box->text().isEmpty());
  const QStringList before = QSettings().allKeys();
  box->click();
  Click("BtnSave");
  QStringList added = QSettings().allKeys();
  for (const QString& key : before)
    added.removeAll(key);
  added.sort();
  QStringList expected = {UserDefaults::WhenNoDAWIsActiveDo, UserDefaults::WhenNoDAWIsActivePreset,
                          UserDefaults::StartMinimized, UserDefaults::AutomaticallySwitchPresets,
                          UserDefaults::DAWProcessPresetList};
  for (const QString& key : before)
    expected.removeAll(key);
  expected.sort();
  EXPECT_EQ(added, expected);
}

}  // namespace
