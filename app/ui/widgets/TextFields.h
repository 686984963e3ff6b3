#pragma once
// The fields a user types stored texts into. Each holds no more than a preset file gives back,
// and an editable combo box keeps what was typed: its list is suggestions to pick from, never a
// completion of the text. Main thread only.

class QComboBox;
class QLineEdit;

class TextFields {
 public:
  // Holds field to the longest text the preset file reads back. A paste cut at that length
  // never keeps half of a character outside the basic plane, which the file would drop.
  static void HoldToStoredLength(QLineEdit* field);
  // Makes combo an editable text with a list that opens only when asked for (its button,
  // Alt+Down): no completion is written into the field and no list pops up while typing, so
  // what is shown is what was typed and Enter reaches the window. Its text is held as above.
  static void SuggestWithoutCompleting(QComboBox* combo);
};
