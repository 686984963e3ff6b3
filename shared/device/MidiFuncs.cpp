/*
 * Builds MIDI value lists and their text rows, where a row's index is its value. The note names
 * are a constant table built on first use and read without a lock, so noteName() can be called
 * while the rows' mutex is held. The rows themselves are shared, replaceable state, handed out as
 * copies.
 */
#include "MidiFuncs.h"

#include <array>
#include <mutex>

namespace {

// Any thread may ask for the rows; the fill and later writes go through this lock.
std::mutex& NoteTextsMutex() {
  static std::mutex m;
  return m;
}

QStringList& NoteTexts() {
  static QStringList texts;
  return texts;
}

const std::array<QString, 128>& NoteNames() {
  static const std::array<QString, 128> names = [] {
    static constexpr const char* kPitchClasses[12] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "Bb", "B"};
    std::array<QString, 128> n;
    for (int i = 0; i < 128; ++i) {
      const QString pitch = QString::fromLatin1(kPitchClasses[i % 12]);
      // Note 60 gives 60 / 12 - 1 = 4, so "C 4"; note 0 gives octave -1, so "C " plus "-1".
      const int octave = i / 12 - 1;
      // The lowest octave pads the name so "-1" lines up with the blank-and-digit of the others.
      n[i] = octave < 0 ? pitch.leftJustified(2, QLatin1Char(' ')) + QStringLiteral("-1")
                        : pitch + QLatin1Char(' ') + QString::number(octave);
    }
    return n;
  }();
  return names;
}

}  // namespace

MidiList MidiFuncs::MidiValueList() {
  MidiList list;
  list.reserve(130);
  for (int no = 0; no < 130; ++no) {
    list.push_back(std::make_shared<MidiListElement>(static_cast<std::uint8_t>(no)));
  }
  return list;
}

QStringList MidiFuncs::MidiNoteTextList() {
  std::lock_guard lock(NoteTextsMutex());
  QStringList& texts = NoteTexts();
  // Rows set through SetlsNoteTexts() are returned as they are, whatever their number; setting an
  // empty list makes the next call fill it again.
  if (!texts.isEmpty()) return texts;
  for (int n = 0; n < 128; ++n) {
    texts.append(QString::number(n) + QStringLiteral("\t  0x") + QString::asprintf("%02X", n) +
                 QStringLiteral(" \t") + noteName(n));
  }
  // These two rows must follow the 128 notes directly, to land on indexes 128 and 129.
  texts.append(QStringLiteral("-  \t  -   \t-"));
  texts.append(QStringLiteral("?  \t  ?   \t?"));
  return texts;
}

QString MidiFuncs::noteName(std::int64_t note) {
  if (note >= 0 && note < 128) return NoteNames()[static_cast<std::size_t>(note)];
  return note == 128 ? QStringLiteral("-") : QStringLiteral("?");
}

QStringList MidiFuncs::lsNoteTexts() {
  std::lock_guard lock(NoteTextsMutex());
  return NoteTexts();
}

void MidiFuncs::SetlsNoteTexts(const QStringList& texts) {
  std::lock_guard lock(NoteTextsMutex());
  NoteTexts() = texts;
}
