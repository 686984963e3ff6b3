/*
 * Places a key's knob and options bytes within the smaller surface's bank and lets the base class
 * decode them. The position depends on the key number and on the extension choice. A key with an
 * LED also needs the preset bank, where its HUI LED map starts at byte 0. Names are added once
 * decoding is done.
 */
#include "KeyElementPellix.h"

namespace {

// Keys from 128 up and extension keys have their settings in the upper half of the bank.
int KnobPos(std::uint8_t id, bool isExtension) {
  // Key 127 lies at 447 and key 128 jumps to 576; extension key 70 lies at 518.
  return (isExtension || id >= 128 ? 448 : 320) + id;
}
int OptionsPos(std::uint8_t id, bool isExtension) {
  // The extension test comes first because it also covers keys from 128 up: key 130 has its
  // options at 642 as an extension key and at 594 otherwise.
  if (isExtension) return 512 + id;
  return (id >= 128 ? 464 : 704) + id;
}

}  // namespace

KeyElementPellix KeyElementPellix::Group(const QString& groupTitle) {
  return KeyElementPellix(groupTitle);
}

KeyElementPellix KeyElementPellix::WithoutLed(const QByteArray& rawBankData, const QByteArray&,
                                              std::uint8_t InternalID, bool isExtension) {
  KeyElementPellix e;
  e.DecodeKnob(rawBankData, InternalID, KnobPos(InternalID, isExtension),
               OptionsPos(InternalID, isExtension));
  return e;
}

KeyElementPellix KeyElementPellix::WithLed(const QByteArray& rawBankData,
                                           const QByteArray& presetBank, std::uint8_t InternalID,
                                           std::uint8_t RawPosLED, bool isExtension) {
  KeyElementPellix e;
  // The LED value still comes from the settings bank; the preset bank supplies just the HUI LED
  // map.
  e.DecodeKnobAndLed(rawBankData, InternalID, RawPosLED, KnobPos(InternalID, isExtension),
                     OptionsPos(InternalID, isExtension), presetBank, 0);
  return e;
}

KeyElementPellix KeyElementPellix::WithoutLed(const QByteArray& rawBankData,
                                              const QByteArray& presetBank, std::uint8_t InternalID,
                                              const QString& ReadableName,
                                              const QString& GroupeName, bool isExtension) {
  KeyElementPellix e = WithoutLed(rawBankData, presetBank, InternalID, isExtension);
  e.ReadableName = ReadableName;
  e.GroupeName = GroupeName;
  return e;
}

KeyElementPellix KeyElementPellix::WithLed(const QByteArray& rawBankData,
                                           const QByteArray& presetBank, std::uint8_t InternalID,
                                           std::uint8_t RawPosLED, const QString& ReadableName,
                                           const QString& GroupeName, bool isExtension) {
  KeyElementPellix e = WithLed(rawBankData, presetBank, InternalID, RawPosLED, isExtension);
  e.ReadableName = ReadableName;
  e.GroupeName = GroupeName;
  return e;
}
