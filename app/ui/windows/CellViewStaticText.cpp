/*
 * Shows one channel display and writes the user's edits back to it. Fill sets the row index and
 * the fields; from then on an edit finds its display through that index, so a changed device or
 * list is noticed at the next edit. Text is cut to the permitted number of characters before it is
 * stored.
 */
#include "CellViewStaticText.h"

#include "Shared.h"
#include "Talvex.h"
#include "TextFields.h"
#include "ui_CellViewStaticText.h"

#include <QTextBoundaryFinder>

namespace {
// The list holds "-" at index 0 and then 1 to 255, so the index of an entry is also its track
// number.
constexpr int kTrackNumbers = 256;
}  // namespace

CellViewStaticText::CellViewStaticText(QWidget* parent)
    : QWidget(parent), ui_(new Ui::CellViewStaticText) {
  ui_->setupUi(this);
  // Twelve characters can be any number of combining marks, so the length is held as well.
  TextFields::HoldToStoredLength(ui_->TxBLine1);
  TextFields::HoldToStoredLength(ui_->TxBLine2);
  // Only the user's edits: filling the fields must not write back into the display.
  connect(ui_->TxBLine1, &QLineEdit::textEdited, this,
          [this] { controlTextDidChange(ui_->TxBLine1); });
  connect(ui_->TxBLine2, &QLineEdit::textEdited, this,
          [this] { controlTextDidChange(ui_->TxBLine2); });
  connect(ui_->CoBNumber, &QComboBox::activated, this,
          &CellViewStaticText::CoBNumberSelectionChanged);
}

CellViewStaticText::~CellViewStaticText() = default;

void CellViewStaticText::Fill(int rowIndex, const OLEDDisplay& display,
                              const QString& localizedLineText) {
  row = rowIndex;
  // The entries are added at the first fill and kept when the view is filled again.
  if (ui_->CoBNumber->count() == 0) {
    ui_->CoBNumber->addItem(QStringLiteral("-"));
    for (int number = 1; number < kTrackNumbers; ++number)
      ui_->CoBNumber->addItem(QString::number(number));
  }
  ui_->TxBLine1->setText(display.TextLineTop());
  ui_->TxBLine2->setText(display.TextLineBottom());
  ui_->LblLine1->setText(localizedLineText + QStringLiteral(" 1:"));
  ui_->LblLine2->setText(localizedLineText + QStringLiteral(" 2:"));
  const int trackNo = display.TrackNo();
  // A number the list lacks shows as "-": 7 selects index 7, while 0 and 256 both select index 0.
  ui_->CoBNumber->setCurrentIndex(trackNo >= 1 && trackNo < kTrackNumbers ? trackNo : 0);
  ui_->LblTitle->setText(display.ChannelTitle());
  ui_->LblSubtitle->setText(display.DisplayTag());
}

QList<QWidget*> CellViewStaticText::Fields() const {
  return {ui_->TxBLine1, ui_->TxBLine2, ui_->CoBNumber};
}

// Null stands for no device, no row yet or a row past the end; the edit handlers check for it
// before they write.
OLEDDisplayPtr CellViewStaticText::DisplayOfRow() const {
  if (Shared::CurrentDevice == nullptr || row < 0) return nullptr;
  const auto list = Shared::CurrentDevice->StaticDisplaysList();
  return static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)]
                                                     : nullptr;
}

void CellViewStaticText::CoBNumberSelectionChanged(int index) {
  currentDisplay = DisplayOfRow();
  // The index is the number itself, so picking "-" stores 0.
  if (currentDisplay) currentDisplay->SetTrackNo(index);
}

void CellViewStaticText::controlTextDidChange(QLineEdit* sender) {
  currentDisplay = DisplayOfRow();
  QString text = sender->text();
  // Cut before the display is checked, so the field keeps to the limit even when there is no
  // display to write to.
  const QString cut = CutToCharacters(text, kMaxLineCharacters);
  if (cut != text) {
    text = cut;
    // Setting the text from code does not emit textEdited, so this handler is not entered again.
    sender->setText(text);
  }
  if (!currentDisplay) return;
  if (sender == ui_->TxBLine1) {
    currentDisplay->SetTextLineTop(text);
  } else if (sender == ui_->TxBLine2) {
    currentDisplay->SetTextLineBottom(text);
  }
}

// Counts grapheme boundaries rather than UTF-16 units, so an e followed by a combining accent is
// one character. With max 2, "abc" has its second boundary at position 2 and gives "ab". The limit
// must be at least 1, because the count is compared after it has been raised.
QString CellViewStaticText::CutToCharacters(const QString& text, int max) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int characters = 0;
  while (finder.toNextBoundary() != -1) {
    if (++characters == max) {
      const qsizetype end = finder.position();
      // A text of exactly max characters has its last boundary at its end and is returned whole.
      return end < text.size() ? text.left(end) : text;
    }
  }
  return text;
}
