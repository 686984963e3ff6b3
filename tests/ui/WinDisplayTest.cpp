// The display window on an Orvane behind the simulated surface.

#include "CellViewStaticText.h"
#include "PresetReadBack.h"
#include "PresetXML.h"
#include "Presets.h"
#include "Screenshot.h"
#include "Shared.h"
#include "SimSurfaceFixture.h"
#include "StaticState.h"
#include "TalvexF.h"
#include "WinDisplay.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// Works the display window against a simulated device: a row's two text lines and its number box
// write straight into one static display, Save copies the changed displays to the current preset
// and the device, and Clear resets them. The check box switches the device between its normal and
// its static displays. The window picks up the device and the preset when it is built, so both
// have to be current before Open. Tests read edits back from the device's own displays in statics,
// and take the frames sent to the surface to see whether anything went out.
class WinDisplayTest : public SimSurfaceFixture {
 protected:
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    device->ResetDevice();
    statics = device->StaticDisplaysList();
    ASSERT_EQ(statics.size(), 64u);
    Shared::CurrentDevice = device.get();
    preset = std::make_shared<PresetElementPontrel>();
    Presets::SetCurrentPreset(preset);
    // Throws away the frames sent while setting up, so that a later check for no frames counts
    // only what the test caused.
    TakeFrames();
  }
  void TearDown() override {
    // The window works on the device's displays, so it goes before the base class takes the device
    // down.
    window.reset();
    StaticState::Reset();
    SimSurfaceFixture::TearDown();
  }

  void Open() {
    // A second call builds the new window first and then destroys the one before.
    window = std::make_unique<WinDisplay>();
    window->show();
  }
  // Searches within the cell of one row, because the same object names occur again in the other
  // rows.
  template <typename T>
  T* Outlet(int row, const char* name) const {
    return window->Cell(row)->findChild<T*>(QString::fromLatin1(name));
  }
  // What a user choosing an item of the pop-up does.
  void Choose(int row, int index) {
    auto* combo = Outlet<QComboBox>(row, "CoBNumber");
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the signal is sent by hand after it.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  OLEDDisplay& Display(int row) const { return *statics[static_cast<std::size_t>(row)]; }

  // Keys as a window system delivers them: to the widget that has the focus.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  }
  static void Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
  }
  static void Tab() { Key(Qt::Key_Tab); }
  // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still held.
  static void BackTab() { Key(Qt::Key_Backtab, Qt::ShiftModifier); }

  OLEDDisplayList statics;
  PresetElementPontrelPtr preset;
  std::unique_ptr<WinDisplay> window;
};

TEST_F(WinDisplayTest, OneRowPerStaticDisplayWithItsTitleLinesAndTrackNumber) {
  // 0 and 255 are the ends of what the number box offers, and 256 lies one beyond: 0 and 256 both
  // show "-".
  Display(1).Set_TrackNo(0);
  Display(2).Set_TrackNo(255);
  Display(3).Set_TrackNo(256);
  Display(9).Set_TextLineTop(u"Kick"_s);
  Open();
  EXPECT_EQ(window->windowTitle(), u"Display"_s);
  EXPECT_EQ(window->findChild<QTableWidget*>(u"tableStaticText"_s)->rowCount(), 64);
  EXPECT_EQ(Outlet<QLabel>(9, "LblTitle")->text(), u"Channel 10"_s);
  // Units have eight displays each, so row 9 is channel 10: 9 / 8 gives the second unit and the
  // remainder 1 its second display.
  EXPECT_EQ(Outlet<QLabel>(9, "LblSubtitle")->text(), u" (Ex 2 / Disp 2)"_s);
  EXPECT_EQ(Outlet<QLabel>(9, "LblLine1")->text(), u"Line 1:"_s);
  EXPECT_EQ(Outlet<QLabel>(9, "LblLine2")->text(), u"Line 2:"_s);
  EXPECT_EQ(Outlet<QLineEdit>(9, "TxBLine1")->text(), u"Kick"_s);
  auto* numbers = Outlet<QComboBox>(0, "CoBNumber");
  // "-" and the numbers 1 to 255, so an item's index is also its track number.
  ASSERT_EQ(numbers->count(), 256);
  EXPECT_EQ(numbers->itemText(0), u"-"_s);
  EXPECT_EQ(numbers->itemText(255), u"255"_s);
  EXPECT_EQ(numbers->currentText(), u"1"_s);
  EXPECT_EQ(Outlet<QComboBox>(1, "CoBNumber")->currentText(), u"-"_s);
  EXPECT_EQ(Outlet<QComboBox>(2, "CoBNumber")->currentText(), u"255"_s);
  EXPECT_EQ(Outlet<QComboBox>(3, "CoBNumber")->currentText(), u"-"_s);
  EXPECT_EQ(Display(9).TextLineTop(), u"Kick"_s) << "filling writes nothing back";

  Choose(4, 0);
  EXPECT_EQ(Display(4).TrackNo(), 0);
  Choose(5, 255);
  EXPECT_EQ(Display(5).TrackNo(), 255);
  Choose(6, 1);
  EXPECT_EQ(Display(6).TrackNo(), 1);

  window->resize(600, 520);
  EXPECT_TRUE(SaveScreenshot(window.get(), u"WinDisplay"_s));
}

