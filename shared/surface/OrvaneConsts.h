/*
 * Names the numbers by which the surface's controls, LEDs, meters and flash banks are addressed,
 * as compile-time constants without state. Press, double-click, touch, encoder and meter ids of
 * the strips come in blocks of eight consecutive numbers, so a strip index or a fixed offset leads
 * from one id to another, though the offset differs between blocks. The LEDs of the strip keys
 * have no such order, and the four tables at the end turn a strip index into their ids. Orvane
 * passes the class to SurfaceModel as a template argument.
 */
#pragma once
// The fixed numbers of the Orvane surface: the geometry of its flash banks, the unit kinds of
// its version reports, and the identifier of every control as its MIDI events carry it (key,
// double-click and LED ids as note numbers, encoder ids as controller numbers). They are the
// surface's protocol and part of the preset files: never change them. Ids of different kinds
// overlap (a double-click id and an LED id can both be 100); only the kind tells them apart.

#include <cstdint>

class OrvaneConsts {
 public:
  // There is nothing to instantiate: the members are static and are reached through the class
  // name.
  OrvaneConsts() = delete;

  // Flash geometry.
  static constexpr int DataBankSize = 2048;
  // Equal to the first settings bank below, so bank numbers 0 to 19 lie under the settings. The
  // bank size above needs the wider int, since a uint8_t ends at 255.
  static constexpr std::uint8_t PresetCount = 20;
  // Twenty names of 64 take 20 * 64 = 1280 bytes, which fits one bank of 2048. The product is
  // computed as int; stored back in a uint8_t it would wrap to 0.
  static constexpr std::uint8_t PresetNameLength = 64;
  static constexpr std::uint8_t PresetNameLengthStart = 64;
  static constexpr std::uint8_t FlashBankLowSettingsStart = 20;
  // The three bank starts are consecutive, which leaves exactly one bank, 21, between the low
  // settings and the settings at 22.
  static constexpr std::uint8_t FlashBankPresetNamesStart = 21;
  static constexpr std::uint8_t FlashBankSettingsStart = 22;
  static constexpr std::uint8_t FlashBankParts = 85;

  // Unit kinds of the version reports, and the key state of a press.
  static constexpr std::uint8_t UnitKindTransport = 1;
  // A kind is a code, not a count or a position: the surface has eight fader units, and they share
  // the kind 5.
  static constexpr std::uint8_t UnitKindFader = 5;
  static constexpr std::uint8_t UnitKindDisplay = 8;
  static constexpr std::uint8_t KeyStatePressed = 2;

  // Fader-unit touch sensors (note numbers).
  static constexpr std::uint8_t IDKnobFaderTouch1 = 48;
  // Touch ids are 47 plus the strip number, so strip 8 has 55. Touching a fader and moving it
  // carry different ids: strip 2 touches as note 49 and moves as IDFader2, 9.
  static constexpr std::uint8_t IDKnobFaderTouch2 = 49;
  static constexpr std::uint8_t IDKnobFaderTouch3 = 50;
  static constexpr std::uint8_t IDKnobFaderTouch4 = 51;
  static constexpr std::uint8_t IDKnobFaderTouch5 = 52;
  static constexpr std::uint8_t IDKnobFaderTouch6 = 53;
  static constexpr std::uint8_t IDKnobFaderTouch7 = 54;
  static constexpr std::uint8_t IDKnobFaderTouch8 = 55;

