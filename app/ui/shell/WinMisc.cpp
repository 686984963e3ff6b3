/*
 * Builds a titled window that Escape closes, which also deletes it.
 */
#include "WinMisc.h"

#include "DialogKeys.h"
#include "ui_WinMisc.h"

WinMisc::WinMisc(QWidget* parent) : QWidget(parent, Qt::Window), ui_(new Ui::WinMisc) {
  ui_->setupUi(this);
  DialogKeys::Install(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Misc"));
  ui_->LblTitle->setText(QStringLiteral("Misc"));
}

// Kept out of the header because unique_ptr's deleter needs Ui::WinMisc complete.
WinMisc::~WinMisc() = default;
