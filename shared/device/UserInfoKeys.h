/*
 * Gives the code that posts device notifications and the code that reads them one spelling for
 * each key. Key text is case-sensitive, so Val and val are two different entries. The inline
 * constants let every source file include them without duplicate definitions.
 */
#pragma once
// The keys of the user-info maps of the device notifications.

#include <QString>

namespace UserInfoKeys {
inline const QString Device = QStringLiteral("Device");
inline const QString Data = QStringLiteral("Data");
inline const QString State = QStringLiteral("State");
inline const QString Msg = QStringLiteral("Msg");
inline const QString Result = QStringLiteral("Result");
inline const QString Preset = QStringLiteral("Preset");
inline const QString mode = QStringLiteral("mode");
inline const QString No = QStringLiteral("No");
inline const QString Val = QStringLiteral("Val");
// The constant cannot share its text's name, because class is a C++ keyword.
inline const QString cls = QStringLiteral("class");
inline const QString slaveNo = QStringLiteral("slaveNo");
inline const QString dataNo = QStringLiteral("dataNo");
inline const QString val = QStringLiteral("val");
inline const QString d1 = QStringLiteral("d1");
inline const QString d2 = QStringLiteral("d2");
inline const QString d3 = QStringLiteral("d3");
}  // namespace UserInfoKeys