  // Fader-unit keys: press ids, double-click ids, LED ids. LED ids do not follow the strips.
  static constexpr std::uint8_t IDKnobFaderRight1 = 16;
  // The press ids of the four key groups fill 0 to 31 without a gap: lower left, left, right,
  // lower right. Dividing by 8 gives the group and the remainder gives the strip index. For 29
  // that is group 3, lower right, and index 5, strip 6.
  static constexpr std::uint8_t IDKnobFaderRight2 = 17;
  static constexpr std::uint8_t IDKnobFaderRight3 = 18;
  static constexpr std::uint8_t IDKnobFaderRight4 = 19;
  static constexpr std::uint8_t IDKnobFaderRight5 = 20;
  static constexpr std::uint8_t IDKnobFaderRight6 = 21;
  static constexpr std::uint8_t IDKnobFaderRight7 = 22;
  static constexpr std::uint8_t IDKnobFaderRight8 = 23;
  static constexpr std::uint8_t IDKnobFaderLeft1 = 8;
  static constexpr std::uint8_t IDKnobFaderLeft2 = 9;
  static constexpr std::uint8_t IDKnobFaderLeft3 = 10;
  static constexpr std::uint8_t IDKnobFaderLeft4 = 11;
  static constexpr std::uint8_t IDKnobFaderLeft5 = 12;
  static constexpr std::uint8_t IDKnobFaderLeft6 = 13;
  static constexpr std::uint8_t IDKnobFaderLeft7 = 14;
  static constexpr std::uint8_t IDKnobFaderLeft8 = 15;
  static constexpr std::uint8_t IDKnobFaderLowerRight1 = 24;
  static constexpr std::uint8_t IDKnobFaderLowerRight2 = 25;
  static constexpr std::uint8_t IDKnobFaderLowerRight3 = 26;
  static constexpr std::uint8_t IDKnobFaderLowerRight4 = 27;
  static constexpr std::uint8_t IDKnobFaderLowerRight5 = 28;
  static constexpr std::uint8_t IDKnobFaderLowerRight6 = 29;
  static constexpr std::uint8_t IDKnobFaderLowerRight7 = 30;
  static constexpr std::uint8_t IDKnobFaderLowerRight8 = 31;
  // Zero is a real key here, so an id of 0 cannot stand for "no key".
  static constexpr std::uint8_t IDKnobFaderLowerLeft1 = 0;
  static constexpr std::uint8_t IDKnobFaderLowerLeft2 = 1;
  static constexpr std::uint8_t IDKnobFaderLowerLeft3 = 2;
  static constexpr std::uint8_t IDKnobFaderLowerLeft4 = 3;
  static constexpr std::uint8_t IDKnobFaderLowerLeft5 = 4;
  static constexpr std::uint8_t IDKnobFaderLowerLeft6 = 5;
  static constexpr std::uint8_t IDKnobFaderLowerLeft7 = 6;
  static constexpr std::uint8_t IDKnobFaderLowerLeft8 = 7;
  // The right and lower-right groups add 112 to the press id: 16 becomes 128 and 31 becomes 143.
  // Adding the 32 of the left groups would put the right keys on 48 to 55, the touch sensors. Ids
  // from 128 up need all eight bits: cut to seven, 128 would become 0, the press id of lower left
  // 1.
  static constexpr std::uint8_t IDKnobFaderRight1DoubleClick = 128;
  static constexpr std::uint8_t IDKnobFaderRight2DoubleClick = 129;
  static constexpr std::uint8_t IDKnobFaderRight3DoubleClick = 130;
  static constexpr std::uint8_t IDKnobFaderRight4DoubleClick = 131;
  static constexpr std::uint8_t IDKnobFaderRight5DoubleClick = 132;
  static constexpr std::uint8_t IDKnobFaderRight6DoubleClick = 133;
  static constexpr std::uint8_t IDKnobFaderRight7DoubleClick = 134;
  static constexpr std::uint8_t IDKnobFaderRight8DoubleClick = 135;
  // The left and lower-left groups add 32 to the press id: left 1 goes from 8 to 40, lower left 8
  // from 7 to 39. A conversion must therefore look at the group before it picks an offset.
  static constexpr std::uint8_t IDKnobFaderLeft1DoubleClick = 40;
  static constexpr std::uint8_t IDKnobFaderLeft2DoubleClick = 41;
  static constexpr std::uint8_t IDKnobFaderLeft3DoubleClick = 42;
  static constexpr std::uint8_t IDKnobFaderLeft4DoubleClick = 43;
  static constexpr std::uint8_t IDKnobFaderLeft5DoubleClick = 44;
  static constexpr std::uint8_t IDKnobFaderLeft6DoubleClick = 45;
  static constexpr std::uint8_t IDKnobFaderLeft7DoubleClick = 46;
  static constexpr std::uint8_t IDKnobFaderLeft8DoubleClick = 47;
  static constexpr std::uint8_t IDKnobFaderLowerRight1DoubleClick = 136;
  static constexpr std::uint8_t IDKnobFaderLowerRight2DoubleClick = 137;
  static constexpr std::uint8_t IDKnobFaderLowerRight3DoubleClick = 138;
  static constexpr std::uint8_t IDKnobFaderLowerRight4DoubleClick = 139;
  static constexpr std::uint8_t IDKnobFaderLowerRight5DoubleClick = 140;
  static constexpr std::uint8_t IDKnobFaderLowerRight6DoubleClick = 141;
  static constexpr std::uint8_t IDKnobFaderLowerRight7DoubleClick = 142;
  static constexpr std::uint8_t IDKnobFaderLowerRight8DoubleClick = 143;
  static constexpr std::uint8_t IDKnobFaderLowerLeft1DoubleClick = 32;
  static constexpr std::uint8_t IDKnobFaderLowerLeft2DoubleClick = 33;
  static constexpr std::uint8_t IDKnobFaderLowerLeft3DoubleClick = 34;
  static constexpr std::uint8_t IDKnobFaderLowerLeft4DoubleClick = 35;
  static constexpr std::uint8_t IDKnobFaderLowerLeft5DoubleClick = 36;
  static constexpr std::uint8_t IDKnobFaderLowerLeft6DoubleClick = 37;
  static constexpr std::uint8_t IDKnobFaderLowerLeft7DoubleClick = 38;
  static constexpr std::uint8_t IDKnobFaderLowerLeft8DoubleClick = 39;
  // The 32 key LEDs use each id from 160 to 191 once, in blocks of four per strip. The blocks
  // start at 172, 160, 164 and 168 for strips 1 to 4 and at 188, 176, 180 and 184 for strips 5 to
  // 8. The order of the four keys inside a block changes from strip to strip, so look an id up
  // rather than compute it.
  static constexpr std::uint8_t IDLedFaderLeft1 = 172;
  static constexpr std::uint8_t IDLedFaderLeft2 = 160;
  static constexpr std::uint8_t IDLedFaderLeft3 = 166;
  static constexpr std::uint8_t IDLedFaderLeft4 = 169;
  static constexpr std::uint8_t IDLedFaderLeft5 = 188;
  static constexpr std::uint8_t IDLedFaderLeft6 = 176;
  static constexpr std::uint8_t IDLedFaderLeft7 = 182;
  static constexpr std::uint8_t IDLedFaderLeft8 = 185;
  static constexpr std::uint8_t IDLedFaderRight1 = 173;
  static constexpr std::uint8_t IDLedFaderRight2 = 161;
  static constexpr std::uint8_t IDLedFaderRight3 = 167;
  static constexpr std::uint8_t IDLedFaderRight4 = 168;
  static constexpr std::uint8_t IDLedFaderRight5 = 189;
  // Breaks the pattern of the other strips. Strips 5, 7 and 8 are strips 1, 3 and 4 plus 16, but
  // right 2 plus 16 would be 177, and that id belongs to lower left 6. The two are swapped on
  // strip 6.
  static constexpr std::uint8_t IDLedFaderRight6 = 178;
  static constexpr std::uint8_t IDLedFaderRight7 = 183;
  static constexpr std::uint8_t IDLedFaderRight8 = 184;
  static constexpr std::uint8_t IDLedFaderLowerRight1 = 175;
  static constexpr std::uint8_t IDLedFaderLowerRight2 = 163;
  static constexpr std::uint8_t IDLedFaderLowerRight3 = 165;
  static constexpr std::uint8_t IDLedFaderLowerRight4 = 170;
  static constexpr std::uint8_t IDLedFaderLowerRight5 = 191;
  static constexpr std::uint8_t IDLedFaderLowerRight6 = 179;
  static constexpr std::uint8_t IDLedFaderLowerRight7 = 181;
  static constexpr std::uint8_t IDLedFaderLowerRight8 = 186;
  static constexpr std::uint8_t IDLedFaderLowerLeft1 = 174;
  static constexpr std::uint8_t IDLedFaderLowerLeft2 = 162;
  static constexpr std::uint8_t IDLedFaderLowerLeft3 = 164;
  static constexpr std::uint8_t IDLedFaderLowerLeft4 = 171;
  static constexpr std::uint8_t IDLedFaderLowerLeft5 = 190;
  // The other half of the swap on strip 6: lower left 2 plus 16 would be 178, which is right 6.
  static constexpr std::uint8_t IDLedFaderLowerLeft6 = 177;
  static constexpr std::uint8_t IDLedFaderLowerLeft7 = 180;
  static constexpr std::uint8_t IDLedFaderLowerLeft8 = 187;

