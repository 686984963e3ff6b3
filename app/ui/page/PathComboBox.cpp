/*
 * Emits its signal before the base class opens the list, so a directly connected slot finishes
 * first.
 */
#include "PathComboBox.h"

#include "TextFields.h"

PathComboBox::PathComboBox(QWidget* parent) : QComboBox(parent) {
  TextFields::SuggestWithoutCompleting(this);
}

void PathComboBox::showPopup() {
  emit WillPopUp(this);
  QComboBox::showPopup();
}
