#pragma once
// What a person sees of a widget, read off a picture of its window: how far one spot stands out
// from another.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cmath>
#include <cstdlib>

// A picture of the window a widget is in, and where the widget's own point lies in it.
struct WindowPicture {
  explicit WindowPicture(QWidget* window) : window_(window), image_(window->grab().toImage()) {}
  QColor At(const QWidget* widget, QPoint point) const {
    return image_.pixelColor(widget->mapTo(window_, point));
  }
  const QImage& Image() const { return image_; }

 private:
  QWidget* window_;
  QImage image_;
};

inline int LightnessStep(const QColor& a, const QColor& b) {
  return std::abs(a.lightness() - b.lightness());
}

inline double ColourDistance(const QColor& a, const QColor& b) {
  const double r = a.red() - b.red();
  const double g = a.green() - b.green();
  const double bl = a.blue() - b.blue();
  return std::sqrt(r * r + g * g + bl * bl);
}

// How far the left edge of a framed field stands out from the ground just left of it.
inline int FrameStep(const WindowPicture& picture, const QWidget* field) {
  const int y = field->height() / 2;
  return LightnessStep(picture.At(field, QPoint(0, y)), picture.At(field, QPoint(-2, y)));
}
