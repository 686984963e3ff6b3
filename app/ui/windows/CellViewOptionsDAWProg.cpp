/*
 * Ties the two combo boxes of a row to one entry of the workstation list. Choices and keystrokes
 * arrive through Qt signals, and the handlers look the entry up by the row index at that moment,
 * so no pointer into the list is kept between edits.
 */
#include "CellViewOptionsDAWProg.h"

#include "DAWList.h"
#include "TextFields.h"
#include "ui_CellViewOptionsDAWProg.h"

#include <QLineEdit>

namespace {

ProcessProgramElement* EntryAt(int row) {
  ProcessProgramList& list = lsDAWProcesses();
  // Covers both the -1 of a view without a row and a row past the end of a list that has shrunk;
  // the callers then drop the edit.
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(row)].get();
}

}  // namespace

CellViewOptionsDAWProg::CellViewOptionsDAWProg(QWidget* parent)
    : QWidget(parent), ui_(new Ui::CellViewOptionsDAWProg) {
  ui_->setupUi(this);
  // Has to come before the connections, since a combo box has no line edit until it is editable.
  TextFields::SuggestWithoutCompleting(ui_->CoBDAWProgram);
  // Only the user's own choices and keystrokes write back: filling the row signals neither.
  connect(ui_->CoBPreset, &QComboBox::activated, this,
          &CellViewOptionsDAWProg::CoBPresetSelectionChanged);
  connect(ui_->CoBDAWProgram, &QComboBox::textActivated, this,
          &CellViewOptionsDAWProg::CoBDAWProgramSelectionChanged);
  connect(ui_->CoBDAWProgram->lineEdit(), &QLineEdit::textEdited, this,
          &CellViewOptionsDAWProg::controlTextDidChange);
}

// Defined here because deleting the ui object needs its complete class, which the header only
// declares.
CellViewOptionsDAWProg::~CellViewOptionsDAWProg() = default;

QComboBox* CellViewOptionsDAWProg::CoBDAWProgram() const { return ui_->CoBDAWProgram; }

QComboBox* CellViewOptionsDAWProg::CoBPreset() const { return ui_->CoBPreset; }

void CellViewOptionsDAWProg::CoBPresetSelectionChanged() {
  if (ProcessProgramElement* entry = EntryAt(row)) entry->PresetID = ui_->CoBPreset->currentIndex();
}

void CellViewOptionsDAWProg::CoBDAWProgramSelectionChanged() { StoreProgramName(); }

void CellViewOptionsDAWProg::controlTextDidChange() { StoreProgramName(); }

void CellViewOptionsDAWProg::StoreProgramName() {
  // For an editable combo box this is the text of its line edit, so a picked suggestion and a
  // typed name take the same way.
  if (ProcessProgramElement* entry = EntryAt(row))
    entry->ProcessName = ui_->CoBDAWProgram->currentText();
}
