#include "PathComboBox.h"

#include "PresetXML.h"

#include <QLineEdit>

PathComboBox::PathComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // A typed text is the key's text, never a new entry of the list.
  setInsertPolicy(QComboBox::NoInsert);
  // The preset file reads back no longer texts.
  lineEdit()->setMaxLength(PresetXML::kMaxTextLength);
}

void PathComboBox::showPopup() {
  emit WillPopUp(this);
  QComboBox::showPopup();
}
