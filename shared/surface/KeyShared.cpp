/*
 * Builds the Mackie and HUI key catalogues from constant tables and searches key lists by code.
 * Each catalogue is one static list, absent until filled and handed out by reference, so a change
 * made through it is seen by later callers. The Mackie table holds runs that are expanded while
 * filling, and the HUI table is indexed by zone and port. The look-ups search the list they are
 * given, not the static ones, so a fill must come first and its list be passed in.
 */
#include "KeyShared.h"

#include <array>

namespace {

constexpr MidiMessageTypeKnob kNote = MidiMessageTypeKnob::noteOn;
constexpr MidiMessageTypeKnob kCtl = MidiMessageTypeKnob::controller;

// A run of consecutive codes; a caption with "%1" is numbered from first.
struct MackieRun {
  std::uint8_t code;
  const char* caption;
  MidiMessageTypeKnob type = kNote;
  int count = 1;
  int first = 1;
};

// The Mackie catalogue in its row order. Codes 128 and 129 are the "-" and "?" placeholders.
constexpr MackieRun kMackieRuns[] = {
    {128, "-"},
    {129, "?"},
    {0x2E, "FADER BANKS: BANK Left"},
    {0x2F, "FADER BANKS: BANK Right"},
    {0x30, "FADER BANKS: CHANNEL Left"},
    {0x31, "FADER BANKS: CHANNEL Right"},
    {0x32, "FLIP"},
    {0x33, "GLOBAL VIEW"},
    {0x36, "F%1", kNote, 8},
    {0x3E, "GLOBAL VIEW: MIDI TRACKS"},
    {0x3F, "GLOBAL VIEW: INPUTS"},
    {0x40, "GLOBAL VIEW: AUDIO TRACKS"},
    {0x41, "GLOBAL VIEW: AUDIO INSTRUMENT"},
    {0x42, "GLOBAL VIEW: AUX"},
    {0x43, "GLOBAL VIEW: BUSSES"},
    {0x44, "GLOBAL VIEW: OUTPUTS"},
    {0x45, "GLOBAL VIEW: USER"},
    {0x46, "SHIFT"},
    {0x47, "OPTION"},
    {0x48, "CONTROL"},
    {0x49, "CMD/ALT"},
    {0x4A, "AUTOMATION: READ/OFF"},
    {0x4B, "AUTOMATION: WRITE"},
    {0x4C, "AUTOMATION: TRIM"},
    {0x4D, "AUTOMATION: TOUCH"},
    {0x4E, "AUTOMATION: LATCH"},
    {0x4F, "GROUP"},
    {0x50, "UTILITIES: SAVE"},
    {0x51, "UTILITIES: UNDO"},
    {0x52, "UTILITIES: CANCEL"},
    {0x53, "UTILITIES: ENTER"},
    {0x54, "MARKER"},
    {0x55, "NUDGE"},
    {0x56, "CYCLE"},
    {0x57, "DROP"},
    {0x58, "REPLACE"},
    {0x59, "CLICK"},
    {0x5A, "SOLO"},
    {0x5B, "REWIND"},
    {0x5C, "FAST FWD"},
    {0x5D, "STOP"},
    {0x5E, "PLAY"},
    {0x5F, "RECORD"},
    {0x60, "CURSOR: Up"},
    {0x61, "CURSOR: Down"},
    {0x62, "CURSOR: Left"},
    {0x63, "CURSOR: Right"},
    {0x64, "Zoom"},
    {0x65, "Scrub"},
    {0x66, "User Switch A"},
    {0x67, "User Switch B"},
    {0x28, "ASSIGNMENT: TRACK"},
    {0x29, "ASSIGNMENT: SEND"},
    {0x2A, "ASSIGNMENT: PAN/SURROUND"},
    {0x2B, "ASSIGNMENT: PLUG-IN"},
    {0x2C, "ASSIGNMENT: EQ"},
    {0x2D, "ASSIGNMENT: INSTRUMENT"},
    {0x2E, "External Controller", kCtl},
    {0x3C, "Jog Wheel", kCtl},
    {0x08, "Solo %1", kNote, 8},
    {0x00, "Record %1", kNote, 8},
    {0x10, "Mute %1", kNote, 8},
    {0x18, "Select %1", kNote, 8},
    {0x68, "Touch %1", kNote, 8},
    {0x10, "V-Pot %1", kCtl, 8},
    {0x30, "V-Pot %1 Leds", kCtl, 8},
    {0x20, "V-Select %1", kNote, 8},
    {0x40, "Time Display %1", kCtl, 10},
    {0x4A, "Display A", kCtl},
    {0x4B, "Display B", kCtl},
};

// Zones 0..7 are the channel strips: zone n is strip n + 1.
constexpr const char* kHuiStripPorts[8] = {"Touch %1", "Select %1", "Mute %1",   "Solo %1",
                                           "Auto %1",  "V-Sel %1",  "Insert %1", "Record %1"};

// Zones 8..31 by port 0..7. Zones 30 and 31 hold the pots, scroll and jog and the two
// placeholders: Code 254 "?" and Code 255 "-".
constexpr const char* kHuiZones[24][8] = {
    {"Ctrl/Clutch", "Shift/Add", "Edit Mode", "Undo", "Alt/Fine", "Option/All", "Edit Tool",
     "Save"},
    {"Mix", "Edit", "Transport", "Mem Loc", "Status", "Alt", "", ""},
    {"<- Channel", "<- Bank", "Channel ->", "Bank ->", "", "", "", ""},
    {"Output", "Input", "Pan", "Send e", "Send d", "Send c", "Send b", "Send a"},
    {"Assign", "Default", "Suspend", "Shift", "Mute", "Bypass", "Rec/Ready All", ""},
    {"Down", "Left", "Mode", "Right", "Up", "Scrub", "Shuttle", ""},
    {"Talkback", "Rewind", "Fast Fwd", "Stop", "Play", "Record", "", ""},
    {"|< RTZ", "END >|", "On Line", "Loop", "Quick punch", "", "", ""},
    {"Audition", "Pre", "In", "Out", "Post", "", "", ""},
    {"Input 3", "Input 2", "Input 1", "Mute", "Discrete", "", "", ""},
    {"Output 3", "Output 2", "Output 1", "Dim", "Mono", "", "", ""},
    {"0", "1", "4", "2", "5", ".", "3", "6"},
    {"Enter", "+", "", "", "", "", "", ""},
    {"7", "8", "9", "-", "clr", "=", "/", "*"},
    {"Timecode", "Feet", "Beat", "Rudesolo", "", "", "", ""},
    {"Plug", "In", "Pan", "Fader", "Send Mute", "Send", "Mute", ""},
    {"Trim", "Latch", "Read", "Off", "Write", "Touch", "", ""},
    {"Phase", "Monitor", "Auto", "Suspend", "Create", "Group", "", ""},
    {"Paste", "Cut", "Capture", "Delete", "Copy", "Separate", "", ""},
    {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8/Esc"},
    {"Insert/Param", "Assign", "Select 1", "Select 2", "Select 3", "Select 4", "Bypass", "Compare"},
    {"Fs/Relay1", "Relay 2", "Click", "Beep", "", "", "", ""},
    {"Pot 1", "Pot 2", "Pot 3", "Pot 4", "Pot 5", "Pot 6", "Pot 7", "Pot 8"},
    {"Pot DSP 1", "Pot DSP 2", "Pot DSP 3", "Pot DSP 4", "Pot Scroll", "Jog", "?", "-"},
};

template <typename List>
void Renumber(List& list) {
  // Each entry must point to a key here, whereas the look-ups skip empty entries.
  for (std::size_t i = 0; i < list.size(); ++i)
    list[i]->Index = static_cast<std::int64_t>(i);
}

}  // namespace

std::optional<MackieKeyList>& KeyShared::MackieKeys() {
  // Created on the first call and kept until the program ends, so the returned reference stays
  // valid. An absent list means not filled, which differs from an empty one.
  static std::optional<MackieKeyList> keys;
  return keys;
}

std::optional<HUIKeyList>& KeyShared::HUIKeys() {
  static std::optional<HUIKeyList> keys;
  return keys;
}

void KeyShared::FillMackieKeys() {
  std::optional<MackieKeyList>& keys = MackieKeys();
  // An existing list is kept and added to, so on a fresh catalogue a second call puts its rows at
  // 142 to 283.
  if (!keys) keys.emplace();
  for (const MackieRun& run : kMackieRuns) {
    const QString caption = QString::fromLatin1(run.caption);
    for (int i = 0; i < run.count; ++i) {
      // The run at 0x36 with a count of 8 gives F1 at 0x36 up to F8 at 0x3D. Single captions skip
      // arg because they hold no %1, for which Qt would print a warning.
      const QString text = run.count > 1 ? caption.arg(run.first + i) : caption;
      // The type goes with the code because codes repeat: 0x10 is Mute 1 as a note and V-Pot 1 as
      // a controller.
      keys->push_back(
          std::make_shared<MackieKey>(text, static_cast<std::uint8_t>(run.code + i), run.type));
    }
  }
  Renumber(*keys);
}

void KeyShared::FillHUIKeys() {
  // Built aside and moved in at the end, so the old catalogue stays whole until the new one is
  // ready.
  HUIKeyList keys;
  keys.reserve(256);
  // Zones outside and ports inside put each key at zone * 8 + port, which is its code: zone 2,
  // port 3 is Solo 3 at 19.
  for (int zone = 0; zone < 32; ++zone) {
    for (int port = 0; port < 8; ++port) {
      // Table rows start at zone 8, so zone 8, port 3 is Undo at 67. Ports without a caption still
      // get an entry, as dropping one would move every later key to a position that no longer
      // equals its code.
      const QString caption = zone < 8 ? QString::fromLatin1(kHuiStripPorts[port]).arg(zone + 1)
                                       : QString::fromLatin1(kHuiZones[zone - 8][port]);
      keys.push_back(std::make_shared<HUIKey>(static_cast<std::uint8_t>(zone),
                                              static_cast<std::uint8_t>(port), caption));
    }
  }
  Renumber(keys);
  HUIKeys() = std::move(keys);
}

// Gives all matches in list order, so a catalogue filled twice yields two for one key; no match
// gives an empty list. The filled rows are notes or controllers, so noteOff finds none of them.
MackieKeyList KeyShared::FindMackieKeys(const MackieKeyList& list, std::uint8_t code,
                                        MidiMessageTypeKnob type) {
  MackieKeyList found;
  for (const MackieKeyPtr& k : list) {
    if (k && k->CorrespondingMidiCode == code && k->CorrespondingMidiMessageType == type) {
      found.push_back(k);
    }
  }
  return found;
}

// Codes do not repeat in the filled catalogue, so it gives at most one match; code 255 finds the
// "-" placeholder.
HUIKeyList KeyShared::FindHUIKeys(const HUIKeyList& list, std::uint8_t code) {
  HUIKeyList found;
  for (const HUIKeyPtr& k : list) {
    if (k && k->Code() == code) found.push_back(k);
  }
  return found;
}