TEST_F(WinDisplayTest, LinesAreCutToTwelveCharactersAsAReaderCountsThem) {
  Open();
  auto* top = Outlet<QLineEdit>(0, "TxBLine1");
  QTest::keyClicks(top, u"ABCDEFGHIJKL"_s);
  EXPECT_EQ(top->text(), u"ABCDEFGHIJKL"_s);
  EXPECT_EQ(Display(0).TextLineTop(), u"ABCDEFGHIJKL"_s);
  // The thirteenth character is refused by the field and does not reach the display either.
  QTest::keyClicks(top, u"M"_s);
  EXPECT_EQ(top->text(), u"ABCDEFGHIJKL"_s);
  EXPECT_EQ(Display(0).TextLineTop(), u"ABCDEFGHIJKL"_s);

  // The same visible length in different sizes: the accented letter is one UTF-16 unit, the letter
  // with a combining mark two, and the joined family emoji eight. Twelve families are thus 96
  // units and must survive whole, while a limit counted in units would cut inside a character.
  const QString accented = QString(12, QChar(0x00E9));
  const QString combined = u"e\u0301"_s.repeated(12);
  const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
  const std::pair<QString, QString> pasted[] = {
      {accented, accented},
      {combined, combined},
      {combined + u"e\u0301"_s, combined},
      {u"ABCDEFGHIJKLMNOPQRST"_s, u"ABCDEFGHIJKL"_s},
      {family.repeated(13), family.repeated(12)},
      {u"short"_s, u"short"_s},
  };
  auto* bottom = Outlet<QLineEdit>(1, "TxBLine2");
  for (const auto& [text, kept] : pasted) {
    bottom->selectAll();
    bottom->insert(text);
    EXPECT_EQ(bottom->text(), kept) << text.toStdString();
    EXPECT_EQ(Display(1).TextLineBottom(), kept) << text.toStdString();
  }
}

