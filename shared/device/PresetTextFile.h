#pragma once
// The device preset text file ("qPres"): five CR LF terminated lines holding a title, a version,
// the preset's name and the bank bytes as hexadecimal digits.

#include <QByteArray>
#include <QString>

#include <optional>

struct PresetTextFile {
  static constexpr int kBankBytes = 2048;
  static inline const QString kTitle = QStringLiteral("Orvane Preset");
  static inline const QString kVersion = QStringLiteral("1.0");

  QString name;
  QByteArray bank;

  // The file's bytes: UTF-8, no byte-order mark, ending in CR LF CR LF.
  static QByteArray Format(const QString& name, const QByteArray& bank);
  // The name and 2048 bank bytes of a valid file; nothing for anything else.
  static std::optional<PresetTextFile> Parse(const QByteArray& fileBytes);
  // Two characters read as strtoul reads base 16: leading white space and a sign allowed,
  // stopping at the first non-digit, no digit giving 0. Nothing when the value exceeds a byte.
  static std::optional<int> ParseHexPair(QChar first, QChar second);
  static bool IsValidUtf8(const QByteArray& bytes) { return DecodeUtf8(bytes).has_value(); }

 private:
  // Strict: any malformed sequence gives nothing.
  static std::optional<QString> DecodeUtf8(const QByteArray& bytes);
};