  // Channel-encoder push LEDs.
  static constexpr std::uint8_t IDLedEncClick1 = 192;
  // These follow the strips: the LED id is the push id plus 48, so push 145 lights 193. Since they
  // are above 160, Orvane::SetKeyLed sends them to the cable of the unit it is given.
  static constexpr std::uint8_t IDLedEncClick2 = 193;
  static constexpr std::uint8_t IDLedEncClick3 = 194;
  static constexpr std::uint8_t IDLedEncClick4 = 195;
  static constexpr std::uint8_t IDLedEncClick5 = 196;
  static constexpr std::uint8_t IDLedEncClick6 = 197;
  static constexpr std::uint8_t IDLedEncClick7 = 198;
  static constexpr std::uint8_t IDLedEncClick8 = 199;

  // Transport LEDs.
  static constexpr std::uint8_t IDLedTranspLoop = 122;
  // Transport LED ids have no fixed offset to their keys: stop is key 71 and LED 99, play is key
  // 76 and LED 100. The whole group lies below 161, so Orvane::SetKeyLed sends it to cable 0
  // whatever unit is passed.
  static constexpr std::uint8_t IDLedTranspStop = 99;
  static constexpr std::uint8_t IDLedTranspPlay = 100;
  static constexpr std::uint8_t IDLedTranspRec = 101;
  static constexpr std::uint8_t IDLedTranspMetronome = 127;
  static constexpr std::uint8_t IDLedTranspBankRight = 125;
  static constexpr std::uint8_t IDLedTranspBankLeft = 126;
  // The four mode LEDs are consecutive, 113 to 116, while their keys are five apart, 64, 69, 74
  // and 79. An index into one row must be scaled before it is used for the other.
  static constexpr std::uint8_t IDLedTranspModePan = 113;
  static constexpr std::uint8_t IDLedTranspModeEQ = 114;
  static constexpr std::uint8_t IDLedTranspModeSend = 115;
  static constexpr std::uint8_t IDLedTranspModeFX = 116;
  static constexpr std::uint8_t IDLedTranspMagic = 111;
  static constexpr std::uint8_t IDLedTranspVolumeClick = 80;

