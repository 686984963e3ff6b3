#include "PathComboBox.h"

PathComboBox::PathComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // A typed text is the key's text, never a new entry of the list.
  setInsertPolicy(QComboBox::NoInsert);
}

void PathComboBox::showPopup() {
  emit WillPopUp(this);
  QComboBox::showPopup();
}
