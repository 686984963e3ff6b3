// The main page's key table: content buttons, the layer and search filter, rows mapped to keys,
// row editors reused as the table scrolls, the element options opened from a row, and what a
// person sees of it on the dark page.

#include "CellViewMainTable.h"
#include "InfoButton.h"
#include "KeyTableView.h"
#include "MainPageFixture.h"
#include "PathComboBox.h"
#include "PontrelEngine.h"
#include "PresetElement.h"
#include "QStringPrinter.h"
#include "ScreenPixels.h"
#include "Screenshot.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the main page's key table through its buttons, layer box and search field, and checks
// which keys the rows show and where edits go. A content code, a layer and a search text together
// filter the page's key list; a visible row is then mapped back to an index in that unfiltered
// list. Rows are drawn by a small set of reused views, so several tests scroll or reload and ask
// for the view again. Some tests supply short handmade lists, others use the presets' own. Where
// appearance matters, the window is shown and measured in a picture.
class KeyTableTest : public MainPageFixture {
 protected:
  void SetUp() override {
    MainPageFixture::SetUp();
    table = Outlet<KeyTableView>("tableMain");
  }

  static KeyElementPontrelPtr Key(const char* name, EncoderAssignmentMode layer) {
    auto key = std::make_shared<KeyElementPontrel>();
    key->ReadableName = QString::fromLatin1(name);
    key->EncoderAssignmentModeProp = layer;
    return key;
  }
  // A header takes its caption from GroupeName; its ReadableName stays empty, so a test that read
  // the wrong one would see a blank.
  static KeyElementPontrelPtr Group(const char* name, EncoderAssignmentMode layer) {
    auto key = Key("", layer);
    key->isGroup = true;
    key->GroupeName = QString::fromLatin1(name);
    return key;
  }

  // The shown rows: "#" and the caption for a group header, else the key's caption.
  QStringList Rows() {
    // Goes through the page's own row mapping, so it checks count and mapping together. A row
    // mapped past the end of the list makes at() throw.
    QStringList rows;
    for (int r = 0; r < page->numberOfRowsInTableView(*table); ++r) {
      const auto& key =
          *page->tableKeys.at(static_cast<std::size_t>(page->VisibleRowToKeyIndex(r)));
      rows << (key.isGroup ? u'#' + key.GroupeName : key.ReadableName);
    }
    return rows;
  }

  void ChooseLayer(const char* identifier) {
    auto* layer = Outlet<QComboBox>("CoBLayer");
    // Looks the layer up by the item's data, not by its displayed caption.
    const int index = layer->findData(QString::fromLatin1(identifier));
    // This ends only the helper, not the calling test, which goes on with the old layer.
    ASSERT_GE(index, 0) << identifier;
    layer->setCurrentIndex(index);
    // Qt emits activated only when a user picks an item, not from setCurrentIndex, so the signal
    // is sent by hand.
    emit layer->activated(index);
  }

  void Search(const QString& text) {
    auto* search = Outlet<QLineEdit>("TxBSearch");
    // With an empty text nothing is typed afterwards, so clearing alone has to lift the filter.
    search->clear();
    QTest::keyClicks(search, text);
  }

  // The row editor that shows row r, once the window lays it out.
  CellViewMainTable* CellAt(int r) { return qobject_cast<CellViewMainTable*>(table->ViewAtRow(r)); }

  KeyTableView* table = nullptr;
};

