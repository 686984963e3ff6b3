#include "WinDisplay.h"

#include "CellViewStaticText.h"
#include "DialogKeys.h"
#include "Orvane.h"
#include "Presets.h"
#include "Shared.h"
#include "TabOrder.h"
#include "ui_WinDisplay.h"

#include <QHeaderView>

namespace {

OLEDDisplayList StaticDisplays() {
  return Shared::CurrentDevice != nullptr ? Shared::CurrentDevice->StaticDisplaysList()
                                          : OLEDDisplayList{};
}

// A detached copy with the values a preset keeps, placed as the original.
OLEDDisplayPtr SavedCopy(const OLEDDisplay& display) {
  auto copy = std::make_shared<OLEDDisplay>();
  copy->SetExNo(display.ExNo());
  copy->SetNo(display.No());
  copy->Set_TrackNo(display.TrackNo());
  copy->Set_TextLineTop(display.TextLineTop());
  copy->Set_TextLineBottom(display.TextLineBottom());
  return copy;
}

}  // namespace

WinDisplay::WinDisplay(QWidget* parent) : QWidget(parent, Qt::Window), ui_(new Ui::WinDisplay) {
  ui_->setupUi(this);
  DialogKeys::Install(this, ui_->BtnSave);
  windowDidLoad();
  setWindowTitle(QStringLiteral("Display"));
  //% "Show static texts"
  ui_->ChkActivateStaticText->setText(qtTrId("cActivateStaticText"));
  //% "While static texts are shown, each channel display shows the two lines and the track number
  //set here instead of what the workstation sends. Save keeps them in the current preset."
  ui_->InfoBtnStaticText->setContent(qtTrId("cStaticTextHelp"));
  //% "Close"
  ui_->BtnClose->setText(qtTrId("cClose"));
  ui_->BtnClear->setText(qtTrId("cClear"));
  //% "Save"
  ui_->BtnSave->setText(qtTrId("cSave"));
  //% "Line"
  localizedLineText = qtTrId("cLine");
  ReloadTable();
  // It opens ready for typing: on the switch above, whose focus does not show until a key moves
  // it, a blank would switch the surface's displays.
  if (const auto* first = Cell(0)) first->Fields().front()->setFocus();

  connect(ui_->BtnClear, &QPushButton::clicked, this, &WinDisplay::BtnClearClick);
  connect(ui_->BtnSave, &QPushButton::clicked, this, &WinDisplay::BtnSaveClick);
  connect(ui_->BtnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->ChkActivateStaticText, &QCheckBox::clicked, this,
          &WinDisplay::ChkActivateStaticTextCheckedChanged);
}

WinDisplay::~WinDisplay() = default;

void WinDisplay::windowDidLoad() {
  const auto preset = Presets::CurrentPreset();
  ui_->ChkActivateStaticText->setChecked(preset && preset->StaticTextActive);
}

void WinDisplay::ReloadTable() {
  QTableWidget* table = ui_->tableStaticText;
  const OLEDDisplayList displays = StaticDisplays();
  const int rows = static_cast<int>(displays.size());
  if (table->rowCount() != rows) {
    table->clearContents();
    table->setRowCount(rows);
  }
  for (int row = 0; row < rows; ++row) {
    auto* cell = Cell(row);
    if (cell == nullptr) {
      cell = new CellViewStaticText;
      table->setCellWidget(row, 0, cell);
      table->setRowHeight(row, cell->sizeHint().height());
    }
    cell->Fill(row, *displays[static_cast<std::size_t>(row)], localizedLineText);
  }
  ChainTabOrder();
}

// Tab goes through the displays as they are listed, between the switch above the list and the
// buttons below it. The table itself takes no focus.
void WinDisplay::ChainTabOrder() {
  QList<QWidget*> fields;
  for (int row = 0; row < ui_->tableStaticText->rowCount(); ++row) {
    if (const auto* cell = Cell(row)) fields += cell->Fields();
  }
  SetTabOrder(QList<QWidget*>{ui_->ChkActivateStaticText} + fields +
              QList<QWidget*>{ui_->BtnClear, ui_->BtnClose, ui_->BtnSave});
  ScrollToFocusedRow(ui_->tableStaticText, fields);
}

CellViewStaticText* WinDisplay::Cell(int row) const {
  return dynamic_cast<CellViewStaticText*>(ui_->tableStaticText->cellWidget(row, 0));
}

void WinDisplay::BtnClearClick() { ClearStaticTexts(); }

void WinDisplay::BtnSaveClick() {
  SaveStaticTexts();
  close();
}

void WinDisplay::ClearStaticTexts() {
  for (const auto& display : StaticDisplays()) {
    display->SetTrackNo(display->ChannelNo());
    display->SetTextLineTop(QString());
    display->SetTextLineBottom(QString());
  }
  ReloadTable();
}

void WinDisplay::SaveStaticTexts() {
  if (Shared::CurrentDevice == nullptr) return;
  // Copies, not the device's objects: the preset must keep what was saved when the displays are
  // edited later for another preset.
  OLEDDisplayList saved;
  for (const auto& display : StaticDisplays()) {
    if (display->TrackNo() != display->ChannelNo() || !display->TextLineTop().isEmpty() ||
        !display->TextLineBottom().isEmpty()) {
      saved.push_back(SavedCopy(*display));
    }
  }
  if (const auto preset = Presets::CurrentPreset()) preset->StaticDisplayText = saved;
  Shared::CurrentDevice->SetStaticTextSaved(std::move(saved));
}

void WinDisplay::ChkActivateStaticTextCheckedChanged() {
  const bool on = ui_->ChkActivateStaticText->isChecked();
  const auto preset = Presets::CurrentPreset();
  if (!preset || preset->StaticTextActive == on) return;
  preset->StaticTextActive = on;
  if (Shared::CurrentDevice == nullptr) return;
  Shared::CurrentDevice->SetDisplayIsStatic(on);
  if (auto* orvane = dynamic_cast<Orvane*>(Shared::CurrentDevice))
    orvane->SetDisplayStatic(on, true);
}
