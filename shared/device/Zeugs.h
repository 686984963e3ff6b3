#pragma once
// Time-stamped diagnostics on standard output and the system's MIDI set-up utility.

#include <QString>

class Zeugs {
 public:
  Zeugs() = delete;

  // The clock's local time as "HH:mm:ss".
  static QString CurrentTimeText();
  // One line "HH:mm:ss text" on standard output, written in one piece so that lines from
  // several threads do not interleave.
  static void DebugPrint(const QString& text);
  static void OpenAudioMidiSetup();
};
