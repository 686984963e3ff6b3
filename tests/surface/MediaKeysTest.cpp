/*
 * Checks the media key table and the two steps behind a key press. One table of cases lists each
 * key with its raw code, its text, its aux type and its Linux key, and most tests walk through it.
 * MediaKeys turns a key into a down and an up event and hands them to a poster. A recording poster
 * shows the data words of those events, and the Linux poster with a logging writer shows what
 * reaches the virtual keyboard.
 */
#include "LinuxMediaKeyPoster.h"
#include "MediaKeys.h"
#include "RecordingMediaKeyPoster.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace {

struct KeyCase {
  MediaKey key;
  int raw;
  const char* text;
  // Without an aux type a press posts nothing at all. The rows that have one are the same rows
  // that have a Linux key.
  std::optional<int> auxType;
  std::optional<unsigned> linuxKey;
};

// The rows have to stand in the order of kAllMediaKeys, because the first test compares both lists
// by position. A new key needs its row at the same place.
const KeyCase kKeys[] = {
    {MediaKey::None, 0, "-", {}, {}},
    {MediaKey::MediaPlayPause, 179, "Play/Pause", 16, KEY_PLAYPAUSE},
    {MediaKey::MediaStop, 178, "Stop", {}, {}},
    {MediaKey::MediaNextTrack, 176, "Next Track", 17, KEY_NEXTSONG},
    {MediaKey::MediaPreviousTrack, 177, "Previous Track", 18, KEY_PREVIOUSSONG},
    {MediaKey::VolumeDown, 174, "Volume Down", 1, KEY_VOLUMEDOWN},
    {MediaKey::VolumeUp, 175, "Volume Up", 0, KEY_VOLUMEUP},
    {MediaKey::VolumeMute, 173, "Volume Mute", 7, KEY_MUTE},
    {MediaKey::BrowserBack, 166, "Back", {}, {}},
    {MediaKey::BrowserForward, 167, "Forward", {}, {}},
    {MediaKey::Enter, 13, "Enter", {}, {}},
    {MediaKey::Escape, 27, "Escape", {}, {}},
    {MediaKey::Home, 36, "Home", 13, KEY_ALL_APPLICATIONS},
    {MediaKey::Sleep, 95, "Sleep", 6, KEY_SLEEP},
    {MediaKey::F1, 112, "F1", {}, {}},
    {MediaKey::F3, 114, "F3", {}, {}},
    {MediaKey::F4, 115, "F4", {}, {}},
    {MediaKey::F5, 116, "F5", {}, {}},
    {MediaKey::F6, 117, "F6", {}, {}},
    {MediaKey::F7, 118, "F7", {}, {}},
    {MediaKey::F8, 119, "F8", {}, {}},
    {MediaKey::F9, 120, "F9", {}, {}},
    {MediaKey::F10, 121, "F10", {}, {}},
    {MediaKey::F11, 122, "F11", {}, {}},
    {MediaKey::F12, 123, "F12", {}, {}},
    {MediaKey::PageDown, 34, "Page down", {}, {}},
    {MediaKey::PageUp, 33, "Page up", {}, {}},
    {MediaKey::ArrowUp, 38, "Arrow up", 8, KEY_UP},
    {MediaKey::ArrowDown, 40, "Arrow down", 9, KEY_DOWN},
    {MediaKey::ArrowLeft, 37, "Arrow left", {}, {}},
    {MediaKey::ArrowRight, 39, "Arrow right", {}, {}},
};

TEST(MediaKeys, EveryKeyHasItsCodeAndText) {
  ASSERT_EQ(std::size(kKeys), kAllMediaKeys.size());
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const KeyCase& c = kKeys[i];
    EXPECT_EQ(kAllMediaKeys[i], c.key) << c.text;
    EXPECT_EQ(RawValue(c.key), c.raw);
    // The conversion has to work in both directions, so no two keys may share a raw code.
    EXPECT_EQ(MediaKeyFromRaw(c.raw), c.key);
    EXPECT_EQ(MediaKeys::KeyDisplayName(c.key), QString::fromLatin1(c.text));
  }
}

TEST(MediaKeys, CodesOutsideTheTableGiveNoKey) {
  // 113 is F2, which the key list leaves out; the large ones would alias 179 if truncated.
  for (std::int64_t raw : {113LL, -1LL, 1LL, 124LL, 180LL, 179LL + (1LL << 32), -(1LL << 32)}) {
    // The low 32 bits of -(1LL << 32) are 0, so a truncated value would pass as MediaKey::None.
    EXPECT_FALSE(MediaKeyFromRaw(raw).has_value()) << raw;
  }
}

