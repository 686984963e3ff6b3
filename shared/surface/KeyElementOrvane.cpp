/*
 * Works out where a key's bytes lie in the larger surface's bank and hands the positions to the
 * base class, which decodes them. Knob, options and HUI LED map all come from that one bank. The
 * overloads with names decode through the plain ones and add the names afterwards, so both forms
 * give the same key data.
 */
#include "KeyElementOrvane.h"

namespace {

// Key 20 has its knob byte at 340, or at 660 for its alternative settings.
int KnobPos(std::uint8_t id, bool isAlt) { return (isAlt ? 640 : 320) + id; }
// Key 20 has its options at 500 or 724; even key 255 ends at 959, below the HUI LED map.
int OptionsPos(std::uint8_t id, bool isAlt) { return (isAlt ? 704 : 480) + id; }
// The HUI LED map: 255 bytes, codes 0..254.
constexpr int kHuiLedMap = 1024;

}  // namespace

KeyElementOrvane KeyElementOrvane::Group(const QString& groupTitle) {
  return KeyElementOrvane(groupTitle);
}

KeyElementOrvane KeyElementOrvane::WithoutLed(const QByteArray& rawBankData,
                                              std::uint8_t InternalID, bool isAlt) {
  KeyElementOrvane e;
  e.DecodeKnob(rawBankData, InternalID, KnobPos(InternalID, isAlt), OptionsPos(InternalID, isAlt));
  return e;
}

KeyElementOrvane KeyElementOrvane::WithLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                           std::uint8_t RawPosLED, bool isAlt) {
  KeyElementOrvane e;
  e.DecodeKnobAndLed(rawBankData, InternalID, RawPosLED, KnobPos(InternalID, isAlt),
                     OptionsPos(InternalID, isAlt), rawBankData, kHuiLedMap);
  return e;
}

KeyElementOrvane KeyElementOrvane::WithoutLed(const QByteArray& rawBankData,
                                              std::uint8_t InternalID, const QString& ReadableName,
                                              const QString& GroupeName, bool isAlt) {
  // isAlt has a default, so leaving it out here would still compile but decode the main settings.
  KeyElementOrvane e = WithoutLed(rawBankData, InternalID, isAlt);
  e.ReadableName = ReadableName;
  e.GroupeName = GroupeName;
  return e;
}

KeyElementOrvane KeyElementOrvane::WithLed(const QByteArray& rawBankData, std::uint8_t InternalID,
                                           std::uint8_t RawPosLED, const QString& ReadableName,
                                           const QString& GroupeName, bool isAlt) {
  KeyElementOrvane e = WithLed(rawBankData, InternalID, RawPosLED, isAlt);
  e.ReadableName = ReadableName;
  e.GroupeName = GroupeName;
  return e;
}
