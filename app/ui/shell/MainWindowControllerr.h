#pragma once
// The main window: the application menu and the main page. Closing it with its close button hides
// the application; the tray menu brings it back.

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindowControllerr;
}

class MainWindowControllerr : public QMainWindow {
 public:
  // Registers itself with the application delegate, which must exist.
  explicit MainWindowControllerr(QWidget* parent = nullptr);
  ~MainWindowControllerr() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::MainWindowControllerr> ui_;
};