// One character of combining marks is as long as a paste makes it; the preset file still gives
// back what the field took.
TEST_F(WinDisplayTest, ALineOfOneLongCharacterIsHeldToWhatThePresetFileReadsBack) {
  Open();
  auto* top = Outlet<QLineEdit>(2, "TxBLine1");
  // A letter with 40,000 marks still counts as one character, so the limit of twelve lets it
  // through and only the limit on the stored length can cut it.
  top->insert(u'e' + QString(40'000, QChar(0x0301)));
  EXPECT_EQ(Display(2).TextLineTop().size(), PresetXML::kMaxTextLength);
  window->findChild<QPushButton*>(u"BtnSave"_s)->click();
  ASSERT_EQ(preset->StaticDisplayText.size(), 1u);
  const auto read = ReadBack(*preset);
  ASSERT_EQ(read->StaticDisplayText.size(), 1u);
  EXPECT_EQ(read->StaticDisplayText[0]->TextLineTop(), Display(2).TextLineTop());
}

TEST_F(WinDisplayTest, SaveKeepsCopiesOfTheChangedDisplaysAndClearResetsThem) {
  // Three displays that each differ from the reset state in one respect: the number, the bottom
  // line or the top line. Any one of them is enough to be saved.
  Display(5).Set_TrackNo(77);
  Display(6).Set_TextLineBottom(u"Bass"_s);
  Display(7).Set_TextLineTop(u"Vox"_s);
  // An unchanged display already in the preset: Save has to replace the list, not add to it.
  preset->StaticDisplayText = {statics[0]};
  Open();
  window->findChild<QPushButton*>(u"BtnSave"_s)->click();
  EXPECT_FALSE(window->isVisible()) << "Save closes the window";
  ASSERT_EQ(preset->StaticDisplayText.size(), 3u);
  QList<int> channels;
  for (const auto& saved : preset->StaticDisplayText)
    channels << saved->ChannelNo();
  // Channel numbers count from 1, so rows 5, 6 and 7 are saved as 6, 7 and 8, in the order of the
  // rows.
  EXPECT_EQ(channels, QList<int>({6, 7, 8}));
  EXPECT_EQ(preset->StaticDisplayText[0]->TrackNo(), 77);
  EXPECT_EQ(preset->StaticDisplayText[1]->TextLineBottom(), u"Bass"_s);
  EXPECT_EQ(device->StaticTextSaved(), preset->StaticDisplayText);

  // Later edits, made for whichever preset is current then, leave the saved texts alone.
  Display(7).SetTextLineTop(u"Choir"_s);
  // The preset holds copies, so the edit to the live display leaves the saved "Vox" in place.
  EXPECT_EQ(preset->StaticDisplayText[2]->TextLineTop(), u"Vox"_s);

  Open();
  window->findChild<QPushButton*>(u"BtnClear"_s)->click();
  for (int row = 0; row < 64; ++row) {
    // A display's reset number is its own channel, so row 0 goes back to 1 and row 63 to 64.
    EXPECT_EQ(Display(row).TrackNo(), row + 1);
    EXPECT_EQ(Display(row).TextLineTop(), QString());
    EXPECT_EQ(Display(row).TextLineBottom(), QString());
  }
  // The rows on screen follow the reset as well, not just the displays behind them.
  EXPECT_EQ(Outlet<QComboBox>(5, "CoBNumber")->currentText(), u"6"_s);
  EXPECT_EQ(Outlet<QLineEdit>(7, "TxBLine1")->text(), QString());
  EXPECT_EQ(preset->StaticDisplayText.size(), 3u) << "Clear leaves the preset to Save";
  // After Clear no display differs from its reset state, so this Save empties the lists of both
  // the preset and the device.
  window->findChild<QPushButton*>(u"BtnSave"_s)->click();
  EXPECT_TRUE(preset->StaticDisplayText.empty());
  EXPECT_TRUE(device->StaticTextSaved().empty());
}

TEST_F(WinDisplayTest, TheCheckBoxSwitchesThePresetTheDeviceAndTheUnitsDisplays) {
  Display(0).Set_TextLineTop(u"Drums"_s);
  preset->StaticTextActive = true;
  Open();
  auto* check = window->findChild<QCheckBox*>(u"ChkActivateStaticText"_s);
  EXPECT_TRUE(check->isChecked()) << "the box shows the preset's flag";
  // The preset's flag is changed before the box, so the box's handler finds the two in agreement
  // and has nothing to send.
  preset->StaticTextActive = false;
  check->setChecked(false);
  // A change to the state the preset already has does nothing.
  window->ChkActivateStaticTextCheckedChanged();
  EXPECT_TRUE(TakeFrames().empty());

  check->click();
  EXPECT_TRUE(preset->StaticTextActive);
  EXPECT_TRUE(device->DisplayIsStatic());
  EXPECT_EQ(device->Extensions()[0]->CurrentlyActiveDisplays(),
            device->Extensions()[0]->StaticDisplays());
  EXPECT_EQ(Surface().Text(1, 0, SurfaceState::kLineTop), u"Drums"_s);
  // The eighth unit carries the last eight channels, 7 * 8 + 1 = 57 up to 64, which shows that the
  // switch reaches beyond the first unit.
  EXPECT_EQ(Surface().TrackNumbers(8),
            (std::array<std::uint8_t, 8>{57, 58, 59, 60, 61, 62, 63, 64}));

  check->click();
  EXPECT_FALSE(preset->StaticTextActive);
  EXPECT_FALSE(device->DisplayIsStatic());
  EXPECT_EQ(device->Extensions()[0]->CurrentlyActiveDisplays(),
            device->Extensions()[0]->Displays());
  EXPECT_NE(Surface().Text(1, 0, SurfaceState::kLineTop), u"Drums"_s);
}

// The window opens in the first display's first line. Tab takes the caret through a display's
// two lines and its track number, then to the next display; Shift+Tab goes back; the track
// numbers open from the keyboard.
TEST_F(WinDisplayTest, TheKeyboardGoesThroughEachDisplayInTurn) {
  Open();
  // Without an active window the application has no focus widget, and the key helpers would fail.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QLineEdit>(0, "TxBLine1")) << "opens in a line";
  QTest::mouseClick(Outlet<QLineEdit>(2, "TxBLine1"), Qt::LeftButton);
  Type(u"A"_s);
  Tab();
  Type(u"B"_s);
  EXPECT_EQ(Display(2).TextLineTop(), u"A"_s);
  EXPECT_EQ(Display(2).TextLineBottom(), u"B"_s);

  auto* check = window->findChild<QCheckBox*>(u"ChkActivateStaticText"_s);
  // Puts the focus at a known place ahead of the first row, so the full tour below starts from
  // there.
  check->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), check);

  Tab();
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QLineEdit>(0, "TxBLine1"));
  Type(u"A"_s);
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QLineEdit>(0, "TxBLine2"));
  Type(u"B"_s);
  EXPECT_EQ(Display(0).TextLineTop(), u"A"_s);
  EXPECT_EQ(Display(0).TextLineBottom(), u"B"_s);

  Tab();
  auto* numbers = Outlet<QComboBox>(0, "CoBNumber");
  ASSERT_EQ(QApplication::focusWidget(), numbers);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(numbers->view()->isVisible()) << "Alt+Down opens the list";
  // The list opens on the current number 1; one step down and Return choose 2.
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(numbers->view()->isVisible());
  EXPECT_EQ(Display(0).TrackNo(), 2);
  EXPECT_EQ(QApplication::focusWidget(), numbers);

  Tab();
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QLineEdit>(1, "TxBLine1"));
  Type(u"C"_s);
  EXPECT_EQ(Display(1).TextLineTop(), u"C"_s);
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), numbers);
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QLineEdit>(0, "TxBLine2"));
  // Two steps back: from the second line to the first, then out of the table to the check box.
  BackTab();
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), check);

  // Back past the buttons to the last display, which scrolls into view.
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), window->findChild<QPushButton*>(u"BtnSave"_s));
  // There is one more stop between Save and Clear, so it takes two steps.
  BackTab();
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), window->findChild<QPushButton*>(u"BtnClear"_s));
  BackTab();
  EXPECT_EQ(QApplication::focusWidget(), Outlet<QComboBox>(63, "CoBNumber"));
  const auto* table = window->findChild<QTableWidget*>(u"tableStaticText"_s);
  // Compares the last cell's place with the visible area, so the whole row must have been scrolled
  // into view and not just its number box.
  EXPECT_TRUE(table->viewport()->rect().contains(window->Cell(63)->geometry()));
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), window->findChild<QPushButton*>(u"BtnClear"_s));
}

TEST_F(WinDisplayTest, WithoutDeviceOrPresetNothingFails) {
  Presets::SetCurrentPreset(nullptr);
  Open();
  auto* check = window->findChild<QCheckBox*>(u"ChkActivateStaticText"_s);
  EXPECT_FALSE(check->isChecked());
  check->click();
  // Without a preset to hold the flag, the click must not switch the device either.
  EXPECT_FALSE(device->DisplayIsStatic());
  Display(3).Set_TextLineTop(u"kept"_s);
  window->SaveStaticTexts();
  // The device still gets its list of changed displays when there is no preset to store them in.
  EXPECT_EQ(device->StaticTextSaved().size(), 1u);

  // The fixture's device lives on but is no longer current, so the window has no rows, and Clear
  // must not reach the text set above.
  Shared::CurrentDevice = nullptr;
  Open();
  EXPECT_EQ(window->findChild<QTableWidget*>(u"tableStaticText"_s)->rowCount(), 0);
  window->ClearStaticTexts();
  window->SaveStaticTexts();
  EXPECT_EQ(Display(3).TextLineTop(), u"kept"_s);
}

}  // namespace
