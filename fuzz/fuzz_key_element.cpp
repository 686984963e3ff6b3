// One key element decoded from raw settings bytes of either surface, with or without LED.
//
// Input: a switches byte (01 the smaller surface, 02 isAlt / isExtension, 04 with LED, 08 fill
// the catalogues), the key id, the LED id, a byte giving the preset bank's share of the rest
// (n / 255 of it), then the bytes: preset bank first, settings bank after. Banks are as short or
// as long as the input makes them; nothing outside them may be read.

#include "KeyElementOrvane.h"
#include "KeyElementPellix.h"
#include "KeyShared.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint8_t kPellix = 0x01;
constexpr std::uint8_t kFlag = 0x02;
constexpr std::uint8_t kWithLed = 0x04;
constexpr std::uint8_t kCatalogues = 0x08;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_key_element: %s\n", what);
  std::abort();
}

void Check(const KeyElementBase& e, bool withLed) {
  const MidiListElementPtr knob = e.KnobValueDmy();
  if (!knob || knob->No != (e.KnobValue() <= 128 ? e.KnobValue() : 129)) {
    Fail("knob value without its pick-list entry");
  }
  if (e.LEDValue() > 128) Fail("LED value above 128");
  if (withLed && (!e.LEDValueDmy() || e.LEDValueDmy()->No != e.LEDValue())) {
    Fail("LED value without its pick-list entry");
  }
  if (withLed && KeyShared::HUIKeys() && !e.HUIKeyLed()) Fail("LED without a HUI key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t switches = data[0];
  const std::uint8_t id = data[1];
  const std::uint8_t led = data[2];
  const std::size_t rest = size - 4;
  const std::size_t presetSize = rest * data[3] / 255;
  const QByteArray presetBank(reinterpret_cast<const char*>(data + 4),
                              static_cast<qsizetype>(presetSize));
  const QByteArray bank(reinterpret_cast<const char*>(data + 4 + presetSize),
                        static_cast<qsizetype>(rest - presetSize));

  KeyShared::MackieKeys().reset();
  KeyShared::HUIKeys().reset();
  if (switches & kCatalogues) {
    KeyShared::FillMackieKeys();
    KeyShared::FillHUIKeys();
  }
  const bool flag = switches & kFlag;
  const bool withLed = switches & kWithLed;
  KeyElementBase e =
      switches & kPellix
          ? KeyElementBase(withLed ? KeyElementPellix::WithLed(bank, presetBank, id, led, flag)
                                   : KeyElementPellix::WithoutLed(bank, presetBank, id, flag))
          : KeyElementBase(withLed ? KeyElementOrvane::WithLed(bank, id, led, flag)
                                   : KeyElementOrvane::WithoutLed(bank, id, flag));
  Check(e, withLed);
  e.UpdateMackieKeys();
  e.UpdateHUIKey();
  e.SetMackieKeyButton(e.MackieKeyButton());
  e.SetMackieKeyLed(e.MackieKeyLed());
  e.SetHUIKeyButton(e.HUIKeyButton());
  Check(e, withLed);
  return 0;
}
