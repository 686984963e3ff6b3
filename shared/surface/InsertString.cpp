/*
 * Walks grapheme boundaries to find the cut, then joins the three pieces.
 */
#include "InsertString.h"

#include <QTextBoundaryFinder>

QString InsertString(const QString& inserted, int position, const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype at = 0;
  for (int i = 0; i < position; ++i) {
    const qsizetype next = finder.toNextBoundary();
    // No boundary is left, so the cut stays at the last one found.
    if (next < 0) break;
    at = next;
  }
  return text.left(at) + inserted + text.mid(at);
}
