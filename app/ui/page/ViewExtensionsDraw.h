#pragma once
// The main page's status panel: three dots from top to bottom for the surface's connection, the
// OSC endpoint and the MQTT client, each with its label, lit while its subject is up. It keeps
// nothing about them: every paint reads them afresh. Drawn in an 81 by 62 area at its lower left.

#include "StaticState.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class Talvex;

class ViewExtensionsDraw : public QWidget {
  Q_OBJECT

 public:
  explicit ViewExtensionsDraw(QWidget* parent = nullptr);

  // The device whose connection the first dot shows; set by the main page that is built.
  static inline Talvex* StatusDevice = nullptr;

  static inline const QColor kUpColor = QColor(17, 195, 233, 255);
  static inline const QColor kDownColor = QColor(244, 244, 244, 31);

  // Centres of the device, OSC and MQTT dots in widget coordinates.
  QPointF DotCentre(int index) const;

  QColor brightGrey = QColor::fromRgbF(112 / 255.0f, 112 / 255.0f, 112 / 255.0f, 1.0f);
  QFont fieldFont;
  double x = 7.0;
  double y = 34.0;
  double radius = 6.0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  QSize sizeHint() const override { return {81, 62}; }

 private:
  // Heights are given upwards from the panel's lower edge, as the panel was first drawn.
  double FromBottom(double height) const { return this->height() - height; }
};

// No device shown, as at start, for StaticState::Reset().
inline const bool kViewExtensionsDrawStaticsRegistered =
    StaticState::Register([] { ViewExtensionsDraw::StatusDevice = nullptr; });
