/*
 * Builds the row's widgets from its generated form.
 */
#include "CellViewDevice.h"

#include "ui_CellViewDevice.h"

CellViewDevice::CellViewDevice(QWidget* parent) : QWidget(parent), ui_(new Ui::CellViewDevice) {
  ui_->setupUi(this);
}

// Defined here because deleting ui_ needs the complete form type.
CellViewDevice::~CellViewDevice() = default;
