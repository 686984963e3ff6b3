#pragma once
// The text of an XML document's bytes, decoded by us rather than by the stream reader, so that
// every bound is checked on the text the reader sees and the reader never picks an encoding of
// its own: UTF-8 with or without a byte-order mark, UTF-16 and UTF-32 with theirs, and text
// without a mark in what its declaration names: UTF-8 under any name Qt's converter knows,
// US-ASCII (no byte above 0x7F) or ISO-8859-1. A document that declares any other encoding, or
// one its mark contradicts, that starts with two marks, holds a NUL byte without a mark, or
// holds bytes invalid in its encoding has no text. The program writes only UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

class XMLTextDecoder {
 public:
  // What one call of Next decodes; the stream reader is fed as much at a time.
  static constexpr qsizetype kPieceBytes = 64 * 1024;

  // data must outlive the decoder.
  explicit XMLTextDecoder(const QByteArray& data);

  // The text of the next piece of the data into piece, a character split between pieces
  // decoded whole in the piece that ends it; false at the end of the data or at a fault, and
  // from then on.
  bool Next(QString& piece);
  // Why the data has no text; empty while none was found.
  const QString& Error() const { return error_; }

 private:
  // A decoder that can tell whether the data ended inside a sequence.
  class Decoder : public QStringDecoder {
   public:
    using QStringDecoder::QStringDecoder;
    bool InsideASequence() const { return state.remainingChars != 0; }
  };

  bool Fail(const QString& why);
  // Whether every surrogate of a UTF-16 piece is half of a pair; a high one at its end is held
  // for the next piece.
  bool CheckPairs(QString& piece);
  // The encoding the XML declaration text starts with names, as written, if any: of the bytes of
  // an 8-bit text, whose declaration is ASCII in every encoding it can name, or of the units of
  // a wider one. The whole of the data is given, as blanks may carry the declaration past any
  // piece.
  template <typename Text>
  static std::optional<QString> ReadDeclaration(const Text& text);
  // Whether the declared encoding agrees with the mark, or without one names an encoding read,
  // which then decodes the text.
  bool TakeDeclaration(const std::optional<QString>& encoding);
  // Whether every byte of a piece of text declared US-ASCII is one; at: where the piece starts.
  bool CheckAscii(QByteArrayView bytes, qsizetype at);

  const QByteArray& data_;
  QStringConverter::Encoding encoding_ = QStringConverter::Utf8;
  bool marked_ = false;
  Decoder decoder_;
  qsizetype given_ = 0;
  // A high surrogate at the end of a piece waits for the low one that starts the next: the reader
  // takes its text as UTF-8, in which half a pair is no character.
  QString held_;
  // The name a text declared US-ASCII under, for the line that refuses it.
  QString asciiName_;
  QString error_;
};
