#pragma once
// The main page. For now it brings the surface up: it creates the one device object, an Orvane,
// unless one exists, publishes it in Shared::CurrentDevice and activates it. The control table
// and the toolbar are not built yet; the page says where to find the tray menu.

#include <QWidget>

#include <memory>

class Orvane;

class ViewControllerOrvane : public QWidget {
 public:
  explicit ViewControllerOrvane(QWidget* parent = nullptr);
  ~ViewControllerOrvane() override;

 private:
  // The device this page created; none when one existed before it.
  std::unique_ptr<Orvane> ownDevice_;
};