TEST_F(KeyTableTest, SearchAndLayerDecideTheRowsAndHeadersStay) {
  using L = EncoderAssignmentMode;
  // Indices 0 to 2 lie on the base layer and 3 to 5 on Pan, each part led by its header.
  page->ShowTableKeys({Group("Keys", L::None), Key("Pan Knob", L::None), Key("Fader 1", L::None),
                       Group("Pan", L::Pan), Key("Pan 1", L::Pan), Key("Fader 2", L::Pan)});
  const QStringList all = {"#Keys", "Pan Knob", "Fader 1", "#Pan", "Pan 1", "Fader 2"};
  // Content 0 ignores the layer, the others do not. One letter does not filter yet: "p" keeps
  // "Fader 1". From two letters on the search applies, in either case, and headers stay even when
  // no key under them matches.
  const struct {
    int content;
    const char* layer;
    QString search;
    QStringList rows;
  } cases[] = {
      {0, "none", "", all},
      {0, "pan", "", all},
      {0, "none", "p", all},
      {0, "none", "pa", {"#Keys", "Pan Knob", "#Pan", "Pan 1"}},
      {0, "none", "PA", {"#Keys", "Pan Knob", "#Pan", "Pan 1"}},
      {0, "none", "zz", {"#Keys", "#Pan"}},
      {1, "none", "", {"#Keys", "Pan Knob", "Fader 1"}},
      {1, "pan", "", {"#Pan", "Pan 1", "Fader 2"}},
      {9, "pan", "Fa", {"#Pan", "Fader 2"}},
      {5, "fx", "", {}},
  };
  for (const auto& c : cases) {
    // All three filters are set anew in each pass, so no case depends on what the one before left
    // behind.
    page->SelectTableContent(c.content);
    ChooseLayer(c.layer);
    Search(c.search);
    EXPECT_EQ(Rows(), c.rows) << c.content << " " << c.layer << " " << qPrintable(c.search);
    EXPECT_EQ(table->numberOfRows(), c.rows.size());
  }
  // The last case leaves no row, so row 0 has no key. The result equals the size of the list and
  // must not be used as an index.
  EXPECT_EQ(page->VisibleRowToKeyIndex(0), 6) << "past the last passing key: the list's length";
}

TEST_F(KeyTableTest, ContentCodesSwitchButtonsOffAndOnlyCode44SwitchesOne) {
  const char* names[] = {"BtnTableContentTransport", "BtnTableContent1to8", "BtnTableContent1",
                         "BtnTableContent2",         "BtnTableContent3",    "BtnTableContent4",
                         "BtnTableContent5",         "BtnTableContent6",    "BtnTableContent7",
                         "BtnTableContent8"};
  const struct {
    int code;
    QString on;  // the one button left on, when all were on before
    bool transport;
  } cases[] = {
      {0, "BtnTableContentTransport", true},  {9, "BtnTableContent1to8", false},
      {1, "BtnTableContent1", false},         {8, "BtnTableContent8", false},
      {44, "BtnTableContentTransport", true},
  };
  for (const auto& c : cases) {
    // Every button starts switched on, so each one that is off afterwards was switched off by the
    // call.
    for (const char* name : names)
      Outlet<QPushButton>(name)->setChecked(true);
    page->SelectTableContent(c.code);
    for (const char* name : names)
      EXPECT_EQ(Outlet<QPushButton>(name)->isChecked(), c.on == QLatin1String(name))
          << c.code << " " << name;
    EXPECT_EQ(page->currentlyDisplayedIsTransport, c.transport) << c.code;
    // The window is not shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the control itself was hidden.
    EXPECT_EQ(!Outlet<InfoButton>("InfoBtn1to8")->isHidden(), c.code == 9) << c.code;
  }
  // Now all start switched off, so the Transport button can only be on because code 44 switched it
  // on.
  for (const char* name : names)
    Outlet<QPushButton>(name)->setChecked(false);
  page->SelectTableContent(44);
  EXPECT_TRUE(Outlet<QPushButton>("BtnTableContentTransport")->isChecked());
}

TEST_F(KeyTableTest, ContentButtonsShowTheCurrentPresetsListsAndNothingWithoutOne) {
  auto* unit2 = Outlet<QPushButton>("BtnTableContent2");
  // There is no current preset yet. The click would leave the button checked, so the page has to
  // take that back.
  unit2->click();
  EXPECT_TRUE(page->tableKeys.empty());
  EXPECT_FALSE(unit2->isChecked());
  EXPECT_EQ(table->numberOfRows(), 0);

  const auto preset = Presets::lsPresets().at(4);
  Presets::SetCurrentPreset(preset);
  unit2->click();
  // The unit lists count from 0, so the button for unit 2 shows list 1. The page, the row editors
  // and the engine each have to name the same list.
  EXPECT_EQ(page->tableKeys, preset->KeysExtensions[1]);
  EXPECT_EQ(CellViewMainTable::TableKeys, preset->KeysExtensions[1]);
  EXPECT_EQ(page->Engine().currentlyDisplayedKeys, preset->KeysExtensions[1]);
  EXPECT_TRUE(unit2->isChecked());
  unit2->click();
  EXPECT_TRUE(unit2->isChecked()) << "pressing the shown list's button leaves it on";
  Outlet<QPushButton>("BtnTableContent1to8")->click();
  EXPECT_EQ(page->tableKeys, preset->Keys1to8);
  EXPECT_FALSE(unit2->isChecked());
  Outlet<QPushButton>("BtnTableContentTransport")->click();
  EXPECT_EQ(page->tableKeys, preset->KeysTransport);

  // The table holds its own references: a reset replaces the preset's lists, and the keys the
  // table still shows stay alive until it takes the new list.
  const std::weak_ptr<KeyElementPontrel> shown = page->tableKeys.back();
  preset->ResetToDefaults();
  EXPECT_FALSE(shown.expired());
}

