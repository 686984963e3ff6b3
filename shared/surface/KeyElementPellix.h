#pragma once
// A key of the smaller surface decoded from its raw settings bank (1024 bytes); its HUI LED map
// lies in the preset bank. isExtension reads the key's extension settings.

#include "KeyElementBase.h"

class KeyElementPellix : public KeyElementBase {
 public:
  static KeyElementPellix Group(const QString& groupTitle);
  // presetBank is not read by a key without LED.
  static KeyElementPellix WithoutLed(const QByteArray& rawBankData, const QByteArray& presetBank,
                                     std::uint8_t InternalID, bool isExtension = false);
  static KeyElementPellix WithLed(const QByteArray& rawBankData, const QByteArray& presetBank,
                                  std::uint8_t InternalID, std::uint8_t RawPosLED,
                                  bool isExtension = false);
  // With display names; a caller that needs MaybeNotAvailable or IsDoubleClick sets it after.
  static KeyElementPellix WithoutLed(const QByteArray& rawBankData, const QByteArray& presetBank,
                                     std::uint8_t InternalID, const QString& ReadableName,
                                     const QString& GroupeName, bool isExtension = false);
  static KeyElementPellix WithLed(const QByteArray& rawBankData, const QByteArray& presetBank,
                                  std::uint8_t InternalID, std::uint8_t RawPosLED,
                                  const QString& ReadableName, const QString& GroupeName,
                                  bool isExtension = false);

 private:
  using KeyElementBase::KeyElementBase;
};
