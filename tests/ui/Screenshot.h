#pragma once
// Saves a picture of a widget beside the test program, so that a reviewer can look at every
// window without a display.

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

inline bool SaveScreenshot(const QPixmap& picture, const QString& name) {
  const QString path = QDir(QCoreApplication::applicationDirPath())
                           .filePath(QStringLiteral("screenshot-%1.png").arg(name));
  return picture.save(path);
}

inline bool SaveScreenshot(QWidget* widget, const QString& name) {
  return SaveScreenshot(widget->grab(), name);
}
