#pragma once
// The pick-list vocabulary of MIDI values: value lists, one text row per value (decimal,
// hexadecimal and note name) and the note names. Values 0..127 are MIDI data; 128 is the "-"
// entry (no value) and 129 the "?" entry.

#include "MidiListElement.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class MidiFuncs {
 public:
  MidiFuncs() = delete;

  // A new list of 130 new white entries numbered 0..129.
  static MidiList MidiValueList();
  // The 130 text rows, row i for value i; filled on the first call that finds the list empty.
  static QStringList MidiNoteTextList();
  // "C -1" .. "G 9" for 0..127, "-" for 128, "?" for anything else.
  static QString noteName(std::int64_t note);

  static QStringList lsNoteTexts();
  static void SetlsNoteTexts(const QStringList& texts);
};
