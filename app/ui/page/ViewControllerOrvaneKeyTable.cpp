// The main page's key table: the list it shows, the layer and search filter, and the rows it
// hands to the table.

#include "CellViewMainTable.h"
#include "KeyTableView.h"
#include "PontrelEngine.h"
#include "Presets.h"
#include "ViewControllerOrvane.h"
#include "ui_ViewControllerOrvane.h"

#include <QLabel>

namespace {

const QString kGroupCell = QStringLiteral("GroupCell");
const QString kKeyColumn = QStringLiteral("ColumnKey");

struct LayerItem {
  const char* identifier;
  EncoderAssignmentMode layer;
};
constexpr LayerItem kLayerItems[] = {
    {"none", EncoderAssignmentMode::None}, {"pan", EncoderAssignmentMode::Pan},
    {"eq", EncoderAssignmentMode::EQ},     {"send", EncoderAssignmentMode::Send},
    {"fx", EncoderAssignmentMode::FX},
};

}  // namespace

void ViewControllerOrvane::SetUpKeyTable() {
  KeyTableView* table = Table();
  table->RegisterView(kGroupCell, [](QWidget* parent) -> QWidget* {
    auto* cell = new QLabel(parent);
    cell->setObjectName(kGroupCell);
    cell->setIndent(8);
    QFont font = cell->font();
    font.setBold(true);
    cell->setFont(font);
    return cell;
  });
  table->RegisterView(kKeyColumn,
                      [](QWidget* parent) -> QWidget* { return new CellViewMainTable(parent); });
  table->SetRowHeight(CellViewMainTable().sizeHint().height());
  table->SetDataSource(this);

  const QString titles[] = {
      //% "Base layer"
      qtTrId("cLayerNone"),
      //% "Pan"
      qtTrId("cLayerPan"),
      //% "EQ"
      qtTrId("cLayerEQ"),
      //% "Send"
      qtTrId("cLayerSend"),
      //% "FX"
      qtTrId("cLayerFX"),
  };
  for (std::size_t i = 0; i < std::size(kLayerItems); ++i)
    ui_->CoBLayer->addItem(titles[i], QString::fromLatin1(kLayerItems[i].identifier));
  connect(ui_->CoBLayer, &QComboBox::activated, this,
          &ViewControllerOrvane::CoBLayerSelectionChanged);
  connect(ui_->TxBSearch, &QLineEdit::textChanged, this, &ViewControllerOrvane::TxBSearchChanged);
  //% "Search controls"
  ui_->TxBSearch->setPlaceholderText(qtTrId("cSearchPlaceholder"));

  // A pressed content button is on, as on/off buttons are; a click that shows nothing leaves
  // it as it was.
  const auto onClick = [this](QPushButton* button, std::function<void()> action) {
    connect(button, &QPushButton::clicked, this, [button, action = std::move(action)] {
      const bool shown = Presets::CurrentPreset() != nullptr;
      action();
      button->setChecked(shown || !button->isChecked());
    });
  };
  onClick(ui_->BtnTableContentTransport, [this] { BtnTableContentTransport(); });
  onClick(ui_->BtnTableContent1to8, [this] { BtnTableContent1to8(); });
  QPushButton* units[] = {ui_->BtnTableContent1, ui_->BtnTableContent2, ui_->BtnTableContent3,
                          ui_->BtnTableContent4, ui_->BtnTableContent5, ui_->BtnTableContent6,
                          ui_->BtnTableContent7, ui_->BtnTableContent8};
  for (int n = 1; n <= 8; ++n)
    onClick(units[n - 1], [this, n] { BtnTableContentClick(n); });

  // The style draws an on button only a shade darker; the list shown must read at a glance.
  for (QPushButton* button : ui_->StackViewSelectExtension->findChildren<QPushButton*>()) {
    connect(button, &QPushButton::toggled, button, [button](bool on) {
      QPalette palette;
      if (on) {
        palette = button->palette();
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
      }
      button->setPalette(palette);
    });
  }
}

KeyTableView* ViewControllerOrvane::Table() const { return ui_->tableMain; }

void ViewControllerOrvane::ShowTableContent(int code, const KeyElementList& keys) {
  SelectTableContent(code);
  engine_->currentlyDisplayedKeys = keys;
  ShowTableKeys(keys);
}