TEST(MediaKeys, PressPostsDownThenUpForTheTenKeysWithAnAuxType) {
  int posting = 0;
  for (const KeyCase& c : kKeys) {
    RecordingMediaKeyPoster poster;
    MediaKeys::PressKey(c.key, poster);
    if (!c.auxType) {
      EXPECT_TRUE(poster.Events.empty()) << c.text;
      continue;
    }
    ++posting;
    ASSERT_EQ(poster.Events.size(), 2u) << c.text;
    for (int i = 0; i < 2; ++i) {
      const MediaKeyEvent& e = poster.Events[i];
      // The first event is the key going down, state 0x0A00, and the second is its release,
      // 0x0B00.
      const std::uint32_t state = i == 0 ? 0x0A00 : 0x0B00;
      EXPECT_EQ(e.Type, 14) << c.text;
      EXPECT_EQ(e.Subtype, 8) << c.text;
      EXPECT_EQ(e.ModifierFlags, state) << c.text;
      // The aux type goes into the upper 16 bits and the state into the lower ones: type 17 going
      // down is 0x110000 + 0x0A00 = 0x110A00.
      EXPECT_EQ(e.Data1, static_cast<std::int32_t>((*c.auxType << 16) | state)) << c.text;
      EXPECT_EQ(e.Data2, -1) << c.text;
    }
  }
  // The count guards the table itself: if a row lost its aux type, the loop would merely expect
  // silence for that key.
  EXPECT_EQ(posting, 10);
}

TEST(MediaKeys, DataWordsOfPlayPauseAndVolumeUp) {
  RecordingMediaKeyPoster poster;
  MediaKeys::PressKey(MediaKey::MediaPlayPause, poster);
  // Volume up is key type 0: its words carry the key state alone.
  MediaKeys::PressKey(MediaKey::VolumeUp, poster);
  ASSERT_EQ(poster.Events.size(), 4u);
  EXPECT_EQ(poster.Events[0].Data1, 0x100A00);
  EXPECT_EQ(poster.Events[1].Data1, 0x100B00);
  EXPECT_EQ(poster.Events[2].Data1, 0x000A00);
  EXPECT_EQ(poster.Events[3].Data1, 0x000B00);

  poster.Events.clear();
  // SendKey posts a single event, and false means release, so type 17 (0x11) gives 0x110B00.
  MediaKeys::SendKey(MediaKey::MediaNextTrack, false, poster);
  ASSERT_EQ(poster.Events.size(), 1u);
  EXPECT_EQ(poster.Events[0].Data1, 0x110B00);
}

// What the virtual keyboard receives when a key is pressed.
class WriterLog : public LinuxMediaKeyPoster::Writer {
 public:
  // The poster owns the writer, so the log is kept by reference to stay readable from outside. It
  // has to outlive the writer.
  explicit WriterLog(std::vector<std::tuple<unsigned, unsigned, int>>& log) : log_(log) {}
  void Write(unsigned type, unsigned code, int value) override {
    log_.emplace_back(type, code, value);
  }

 private:
  std::vector<std::tuple<unsigned, unsigned, int>>& log_;
};

TEST(MediaKeys, UinputKeyboardPressesTheMatchingLinuxKey) {
  for (const KeyCase& c : kKeys) {
    // The log is declared before the poster, so it is destroyed after the poster and its writer. A
    // fresh pair for each key keeps earlier presses out of the comparison.
    std::vector<std::tuple<unsigned, unsigned, int>> log;
    LinuxMediaKeyPoster poster([&](QString&) { return std::make_unique<WriterLog>(log); },
                               [](const QString&) {});
    MediaKeys::PressKey(c.key, poster);
    if (!c.linuxKey) {
      EXPECT_TRUE(log.empty()) << c.text;
      continue;
    }
    // The value 1 presses the key and 0 releases it. SYN_REPORT closes each step, so the system
    // sees press and release as two separate reports.
    const std::vector<std::tuple<unsigned, unsigned, int>> expected{{EV_KEY, *c.linuxKey, 1},
                                                                    {EV_SYN, SYN_REPORT, 0},
                                                                    {EV_KEY, *c.linuxKey, 0},
                                                                    {EV_SYN, SYN_REPORT, 0}};
    EXPECT_EQ(log, expected) << c.text;
  }
  // The sleep key must never power the computer off.
  for (unsigned code : LinuxMediaKeyPoster::LinuxKeyCodes())
    EXPECT_NE(code, KEY_POWER);
}

}  // namespace
