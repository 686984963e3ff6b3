#pragma once
// A row of the device selection list: a surface's name and serial number.

#include <QWidget>

#include <memory>

namespace Ui {
class CellViewDevice;
}

class CellViewDevice : public QWidget {
 public:
  explicit CellViewDevice(QWidget* parent = nullptr);
  ~CellViewDevice() override;

 private:
  std::unique_ptr<Ui::CellViewDevice> ui_;
};