TEST_F(KeyTableTest, APresetChangeShowsTheWholeTransportListWhateverTheLayer) {
  for (const auto& p : Presets::lsPresets())
    p->OSCEnabled = false;
  Presets::SetCurrentPreset(Presets::lsPresets().at(0));
  Outlet<QPushButton>("BtnTableContent1to8")->click();
  ChooseLayer("pan");
  Search(QStringLiteral("x"));
  // Makes sure the info button is showing first, or finding it hidden at the end would prove
  // nothing.
  ASSERT_FALSE(Outlet<InfoButton>("InfoBtn1to8")->isHidden());

  auto surfacePreset = std::make_shared<PresetElement>();
  // The id is also the position of the matching preset in the host's list, read back as at(6)
  // below.
  surfacePreset->SetID(6);
  page->Engine().ActivatePreset(*surfacePreset);
  const auto& transport = Presets::lsPresets().at(6)->KeysTransport;
  EXPECT_EQ(page->tableKeys, transport);
  EXPECT_EQ(CellViewMainTable::TableKeys, transport);
  // Equal counts show that neither the Pan layer nor the search text removes a row.
  EXPECT_EQ(table->numberOfRows(), static_cast<int>(transport.size()));
  EXPECT_TRUE(Outlet<QPushButton>("BtnTableContentTransport")->isChecked());
  EXPECT_FALSE(Outlet<QPushButton>("BtnTableContent1to8")->isChecked());
  EXPECT_TRUE(Outlet<InfoButton>("InfoBtn1to8")->isHidden());
  EXPECT_EQ(page->Engine().currentlyDisplayedLayer, EncoderAssignmentMode::Pan)
      << "the layer stays";
  DrainEvents();
}

TEST_F(KeyTableTest, AUnitListOnTheBaseLayerWithItsGroupRows) {
  Presets::SetCurrentPreset(Presets::lsPresets().at(0));
  main->resize(1000, 700);
  main->show();
  Outlet<QPushButton>("BtnTableContent1")->click();
  DrainEvents();
  ASSERT_GT(table->numberOfRows(), 20);
  int groups = 0;
  for (int r = 0; r < table->numberOfRows(); ++r)
    groups += page->tableViewIsGroupRow(*table, r) ? 1 : 0;
  EXPECT_GT(groups, 1);
  EXPECT_TRUE(page->tableViewIsGroupRow(*table, 0));
  // A header row is a plain label and a key row is a CellViewMainTable, so the cast tells the two
  // apart.
  auto* header = qobject_cast<QLabel*>(table->ViewAtRow(0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), page->tableKeys.front()->GroupeName);
  // Only the rows in sight have a view.
  EXPECT_LT(table->ViewCount(), 40);
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("KeyTable-unit1")));
}

