#pragma once
// A key of the larger surface decoded from its raw settings bank (2048 bytes). isAlt reads the
// key's alternative settings.

#include "KeyElementBase.h"

class KeyElementOrvane : public KeyElementBase {
 public:
  static KeyElementOrvane Group(const QString& groupTitle);
  static KeyElementOrvane WithoutLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                     bool isAlt = false);
  static KeyElementOrvane WithLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                  std::uint8_t RawPosLED, bool isAlt = false);
  // With display names; a caller that needs MaybeNotAvailable or IsDoubleClick sets it after.
  static KeyElementOrvane WithoutLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                     const QString& ReadableName, const QString& GroupeName,
                                     bool isAlt = false);
  static KeyElementOrvane WithLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                  std::uint8_t RawPosLED, const QString& ReadableName,
                                  const QString& GroupeName, bool isAlt = false);

 private:
  using KeyElementBase::KeyElementBase;
};