  // Transport keys: press ids and double-click ids (press id + 24).
  static constexpr std::uint8_t IDKnobTranspMagic = 66;
  // The ids between 64 and 83 are not all assigned, so a loop over that range would meet numbers
  // without a constant here, such as 65 and 70.
  static constexpr std::uint8_t IDKnobTranspLoop = 68;
  static constexpr std::uint8_t IDKnobTranspStop = 71;
  static constexpr std::uint8_t IDKnobTranspPlay = 76;
  static constexpr std::uint8_t IDKnobTranspRec = 81;
  static constexpr std::uint8_t IDKnobTranspMetronome = 83;
  static constexpr std::uint8_t IDKnobTranspBankRight = 67;
  static constexpr std::uint8_t IDKnobTranspBankLeft = 82;
  static constexpr std::uint8_t IDKnobTranspModePan = 64;
  static constexpr std::uint8_t IDKnobTranspModeEQ = 69;
  static constexpr std::uint8_t IDKnobTranspModeSend = 74;
  static constexpr std::uint8_t IDKnobTranspModeFX = 79;
  // Each double-click id from here to the FX mode is its press id plus 24: magic 66 gives 90, FX
  // 79 gives 103.
  static constexpr std::uint8_t IDKnobTranspMagicDoubleClick = 90;
  static constexpr std::uint8_t IDKnobTranspLoopDoubleClick = 92;
  static constexpr std::uint8_t IDKnobTranspStopDoubleClick = 95;
  static constexpr std::uint8_t IDKnobTranspPlayDoubleClick = 100;
  static constexpr std::uint8_t IDKnobTranspRecDoubleClick = 105;
  static constexpr std::uint8_t IDKnobTranspMetronomeDoubleClick = 107;
  static constexpr std::uint8_t IDKnobTranspBankRightDoubleClick = 91;
  static constexpr std::uint8_t IDKnobTranspBankLeftDoubleClick = 106;
  static constexpr std::uint8_t IDKnobTranspModePanDoubleClick = 88;
  static constexpr std::uint8_t IDKnobTranspModeEQDoubleClick = 93;
  static constexpr std::uint8_t IDKnobTranspModeSendDoubleClick = 98;
  static constexpr std::uint8_t IDKnobTranspModeFXDoubleClick = 103;
  static constexpr std::uint8_t IDKnobTranspVolumeClick = 112;
  // The exception to the offset of 24: the volume push adds 8, from 112 to 120. With 24 it would
  // come out as 136, the double click of lower right 1.
  static constexpr std::uint8_t IDKnobTranspVolumeDoubleClick = 120;
  // The sustain pedal and the track view key below have a press id only, with no double-click
  // constant.
  static constexpr std::uint8_t IDKnobPedalSustain = 108;
  static constexpr std::uint8_t IDKnobVirtualTrackView = 86;