TEST_F(KeyTableTest, ARowsEditorGetsTheKeysIndexTitleAndShareButtons) {
  main->show();
  using L = EncoderAssignmentMode;
  // The only key on Pan stands last in the list, so its visible row 0 and its index 3 differ.
  auto star = Key("Fader 1", L::Pan);
  star->MaybeNotAvailable = true;
  const KeyElementList keys = {Key("A", L::None), Key("B", L::None), Key("C", L::None), star};
  page->ShowTableKeys(keys);
  page->SelectTableContent(3);
  ChooseLayer("pan");
  EXPECT_EQ(page->VisibleRowToKeyIndex(0), 3);
  auto* cell = CellAt(0);
  ASSERT_NE(cell, nullptr);
  // The editor's row is the index in the unfiltered list, not the position on screen.
  EXPECT_EQ(cell->row, 3);
  // The star is added to the caption because MaybeNotAvailable is set; it is not part of the name.
  EXPECT_EQ(cell->findChild<QLabel*>("LblTitle")->text(), "Fader 1*");
  EXPECT_EQ(CellViewMainTable::EditedKey, star) << "filling a row names its key";

  const char* shares[] = {"BtnShare1to8OSC",   "BtnShare1to8MQTT",  "BtnShare1to8Start",
                          "BtnShare1to8macOS", "BtnShare1to8Layer", "BtnShare1to8macOSDouble"};
  for (bool is1to8 : {true, false}) {
    // The flag changes on the key alone; the editor follows when the table reloads. The view is
    // then fetched again, as a reload may hand out another one.
    star->SetIs1to8(is1to8);
    table->reloadData();
    ASSERT_NE(CellAt(0), nullptr);
    for (const char* name : shares)
      EXPECT_EQ(CellAt(0)->findChild<QPushButton*>(name)->isHidden(), !is1to8) << name;
  }
}

TEST_F(KeyTableTest, EachKeystrokeReachesTheRowsKeyAfterRowsAreReusedByScrolling) {
  const auto preset = Presets::lsPresets().at(0);
  Presets::SetCurrentPreset(preset);
  // Puts each key of the unit into OSC mode, the mode whose path field is typed into below.
  for (const auto& key : preset->KeysExtensions[0])
    key->SetOperatingMode(KeyElementOperatingMode::OSC);
  main->resize(1000, 640);
  main->show();
  Outlet<QPushButton>("BtnTableContent1")->click();
  DrainEvents();
  const int rows = table->numberOfRows();
  // The list must be far longer than the window, or no view would be reused.
  ASSERT_GT(rows, 60);

  const auto keyOf = [&](int r) {
    return page->tableKeys.at(static_cast<std::size_t>(page->VisibleRowToKeyIndex(r)));
  };
  const auto type = [&](int r, const QString& text) {
    CellViewMainTable* cell = CellAt(r);
    ASSERT_NE(cell, nullptr) << r;
    // The keystrokes go to the line edit inside the combo box, one at a time as from a keyboard.
    QTest::keyClicks(cell->findChild<PathComboBox*>("CoBOSCPath")->lineEdit(), text);
  };
  // Row 0 is a group header, so row 1 is the first with an editor.
  type(1, QStringLiteral("/first"));
  const int pool = table->ViewCount();
  table->ScrollToRow(rows - 1);
  DrainEvents();
  const int far = rows - 1;
  ASSERT_FALSE(page->tableViewIsGroupRow(*table, far));
  // Two more than before are allowed, for rows cut off at the edges; beyond that, views would be
  // created instead of reused.
  EXPECT_LE(table->ViewCount(), pool + 2) << "scrolling hands the same views out again";
  EXPECT_LT(table->ViewCount(), rows / 2);
  type(far, QStringLiteral("/last"));
  table->ScrollToRow(0);
  DrainEvents();

  EXPECT_EQ(keyOf(1)->OSCPath(), "/first");
  EXPECT_EQ(keyOf(far)->OSCPath(), "/last");
  // Counts the filled paths over the whole list. A reused editor that wrote its old text into the
  // next key would raise the number above the two typed here.
  int written = 0;
  for (const auto& key : preset->KeysExtensions[0])
    written += key->OSCPath().isEmpty() ? 0 : 1;
  EXPECT_EQ(written, 2) << "showing a row never writes into its key";
  ASSERT_NE(CellAt(1), nullptr);
  // The text is back although the row was out of sight: the editor is filled from the key.
  EXPECT_EQ(CellAt(1)->findChild<PathComboBox*>("CoBOSCPath")->currentText(), "/first");
}

