/*
 * Makes sure there is a device before using it, lays out the hint label and activates the device
 * last.
 */
#include "ViewControllerOrvane.h"

#include "Orvane.h"
#include "Shared.h"

#include <QLabel>
#include <QVBoxLayout>

ViewControllerOrvane::ViewControllerOrvane(QWidget* parent) : QWidget(parent) {
  if (Shared::CurrentDevice == nullptr) {
    ownDevice_ = std::make_unique<Orvane>();
    Shared::CurrentDevice = ownDevice_.get();
  }
  auto* layout = new QVBoxLayout(this);
  //% "The tray menu chooses the surface's preset and switches Pontrel mode on and off."
  auto* hint = new QLabel(qtTrId("sMainPageTrayHint"), this);
  hint->setObjectName(QStringLiteral("LblTrayHint"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  Shared::CurrentDevice->ActivateDevice();
}

ViewControllerOrvane::~ViewControllerOrvane() {
  // A device that was there before the page is left alone. The page's own one dies with ownDevice_
  // right after this body, so the shared pointer must be cleared first.
  if (ownDevice_ != nullptr && Shared::CurrentDevice == ownDevice_.get()) {
    Shared::CurrentDevice = nullptr;
  }
}
