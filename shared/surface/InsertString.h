#pragma once
// Inserts text at a position counted in the characters a reader sees (grapheme clusters), so an
// insertion never splits an accented letter, an emoji sequence or a surrogate pair. Used to
// break long help texts.

#include <QString>

// The first position characters of text, then inserted, then the rest of text. A position
// below 0 inserts in front, one past the last character appends.
QString InsertString(const QString& inserted, int position, const QString& text);
