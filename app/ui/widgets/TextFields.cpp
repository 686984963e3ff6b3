#include "TextFields.h"

#include "PresetXML.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace {

// A line edit cuts a paste at its maximum length by UTF-16 units, which can leave the first
// half of a pair at the cut. Half a pair is no character: the preset writer leaves it out, so
// the field would show a text the file does not give back. It goes before anyone sees it.
class WholeCharacters final : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& position) const override {
    for (qsizetype i = 0; i < input.size();) {
      const bool pair =
          input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
      if (pair) {
        i += 2;
      } else if (input[i].isSurrogate()) {
        input.remove(i, 1);
        if (position > i) --position;
      } else {
        ++i;
      }
    }
    return Acceptable;
  }
};

}  // namespace

void TextFields::HoldToStoredLength(QLineEdit* field) {
  field->setMaxLength(PresetXML::kMaxTextLength);
  field->setValidator(new WholeCharacters(field));
}

void TextFields::SuggestWithoutCompleting(QComboBox* combo) {
  combo->setEditable(true);
  // A typed text is the field's text, never a new entry of the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Qt's default completer writes the rest of the first matching suggestion into the field
  // (typing 10 shows 100, which Save would store) and takes the first Enter for itself; a
  // completer of the popup kinds takes the first Enter too, to close its list.
  combo->setCompleter(nullptr);
  HoldToStoredLength(combo->lineEdit());
}
