// Paints the application's icon at the sizes given, for the desktop's icon theme, into
// FOLDER/<size>x<size>/apps/pontrel.png: the picture of resources/icons/AppIcon.png (three fader
// tracks with their caps on a dark tile), drawn on a grid of 64 and scaled, so every size is
// sharp rather than resampled from one bitmap.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kGrid = 64;

void Paint(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x26, 0x2c, 0x38));
  p.drawRoundedRect(QRectF(0, 0, kGrid, kGrid), 10, 10);
  // Each track with its cap: x of the track, y of the cap's top.
  constexpr std::array<std::array<double, 2>, 3> kFaders{{{17, 34}, {31, 18}, {45, 28}}};
  for (const auto& [x, capTop] : kFaders) {
    p.setBrush(QColor(0x78, 0x82, 0x96));
    p.drawRect(QRectF(x, 12, 3, 42));
    p.setBrush(QColor(0xf0, 0xaa, 0x28));
    p.drawRect(QRectF(x - 5, capTop, 13, 10));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icons FOLDER SIZE...\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "make_icons: %s is no size\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    Paint(painter);
    painter.end();
    const QString dir = QStringLiteral("%1x%1/apps").arg(size);
    if (!folder.mkpath(dir) || !image.save(folder.filePath(dir + QStringLiteral("/pontrel.png")))) {
      std::fprintf(stderr, "make_icons: cannot write the %dx%d icon into %s\n", size, size,
                   argv[1]);
      return 1;
    }
  }
  return 0;
}
