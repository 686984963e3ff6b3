/*
 * Builds the display name: zone 1 and port 10 start it with "1", then "0x0A".
 */
#include "HUIKey.h"

HUIKey::HUIKey(std::uint8_t zone, std::uint8_t no, const QString& caption)
    : DisplayName(QString::number(zone) + QStringLiteral("\t0x") + QString::asprintf("%02X", no) +
                  QLatin1Char('\t') + caption),
      Zone(zone),
      No(no) {}
