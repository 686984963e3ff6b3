#include "WinHelp.h"

#include "MakerAddresses.h"
#include "OpenManualsFolder.h"
#include "Workspace.h"
#include "ui_WinHelp.h"

WinHelp::WinHelp(QWidget* parent) : QWidget(parent, Qt::Window), ui_(new Ui::WinHelp) {
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  //% "Help"
  setWindowTitle(qtTrId("sHelp"));
  ui_->LblTitle->setText(qtTrId("sHelp"));
  //% "Help yourself"
  ui_->LblHelpYoursTitle->setText(qtTrId("sHelpDlgHelpYourself"));
  //% "The manual tells how to connect the surface, what Pontrel mode does, and how to set up the
  // presets and their OSC and MQTT connections."
  ui_->LblHelpYours->setText(qtTrId("sHelpDlgHelpYourselfText"));
  //% "Contact us"
  ui_->LblContactUsTitle->setText(qtTrId("sHelpDlgContactUs"));
  //% "A question the manual does not answer? Write to us through our contact page."
  ui_->LblContactUs->setText(qtTrId("sHelpDlgContactUsText"));
  //% "Feedback and bugs"
  ui_->LblFeedbackTitle->setText(qtTrId("sHelpDlgFeedbackBugs"));
  //% "Found a bug or missing a feature? Tell us; news and new versions are on our web site."
  ui_->LblFeedback->setText(qtTrId("sHelpDlgFeedbackBugsText"));
  ui_->BtnManual->setText(qtTrId("sManual"));
  ui_->BtnContactUs->setText(qtTrId("sHelpDlgContactUs"));

  connect(ui_->BtnManual, &QPushButton::clicked, this, &WinHelp::BtnManualClick);
  connect(ui_->BtnContactUs, &QPushButton::clicked, this, &WinHelp::BtnContactUsClick);
  connect(ui_->BtnMorveskDe, &QPushButton::clicked, this, &WinHelp::BtnMorveskDeClick);
}

WinHelp::~WinHelp() = default;

void WinHelp::BtnManualClick() { OpenManualsFolder(); }

void WinHelp::BtnContactUsClick() {
  Workspace::Current().OpenWebAddress(MakerAddresses::ContactPage());
}

void WinHelp::BtnMorveskDeClick() {
  Workspace::Current().OpenWebAddress(MakerAddresses::WebSite());
}
