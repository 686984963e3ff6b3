#pragma once
// The help window: the manuals shipped with the application, the maker's contact page and web
// site. A top-level window that deletes itself when closed.

#include <QWidget>

#include <memory>

namespace Ui {
class WinHelp;
}

class WinHelp : public QWidget {
 public:
  explicit WinHelp(QWidget* parent = nullptr);
  ~WinHelp() override;

  void BtnManualClick();
  void BtnContactUsClick();
  void BtnMorveskDeClick();

 private:
  std::unique_ptr<Ui::WinHelp> ui_;
};