void ViewControllerOrvane::BtnTableContent1to8() {
  if (const auto preset = Presets::CurrentPreset())
    ShowTableContent(kStripsContent, preset->Keys1to8);
}

void ViewControllerOrvane::BtnTableContentClick(int n) {
  const auto preset = Presets::CurrentPreset();
  if (!preset || n < 1 || static_cast<std::size_t>(n) > preset->KeysExtensions.size()) return;
  ShowTableContent(n, preset->KeysExtensions[static_cast<std::size_t>(n - 1)]);
}

void ViewControllerOrvane::CoBLayerSelectionChanged() {
  const QString identifier = ui_->CoBLayer->currentData().toString();
  engine_->currentlyDisplayedLayer = EncoderAssignmentMode::None;
  for (const LayerItem& item : kLayerItems) {
    if (identifier == QLatin1String(item.identifier)) engine_->currentlyDisplayedLayer = item.layer;
  }
  ReloadTableFromTop();
}

void ViewControllerOrvane::TxBSearchChanged() {
  const QString text = ui_->TxBSearch->text().toLower();
  // The filter starts with the second character.
  SearchFilterText = text.size() < 2 ? QString() : text;
  ReloadTableFromTop();
}

void ViewControllerOrvane::ReloadTableFromTop() {
  // Another list or filter starts at its first row with its group header: the old position
  // would cut into the middle of it.
  Table()->ScrollToRow(0);
  Table()->reloadData();
}

bool ViewControllerOrvane::RowPassesFilter(const KeyElementPontrel& key) const {
  const bool search = SearchFilterText.isEmpty() || key.isGroup ||
                      key.ReadableName.toLower().contains(SearchFilterText);
  const bool layer = currentlyDisplayedIsTransport ||
                     key.EncoderAssignmentModeProp == engine_->currentlyDisplayedLayer;
  return search && layer;
}

// Every question walks the list from its start: a list holds one unit's rows, and the table
// asks only for the rows it shows.
int ViewControllerOrvane::VisibleRowToKeyIndex(int row) const {
  int passed = 0;
  for (std::size_t i = 0; i < tableKeys.size(); ++i) {
    if (RowPassesFilter(*tableKeys[i]) && passed++ == row) return static_cast<int>(i);
  }
  return static_cast<int>(tableKeys.size());
}

int ViewControllerOrvane::numberOfRowsInTableView(KeyTableView&) {
  return static_cast<int>(std::count_if(tableKeys.begin(), tableKeys.end(),
                                        [this](const auto& key) { return RowPassesFilter(*key); }));
}

bool ViewControllerOrvane::tableViewIsGroupRow(KeyTableView&, int row) {
  const auto i = static_cast<std::size_t>(VisibleRowToKeyIndex(row));
  return i < tableKeys.size() && tableKeys[i]->isGroup;
}

QWidget* ViewControllerOrvane::tableViewViewFor(KeyTableView& table, int row) {
  const int index = VisibleRowToKeyIndex(row);
  if (static_cast<std::size_t>(index) >= tableKeys.size()) return nullptr;
  const KeyElementPontrel& key = *tableKeys[static_cast<std::size_t>(index)];
  if (key.isGroup) {
    auto* cell = qobject_cast<QLabel*>(table.MakeView(kGroupCell));
    if (cell != nullptr) cell->setText(key.GroupeName);
    return cell;
  }
  auto* cell = qobject_cast<CellViewMainTable*>(table.MakeView(kKeyColumn));
  if (cell != nullptr) cell->Fill(index);
  return cell;
}

void ViewControllerOrvane::ShowElementOptions() {
  const KeyElementPontrelPtr key = CellViewMainTable::EditedKey;
  // Every row's options window is of one kind and names no control: another row's button must
  // not bring this one back, or its Save would write into the control it was opened for.
  if (currentDialog_ && currentDialog_ == winElementOptions && elementOptionsKey_.lock() != key)
    return;
  ShowDialogWhenNoneIsOpen(windowMakers.ElementOptions, winElementOptions);
  if (currentDialog_ && currentDialog_ == winElementOptions) elementOptionsKey_ = key;
}
