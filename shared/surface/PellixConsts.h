#pragma once
// The fixed numbers of the Pellix surface, in the order the surface's tables list them: the
// geometry of its flash banks, the unit kinds of its version reports, and the ids of its keys,
// LEDs and encoders as its MIDI events carry them. They are the surface's protocol: never change
// them. Runs of ids are arrays; ids nobody reads yet keep their place so the order stays whole.

#include <array>
#include <cstdint>

class PellixConsts {
 public:
  PellixConsts() = delete;

  using Ids8 = std::array<std::uint8_t, 8>;
  using Ids24 = std::array<std::uint8_t, 24>;

  static constexpr int DataBankSize = 1024;

  // Unit kinds of the version reports (1 transport, 5 fader, 8 display unit), then the key
  // states; 2 is a press.
  static constexpr std::uint8_t UnitKindTransport = 1;
  static constexpr std::uint8_t UnitKind2 = 2;
  static constexpr std::uint8_t UnitKind3 = 3;
  static constexpr std::uint8_t UnitKind4 = 4;
  static constexpr std::uint8_t UnitKindFader = 5;
  static constexpr std::uint8_t UnitKind6 = 6;
  static constexpr std::uint8_t UnitKind7 = 7;
  static constexpr std::uint8_t UnitKindDisplay = 8;
  static constexpr std::uint8_t KeyStatePressed = 2;
  static constexpr std::uint8_t KeyState1 = 1;

  // Flash geometry, in the order of the engine's fields; banks 18 to 22 hold the presets.
  static constexpr std::uint8_t PresetCount = 15;
  static constexpr std::uint8_t PresetNameLength = 60;
  static constexpr std::uint8_t PresetNameLengthStart = 40;
  static constexpr std::uint8_t FlashBankLowSettingsStart = 15;
  static constexpr std::uint8_t FlashBankPresetNamesStart = 16;
  static constexpr std::uint8_t FlashBankSettingsStart = 17;
  static constexpr std::array<std::uint8_t, 5> FlashBanksPresets = {18, 19, 20, 21, 22};
  static constexpr std::uint8_t FlashBankParts = 42;

  // Fader touch notes of strips 1..8.
  static constexpr Ids8 IDKnobFaderTouch = {48, 49, 50, 51, 52, 53, 54, 55};

  // The fader-unit keys: three rows of eight (Right, Left, LowerRight; strips 1..8 in each),
  // their second ids (key id + 24) and their LED ids, all paired by position.
  static constexpr Ids24 IDKnobFaderSecond = {25, 24, 27, 43, 40, 38, 36, 34, 30, 29, 28, 26,
                                              39, 41, 37, 35, 31, 33, 32, 42, 44, 45, 46, 47};
  static constexpr Ids24 IDKnobFader = {1,  0,  3,  19, 16, 14, 12, 10, 6,  5,  4,  2,
                                        15, 17, 13, 11, 7,  9,  8,  18, 20, 21, 22, 23};
  static constexpr Ids24 IDLedFader = {190, 178, 185, 180, 170, 173, 161, 164, 189, 177, 186, 179,
                                       169, 172, 160, 162, 191, 176, 184, 181, 168, 171, 175, 163};

  // The transport's LED, press and double-click ids, as the larger surface numbers them.
  static constexpr std::array<std::uint8_t, 21> IDLedTransp = {124, 123, 97,  98,  121, 122, 99,
                                                               100, 101, 127, 125, 126, 113, 114,
                                                               115, 116, 117, 118, 119, 120, 111};
  static constexpr std::array<std::uint8_t, 28> IDKnobTransp = {
      77, 72, 73, 78, 66, 68, 71, 76,  81, 83, 110, 67, 82, 64,
      69, 74, 79, 65, 70, 75, 80, 108, 85, 84, 101, 96, 97, 102};
  static constexpr std::array<std::uint8_t, 17> IDKnobTranspDoubleClick = {
      90, 92, 95, 100, 105, 107, 111, 91, 106, 88, 93, 98, 103, 89, 94, 99, 104};

  // Further ids of the surface's tables that no code of ours reads.
  static constexpr std::array<std::uint8_t, 6> IDFurther1 = {116, 117, 118, 119, 112, 113};
  static constexpr Ids8 IDFurther2 = {56, 57, 58, 59, 60, 61, 62, 63};
  static constexpr std::array<std::uint8_t, 2> IDFurther3 = {114, 115};
  static constexpr Ids8 IDFurther4 = {124, 125, 126, 127, 120, 121, 122, 123};
  static constexpr std::array<std::uint8_t, 15> IDFurther5 = {
      129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143};

  // Encoder and ring ids (controller numbers). The transport's rings use 1..6, 16..19, 32..35
  // and 48..59; 3 and 4 are the volume encoder turned and turned while pressed.
  static constexpr std::array<std::uint8_t, 12> IDEncEQ = {48, 49, 50, 51, 52, 53,
                                                           54, 55, 56, 57, 58, 59};
  static constexpr Ids8 IDEncTransp = {3, 4, 0, 5, 6, 2, 1, 7};
  static constexpr std::array<std::uint8_t, 12> IDEnc8To19 = {8,  9,  10, 11, 12, 13,
                                                              14, 15, 16, 17, 18, 19};
  static constexpr std::array<std::uint8_t, 4> IDEncSouth = {32, 33, 34, 35};
};