TEST_F(KeyTableTest, TheOptionsButtonOpensOneElementOptionsWindowForItsKey) {
  ShowMain();
  int made = 0;
  // Replaces the real window with an empty dialog and counts the requests. The counter is a local
  // captured by reference, so the maker must not run after the test has returned.
  page->windowMakers.ElementOptions = [&made](QWidget* parent) -> QWidget* {
    ++made;
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Element options"));
    return dialog;
  };
  using L = EncoderAssignmentMode;
  const KeyElementList keys = {Key("A", L::None), Key("B", L::None)};
  for (const auto& key : keys)
    key->SetOperatingMode(KeyElementOperatingMode::OSC);
  page->ShowTableKeys(keys);
  page->SelectTableContent(0);
  ASSERT_NE(CellAt(1), nullptr);
  // The click alone must make row 1's key the edited one, since filling rows also sets EditedKey.
  CellAt(1)->findChild<QPushButton*>("BtnOptionsOSC")->click();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(CellViewMainTable::EditedKey, keys[1]);
  EXPECT_NE(page->currentDialog(), nullptr);
  EXPECT_EQ(page->winElementOptions, page->currentDialog());

  // The first dialog is still open, so this click must not ask the maker for a second one.
  CellAt(0)->findChild<QPushButton*>("BtnOptionsMQTT")->click();
  EXPECT_EQ(made, 1) << "one dialog at a time";
}

TEST_F(KeyTableTest, EditorFieldsAndTheSearchFieldShowWhereToTypeOnTheDarkPage) {
  const auto preset = Presets::lsPresets().at(0);
  Presets::SetCurrentPreset(preset);
  // Stop, Play and Record, with nothing typed yet.
  preset->KeysTransport[1]->SetOperatingMode(KeyElementOperatingMode::OSC);
  // Three neighbouring keys get three different modes, as each mode has its own path field and
  // caption.
  preset->KeysTransport[2]->SetOperatingMode(KeyElementOperatingMode::MQTT);
  preset->KeysTransport[3]->SetOperatingMode(KeyElementOperatingMode::Start);
  ShowMain();
  Outlet<QPushButton>("BtnTableContentTransport")->click();
  DrainEvents();
  // One picture serves all the measurements below, so the window has to be laid out and drained
  // before it is taken.
  const WindowPicture picture(main.get());

  const struct {
    int row;
    const char* field;
    // The Transport list is shown unfiltered, so the row numbers equal the key indices set above.
    const char* caption;
  } rows[] = {{1, "CoBOSCPath", "LblAddress"},
              {2, "CoBMQTTPath", "LblTopic"},
              {3, "CoBTableStartPath", "LblOpen"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    CellViewMainTable* cell = CellAt(r.row);
    ASSERT_NE(cell, nullptr);
    auto* field = cell->findChild<PathComboBox*>(r.field);
    auto* caption = cell->findChild<QLabel*>(r.caption);
    ASSERT_TRUE(field != nullptr && caption != nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(caption->text().endsWith(u':')) << caption->text().toStdString();
    EXPECT_FALSE(field->lineEdit()->placeholderText().isEmpty());
    // Asks for a clear step in colour at the field's edge, so a frame that merely exists but
    // blends into the page fails.
    EXPECT_GE(FrameStep(picture, field), 40) << "the frame shows on the table";
  }
  auto* search = Outlet<QLineEdit>("TxBSearch");
  EXPECT_FALSE(search->placeholderText().isEmpty());
  // A focused field may be drawn with a stronger frame, so the next check counts only without the
  // focus.
  EXPECT_FALSE(search->hasFocus());
  EXPECT_GE(FrameStep(picture, search), 40) << "the frame shows without the focus";
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("KeyTable-editors")));
}

