#pragma once
// An editable combo box that says when its list is about to open, so that its owner can fill
// the list with fresh suggestions first. Main thread only.

#include <QComboBox>

class PathComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit PathComboBox(QWidget* parent = nullptr);

  void showPopup() override;

 signals:
  void WillPopUp(PathComboBox* combo);
};
