#pragma once
// The text of an XML document's bytes, decoded by us rather than by the stream reader, so that
// every bound is checked on the text the reader sees and the reader never picks an encoding of
// its own: UTF-8 with or without a byte-order mark, UTF-16 and UTF-32 with theirs. A document
// that declares another encoding, holds a NUL byte without a mark, or holds bytes invalid in its
// encoding has no text. The program writes only UTF-8.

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

  // All of the text at once, without the byte-order mark; nothing where it has none.
  static std::optional<QString> Decode(const QByteArray& data, QString* error = nullptr);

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
  // Whether the declaration, if the first piece starts with one, names the encoding found;
  // whole: the first piece is all of the data.
  bool CheckDeclaration(const QString& first, bool whole);

  const QByteArray& data_;
  QStringConverter::Encoding encoding_ = QStringConverter::Utf8;
  bool marked_ = false;
  Decoder decoder_;
  qsizetype given_ = 0;
  // A high surrogate at the end of a piece waits for the low one that starts the next: the reader
  // takes its text as UTF-8, in which half a pair is no character.
  QString held_;
  QString error_;
};
