#pragma once
// Fusion with frames that show on a dark ground. Fusion draws the frames of text fields, check
// boxes and radio buttons a shade darker than the window, so on the application's dark palette
// a user cannot see where to type or what to tick: this style outlines them in the palette's
// mid colour, and the one with the focus in its highlight colour.

#include <QProxyStyle>

class ApplicationStyle : public QProxyStyle {
  Q_OBJECT

 public:
  ApplicationStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
};
