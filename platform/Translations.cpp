/*
 * Installs the default locale's table, or else the English one; the translator is static because
 * the application does not take ownership of it.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

void InstallTranslations() {
  static QTranslator translator;
  if (!translator.load(QLocale(), QStringLiteral("pontrel"), QStringLiteral("_"),
                       QStringLiteral(":/i18n")) &&
      !translator.load(QStringLiteral(":/i18n/pontrel_en.qm"))) {
    return;
  }
  QCoreApplication::installTranslator(&translator);
}