  // Channel-encoder pushes.
  static constexpr std::uint8_t IDKnobEncClick1 = 144;
  // Push ids are 143 plus the strip number, directly above the last double-click id of the strip
  // keys, 143.
  static constexpr std::uint8_t IDKnobEncClick2 = 145;
  static constexpr std::uint8_t IDKnobEncClick3 = 146;
  static constexpr std::uint8_t IDKnobEncClick4 = 147;
  static constexpr std::uint8_t IDKnobEncClick5 = 148;
  static constexpr std::uint8_t IDKnobEncClick6 = 149;
  static constexpr std::uint8_t IDKnobEncClick7 = 150;
  static constexpr std::uint8_t IDKnobEncClick8 = 151;
  // Here the double click is the push id plus 8: encoder 3 goes from 146 to 154. Together the two
  // rows fill 144 to 159.
  static constexpr std::uint8_t IDKnobEncDoubleClick1 = 152;
  static constexpr std::uint8_t IDKnobEncDoubleClick2 = 153;
  static constexpr std::uint8_t IDKnobEncDoubleClick3 = 154;
  static constexpr std::uint8_t IDKnobEncDoubleClick4 = 155;
  static constexpr std::uint8_t IDKnobEncDoubleClick5 = 156;
  static constexpr std::uint8_t IDKnobEncDoubleClick6 = 157;
  static constexpr std::uint8_t IDKnobEncDoubleClick7 = 158;
  static constexpr std::uint8_t IDKnobEncDoubleClick8 = 159;

  // Encoders, pedal and faders (controller numbers; a fader moves as pitch bend on channel
  // digit - 1).
  static constexpr std::uint8_t IDEncTranspVolume = 3;
  // Turning the volume encoder while it is pressed arrives under its own number, one above the
  // plain turn, whereas the channel encoders below add 12.
  static constexpr std::uint8_t IDEncTranspVolumePressed = 4;
  static constexpr std::uint8_t IDPedalExpression = 7;
  // The pitch-bend channel is this id minus 8: IDFader3 is 10 and moves on channel 2, counted from
  // 0.
  static constexpr std::uint8_t IDFader1 = 8;
  static constexpr std::uint8_t IDFader2 = 9;
  static constexpr std::uint8_t IDFader3 = 10;
  static constexpr std::uint8_t IDFader4 = 11;
  static constexpr std::uint8_t IDFader5 = 12;
  static constexpr std::uint8_t IDFader6 = 13;
  static constexpr std::uint8_t IDFader7 = 14;
  static constexpr std::uint8_t IDFader8 = 15;