TEST_F(KeyTableTest, TheShownListsButtonStandsOutFromTheOthers) {
  Presets::SetCurrentPreset(Presets::lsPresets().at(0));
  ShowMain();
  const char* names[] = {"BtnTableContentTransport", "BtnTableContent1to8", "BtnTableContent1",
                         "BtnTableContent3"};
  // Two lists are shown in turn, so both buttons are seen switched on and switched off.
  for (const char* shown : {"BtnTableContent3", "BtnTableContentTransport"}) {
    Outlet<QPushButton>(shown)->click();
    DrainEvents();
    const WindowPicture picture(main.get());
    // Beside the caption, where only the button's face shows.
    const auto face = [&](const char* name) {
      auto* button = Outlet<QPushButton>(name);
      return picture.At(button, QPoint(5, button->height() / 2));
    };
    auto* on = Outlet<QPushButton>(shown);
    EXPECT_EQ(on->palette().color(QPalette::Button), on->palette().color(QPalette::Highlight));
    for (const char* other : names) {
      // Compares the characters; comparing the bare pointers would test addresses instead.
      if (QLatin1String(other) == QLatin1String(shown)) continue;
      EXPECT_NE(Outlet<QPushButton>(other)->palette().color(QPalette::Button),
                on->palette().color(QPalette::Button))
          << shown << " " << other;
      // The palette says only which colour was asked for; the picture shows whether the style
      // really painted it.
      EXPECT_GE(ColourDistance(face(shown), face(other)), 80) << shown << " " << other;
    }
  }
  Outlet<QPushButton>("BtnTableContent1to8")->click();
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("KeyTable-strips1to8")));
}

TEST_F(KeyTableTest, AChangeOfContentLayerOrSearchStartsAtTheTop) {
  Presets::SetCurrentPreset(Presets::lsPresets().at(0));
  ShowMain();
  Outlet<QPushButton>("BtnTableContent1")->click();
  // The changes build on one another: unit 2, then a layer, a search within it, the search cleared
  // and the layer set back. Their order therefore matters.
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"content", [&] { Outlet<QPushButton>("BtnTableContent2")->click(); }},
      {"layer", [&] { ChooseLayer("eq"); }},
      {"search",
       [&] {
         Search(QStringLiteral("pot"));
         EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("KeyTable-search")));
       }},
      {"search cleared", [&] { Search(QString()); }},
      {"layer back", [&] { ChooseLayer("none"); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    table->ScrollToRow(30);
    DrainEvents();
    // Without this check a list too short to scroll would pass, since its position is 0 anyway.
    ASSERT_GT(table->verticalScrollBar()->value(), 0);
    c.apply();
    DrainEvents();
    EXPECT_EQ(table->verticalScrollBar()->value(), 0);
    // The first row in sight is the list's first, its group header whole at the top.
    QWidget* first = table->ViewAtRow(0);
    ASSERT_NE(first, nullptr);
    // The view's top edge lies exactly at the top of the viewport, so no part of the header is cut
    // off.
    EXPECT_EQ(first->y(), 0);
    EXPECT_TRUE(page->tableViewIsGroupRow(*table, 0));
  }
}

TEST_F(KeyTableTest, TheTitleColumnFitsTheLongestCaptionOfTheCatalogue) {
  Presets::SetCurrentPreset(Presets::lsPresets().at(0));
  main->show();
  Outlet<QPushButton>("BtnTableContent1to8")->click();
  Search(QStringLiteral("rotate pressed"));
  DrainEvents();
  // Group headers stay during a search: the row is the one control row left.
  CellViewMainTable* cell = nullptr;
  // CellAt gives null for a header's label, so the loop stops at the first row that has an editor.
  for (int r = 0; r < table->numberOfRows() && cell == nullptr; ++r)
    cell = CellAt(r);
  ASSERT_NE(cell, nullptr);
  auto* title = cell->findChild<QLabel*>("LblTitle");
  EXPECT_EQ(title->text(), "Pot Channel 1-8 (Rotate pressed)*");
  const QFontMetrics metrics = title->fontMetrics();
  EXPECT_GE(title->width(), metrics.horizontalAdvance(title->text()));

  const auto preset = Presets::CurrentPreset();
  // Plain pointers to the preset's own lists, valid as long as the preset is kept and not reset.
  std::vector<const KeyElementList*> lists = {&preset->KeysTransport, &preset->Keys1to8};
  for (const auto& unit : preset->KeysExtensions)
    lists.push_back(&unit);
  for (const KeyElementList* list : lists) {
    for (const auto& key : *list) {
      // Title builds the caption as a row would show it. The width of the one label on screen thus
      // stands for the column, and the captions of all lists are measured in its font without
      // scrolling to them.
      const QString caption = CellViewMainTable::Title(*key);
      EXPECT_GE(title->width(), metrics.horizontalAdvance(caption)) << caption.toStdString();
    }
  }
}

}  // namespace
