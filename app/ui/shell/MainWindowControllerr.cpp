/*
 * Builds the main window from its generated form, gives the menus their translated texts and
 * connects their actions to the application delegate, which does the work. The delegate has to be
 * registered before the constructor runs and receives a pointer to the window in return. A close
 * request ends in hiding, so the window object lives on and can be shown again.
 */
#include "MainWindowControllerr.h"

#include "AppDelegate.h"
#include "ScreenFit.h"
#include "ViewControllerOrvane.h"
#include "ui_MainWindowControllerr.h"

#include <QCloseEvent>

MainWindowControllerr::MainWindowControllerr(QWidget* parent)
    : QMainWindow(parent), ui_(new Ui::MainWindowControllerr) {
  // Creates the menus and actions that the lines below use, so it comes first.
  ui_->setupUi(this);
  setWindowTitle(ViewControllerOrvane::kMainWindowTitle);
  //% "Pontrel"
  ui_->MenuApplication->setTitle(qtTrId("sMenuApplication"));
  //% "Web Site"
  ui_->MenuItemMorveskDe->setText(qtTrId("sMenuWebSite"));
  //% "Hide Pontrel"
  ui_->MenuItemHide->setText(qtTrId("sMenuHide"));
  //% "Quit Pontrel"
  ui_->MenuItemQuit->setText(qtTrId("sMenuQuit"));
  //% "Window"
  ui_->MenuItemWindow->setTitle(qtTrId("sMenuWindow"));
  //% "Main Window"
  ui_->MenuItemNew->setText(qtTrId("sMenuMainWindow"));
  ui_->MenuItemHelpTitle->setTitle(qtTrId("sHelp"));
  //% "Pontrel Help"
  ui_->MenuItemHelp->setText(qtTrId("sMenuHelp"));
  //% "Manuals"
  ui_->MenuItemManuals->setText(qtTrId("sMenuManuals"));

  AppDelegate* delegate = AppDelegate::Instance();
  connect(ui_->MenuItemMorveskDe, &QAction::triggered, delegate,
          &AppDelegate::MenuItemMorveskDeClick);
  connect(ui_->MenuItemHide, &QAction::triggered, delegate, &AppDelegate::HideApplication);
  connect(ui_->MenuItemQuit, &QAction::triggered, delegate, &AppDelegate::MenuItemClose_Click);
  connect(ui_->MenuItemNew, &QAction::triggered, delegate, &AppDelegate::MenuItemNewClicked);
  connect(ui_->MenuItemHelp, &QAction::triggered, delegate, &AppDelegate::MenuItemHelpClick);
  connect(ui_->MenuItemManuals, &QAction::triggered, delegate, &AppDelegate::MenuItemManualsClick);
  //% "Check for Updates…"
  ui_->MenuItemUpdate->setText(qtTrId("sMenuUpdate"));
  connect(ui_->MenuItemUpdate, &QAction::triggered, delegate, &AppDelegate::MenuItemUpdateClick);
  // The delegate holds this as a QPointer, which becomes null by itself when the window is
  // destroyed.
  delegate->mainWindowController = this;
  // Its size is for a larger screen than some have.
  FitToScreen(this);
}

// Defined here because the unique_ptr needs the complete form class to delete it.
MainWindowControllerr::~MainWindowControllerr() = default;

void MainWindowControllerr::closeEvent(QCloseEvent* event) {
  // An accepted event would let Qt close this window by itself.
  event->ignore();
  if (AppDelegate* delegate = AppDelegate::Instance()) delegate->HideApplication();
}