  // Channel encoders: turned, and turned while pressed (controller numbers).
  static constexpr std::uint8_t IDEncRotate1 = 20;
  // Plain turns are 19 plus the strip number, so strip 8 has 27. The same numbers occur among the
  // key press ids, where 21 is right 6, so the message type must be checked first.
  static constexpr std::uint8_t IDEncRotate2 = 21;
  static constexpr std::uint8_t IDEncRotate3 = 22;
  static constexpr std::uint8_t IDEncRotate4 = 23;
  static constexpr std::uint8_t IDEncRotate5 = 24;
  static constexpr std::uint8_t IDEncRotate6 = 25;
  static constexpr std::uint8_t IDEncRotate7 = 26;
  static constexpr std::uint8_t IDEncRotate8 = 27;
  // Turned while pressed is the plain turn plus 12: encoder 1 goes from 20 to 32, encoder 8 from
  // 27 to 39. The numbers 28 to 31 between the rows have no constant.
  static constexpr std::uint8_t IDEncRotatePressed1 = 32;
  static constexpr std::uint8_t IDEncRotatePressed2 = 33;
  static constexpr std::uint8_t IDEncRotatePressed3 = 34;
  static constexpr std::uint8_t IDEncRotatePressed4 = 35;
  static constexpr std::uint8_t IDEncRotatePressed5 = 36;
  static constexpr std::uint8_t IDEncRotatePressed6 = 37;
  static constexpr std::uint8_t IDEncRotatePressed7 = 38;
  static constexpr std::uint8_t IDEncRotatePressed8 = 39;

  // VU meters of strips 1 to 8, left (or mono) and right: the ids received values address; the
  // surface shows the levels on the channel displays.
  static constexpr std::uint8_t IDVUMeterLeft1 = 64;
  // Left meters are 64 to 71 and the right one of a strip is 8 higher. For 77, 77 - 64 = 13: 13 /
  // 8 = 1 means right and 13 % 8 = 5 is the index of strip 6.
  static constexpr std::uint8_t IDVUMeterLeft2 = 65;
  static constexpr std::uint8_t IDVUMeterLeft3 = 66;
  static constexpr std::uint8_t IDVUMeterLeft4 = 67;
  static constexpr std::uint8_t IDVUMeterLeft5 = 68;
  static constexpr std::uint8_t IDVUMeterLeft6 = 69;
  static constexpr std::uint8_t IDVUMeterLeft7 = 70;
  static constexpr std::uint8_t IDVUMeterLeft8 = 71;
  static constexpr std::uint8_t IDVUMeterRight1 = 72;
  static constexpr std::uint8_t IDVUMeterRight2 = 73;
  static constexpr std::uint8_t IDVUMeterRight3 = 74;
  static constexpr std::uint8_t IDVUMeterRight4 = 75;
  static constexpr std::uint8_t IDVUMeterRight5 = 76;
  static constexpr std::uint8_t IDVUMeterRight6 = 77;
  static constexpr std::uint8_t IDVUMeterRight7 = 78;
  static constexpr std::uint8_t IDVUMeterRight8 = 79;

  // The LED id of each strip's key, by group and strip index 0..7, for the test-mode toggles.
  static constexpr std::uint8_t LedFaderLeft[8] = {
      IDLedFaderLeft1, IDLedFaderLeft2, IDLedFaderLeft3, IDLedFaderLeft4,
      IDLedFaderLeft5, IDLedFaderLeft6, IDLedFaderLeft7, IDLedFaderLeft8};
  // The index is the strip number minus one: LedFaderRight[5] is strip 6, id 178. Nothing checks
  // the bound, so an index of 8 or more reads past the array.
  static constexpr std::uint8_t LedFaderRight[8] = {
      IDLedFaderRight1, IDLedFaderRight2, IDLedFaderRight3, IDLedFaderRight4,
      IDLedFaderRight5, IDLedFaderRight6, IDLedFaderRight7, IDLedFaderRight8};
  // Keep the entries in strip order, not sorted by id: index 4 holds 191, the highest id of the
  // group, and index 1 holds 163, the lowest.
  static constexpr std::uint8_t LedFaderLowerRight[8] = {
      IDLedFaderLowerRight1, IDLedFaderLowerRight2, IDLedFaderLowerRight3, IDLedFaderLowerRight4,
      IDLedFaderLowerRight5, IDLedFaderLowerRight6, IDLedFaderLowerRight7, IDLedFaderLowerRight8};
  // All four tables must list the strips in the same order, so that one index names the same strip
  // in each: index 5 gives 176, 178, 179 and, here, 177.
  static constexpr std::uint8_t LedFaderLowerLeft[8] = {
      IDLedFaderLowerLeft1, IDLedFaderLowerLeft2, IDLedFaderLowerLeft3, IDLedFaderLowerLeft4,
      IDLedFaderLowerLeft5, IDLedFaderLowerLeft6, IDLedFaderLowerLeft7, IDLedFaderLowerLeft8};
};
