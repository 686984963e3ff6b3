#pragma once
// The miscellaneous window; in this version it shows only its title.

#include <QWidget>

#include <memory>

namespace Ui {
class WinMisc;
}

class WinMisc : public QWidget {
 public:
  explicit WinMisc(QWidget* parent = nullptr);
  ~WinMisc() override;

 private:
  std::unique_ptr<Ui::WinMisc> ui_;
};
