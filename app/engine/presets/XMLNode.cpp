#include "XMLNode.h"

#include "RegularFile.h"
#include "XMLTextDecoder.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

void AppendTextContent(const XMLNode& node, QString& out) {
  qsizetype from = 0;
  for (const XMLNode& child : node.children) {
    out += QStringView(node.text).sliced(from, child.textPosition - from);
    AppendTextContent(child, out);
    from = child.textPosition;
  }
  out += QStringView(node.text).sliced(from);
}

// The few names a document repeats, each kept once and shared by every element of that name
// rather than made anew for each.
class Names {
 public:
  QString Of(QStringView name) {
    for (const QString& known : names_) {
      if (known == name) return known;
    }
    QString made = name.toString();
    if (names_.size() < kKept) names_.push_back(made);
    return made;
  }

 private:
  // A preset has about thirty; more would only make the search longer.
  static constexpr std::size_t kKept = 64;
  std::vector<QString> names_;
};

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The text with each run of blanks inside its XML declaration given as one blank. Programs that
// rewrite a declaration in place pad it with blanks, any number of which mean one there, but the
// stream reader, as in any section, reads the declaration again from its start for each piece
// it spans. Both passes are given this text, so the bounds count what the reader reads.
class DeclarationBlanks {
 public:
  // The piece as the reader is to be given it: itself once past the declaration.
  const QString& Of(const QString& piece);

 private:
  enum class State { Start, Inside, After };
  State state_ = State::Start;
  // Whether the last character kept is a blank, and whether the last one seen is "?".
  bool blank_ = false;
  bool question_ = false;
  QString out_;
};

const QString& DeclarationBlanks::Of(const QString& piece) {
  if (state_ == State::Start) {
    // Nothing but the document's first characters can open its declaration.
    const bool declaration =
        piece.startsWith(QLatin1String("<?xml")) && piece.size() > 5 && IsBlank(piece[5]);
    state_ = declaration ? State::Inside : State::After;
  }
  if (state_ == State::After) return piece;
  out_.clear();
  const qsizetype size = piece.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = piece[i];
    if (question_ && c == u'>') {
      state_ = State::After;
      out_ += QStringView(piece).sliced(i);
      return out_;
    }
    question_ = c == u'?';
    const bool blank = IsBlank(c);
    if (!blank || !blank_) out_ += c;
    blank_ = blank;
  }
  return out_;
}

// What the stream reader would spend more than a small multiple of the size on, counted on the
// text before the reader is given it: the reader checks each attribute of an element, and each
// declaration of a document type, against all before it, and reads a comment, CDATA section or
// processing instruction again for each piece it spans. The markup is only told apart as far
// as a well-formed document needs: attribute values hold no "<", and text no markup outside
// comments, CDATA and processing instructions. Fed a piece at a time, it keeps only its place.
class MarkupBounds {
 public:
  // The bound the text up to the end of piece passes, if any.
  std::optional<QString> Feed(QStringView piece);

 private:
  // Open, Bang, BangDash and CDataStart: after "<", "<!", "<!-" and a part of "<![CDATA[".
  enum class State {
    Text,
    Open,
    Bang,
    BangDash,
    CDataStart,
    Comment,
    CData,
    Instruction,
    EndTag,
    StartTag,
  };

  std::optional<QString> Add(qsizetype items);
  // Whether c ends a comment, CDATA section or instruction, whose end is `run` times `repeated`,
  // then ">". Once the section is longer than kXMLMaxSectionLength, past says so, calling it what.
  bool Ends(char16_t c, char16_t repeated, int run, const char* what, std::optional<QString>& past);

  State state_ = State::Text;
  // The characters of the pieces before this one.
  qsizetype fed_ = 0;
  // Whether the instruction so far may be the XML declaration: at the text's start, "xml" and a
  // blank.
  bool declaration_ = false;
  qsizetype items_ = 0;
  int attributes_ = 0;
  char16_t quote_ = 0;
  // How much of an opening or closing has been seen.
  int matched_ = 0;
  // The characters of the comment, CDATA section or instruction so far, its end's included.
  qsizetype sectionLength_ = 0;
};

std::optional<QString> MarkupBounds::Add(qsizetype items) {
  items_ += items;
  if (items_ > kXMLMaxElements) return QStringLiteral("too many elements");
  return std::nullopt;
}

bool MarkupBounds::Ends(char16_t c, char16_t repeated, int run, const char* what,
                        std::optional<QString>& past) {
  if (c == u'>' && matched_ >= run) return true;
  matched_ = c == repeated ? std::min(matched_ + 1, run) : 0;
  // The last `run` characters may be the end's own.
  if (++sectionLength_ > kXMLMaxSectionLength + run) {
    past = QStringLiteral("%1 longer than %2 characters")
               .arg(QLatin1String(what))
               .arg(kXMLMaxSectionLength);
  }
  return false;
}

std::optional<QString> MarkupBounds::Feed(QStringView piece) {
  static constexpr char16_t kCData[] = u"[CDATA[";
  const auto doctype = [] { return QStringLiteral("a document type declaration"); };
  const qsizetype size = piece.size();
  const qsizetype at = std::exchange(fed_, fed_ + size);
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = piece[i].unicode();
    std::optional<QString> past;
    switch (state_) {
      case State::Text:
        i = piece.indexOf(u'<', i);
        if (i < 0) return std::nullopt;
        state_ = State::Open;
        break;
      case State::Open:
        matched_ = 0;
        sectionLength_ = 0;
        if (c == u'!') {
          state_ = State::Bang;
        } else if (c == u'?') {
          // Each comment, CDATA section and instruction is one more token for the reader, as an
          // element is.
          state_ = State::Instruction;
          declaration_ = at + i == 1;
          past = Add(1);
        } else if (c == u'/') {
          state_ = State::EndTag;
        } else {
          // This character is the tag's own already.
          state_ = State::StartTag;
          attributes_ = 0;
          quote_ = 0;
          --i;
        }
        break;
      case State::Bang:
        if (c == u'-') {
          state_ = State::BangDash;
        } else if (c == u'[') {
          state_ = State::CDataStart;
          matched_ = 1;
        } else {
          return doctype();
        }
        break;
      case State::BangDash:
        if (c != u'-') return doctype();
        state_ = State::Comment;
        matched_ = 0;
        past = Add(1);
        break;
      case State::CDataStart:
        if (c != kCData[matched_]) return doctype();
        if (++matched_ == static_cast<int>(std::size(kCData)) - 1) {
          state_ = State::CData;
          matched_ = 0;
          past = Add(1);
        }
        break;
      case State::Comment:
        if (Ends(c, u'-', 2, "a comment", past)) state_ = State::Text;
        break;
      case State::CData:
        if (Ends(c, u']', 2, "a CDATA section", past)) state_ = State::Text;
        break;
      case State::Instruction:
        if (declaration_ && sectionLength_ < 4) {
          declaration_ = sectionLength_ < 3 ? c == u"xml"[sectionLength_] : IsBlank(QChar(c));
        }
        if (Ends(c, u'?', 1, declaration_ ? "an XML declaration" : "a processing instruction",
                 past)) {
          state_ = State::Text;
        }
        break;
      case State::EndTag:
        i = piece.indexOf(u'>', i);
        if (i < 0) return std::nullopt;
        state_ = State::Text;
        break;
      case State::StartTag:
        if (quote_ != 0) {
          i = piece.indexOf(QChar(quote_), i);
          if (i < 0) return std::nullopt;
          quote_ = 0;
        } else if (c == u'"' || c == u'\'') {
          quote_ = c;
        } else if (c == u'=') {
          if (++attributes_ > kXMLMaxAttributes) return QStringLiteral("too many attributes");
        } else if (c == u'>' || c == u'<') {
          state_ = c == u'>' ? State::Text : State::Open;
          past = Add(1 + attributes_);
        }
        break;
    }
    if (past) return past;
  }
  return std::nullopt;
}

}  // namespace

std::optional<XMLNodeList> XMLDocumentFromData(const QByteArray& data, QString* error,
                                               bool* refused,
                                               const std::function<void(QStringView)>& sawText) {
  if (refused != nullptr) *refused = false;
  const auto fail = [&](const QString& message) -> std::optional<XMLNodeList> {
    if (error != nullptr) *error = message;
    return std::nullopt;
  };
  const auto refuse = [&](const QString& message) {
    if (refused != nullptr) *refused = true;
    return fail(message);
  };

  // The whole text is decoded and its markup counted before the reader is given any of it, so
  // a refused document costs one pass and never reaches the reader.
  {
    XMLTextDecoder text(data);
    DeclarationBlanks blanks;
    MarkupBounds bounds;
    QString piece;
    while (text.Next(piece)) {
      if (auto why = bounds.Feed(blanks.Of(piece))) return refuse(*why);
      if (sawText) sawText(piece);
    }
    if (!text.Error().isEmpty()) return refuse(text.Error());
  }

  QXmlStreamReader reader;
  // Names are matched as written, prefix included, as the files are made without namespaces.
  reader.setNamespaceProcessing(false);
  // Given text a piece at a time, decoded again, the reader keeps to the encoding found here and
  // holds only that much of the document.
  XMLTextDecoder text(data);
  DeclarationBlanks blanks;
  const auto giveMore = [&] {
    QString piece;
    if (!text.Next(piece)) return false;
    reader.addData(blanks.Of(piece));
    return true;
  };
  giveMore();
  XMLNodeList roots;
  // The path of open elements, each a pointer into its parent's children; a child is only
  // appended to the innermost open element, so the pointers above it stay valid.
  std::vector<XMLNode*> open;
  int elements = 0;
  Names names;
  for (;;) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && giveMore()) continue;
    if (reader.atEnd()) break;
    switch (token) {
      case QXmlStreamReader::StartElement: {
        if (static_cast<int>(open.size()) >= kXMLMaxDepth) {
          return refuse(QStringLiteral("elements nested too deeply"));
        }
        // Stopped before the tree grows past it, however the file goes on.
        if (++elements > kXMLMaxElements) return refuse(QStringLiteral("too many elements"));
        XMLNode node;
        if (!open.empty()) node.textPosition = open.back()->text.size();
        node.name = names.Of(reader.qualifiedName());
        for (const QXmlStreamAttribute& a : reader.attributes()) {
          node.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
        }
        auto& siblings = open.empty() ? roots : open.back()->children;
        siblings.push_back(std::move(node));
        open.push_back(&siblings.back());
        break;
      }
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Outside the root only blanks can stand.
        if (!open.empty()) open.back()->text += reader.text();
        break;
      default:
        // Comments and processing instructions carry nothing a preset reads.
        break;
    }
  }
  if (reader.hasError()) return fail(reader.errorString());
  if (roots.empty()) return fail(QStringLiteral("no root element"));
  return roots;
}

std::optional<XMLNodeList> XMLDocumentFromURL(const QString& path, QString* error) {
  const RegularFile file = RegularFile::Read(path);
  if (!file.IsRead()) {
    if (error != nullptr) *error = file.error;
    return std::nullopt;
  }
  return XMLDocumentFromData(file.data, error);
}

std::vector<const XMLNode*> XMLNodesNamed(const XMLNodeList& nodes, const QString& name) {
  std::vector<const XMLNode*> found;
  for (const XMLNode& node : nodes) {
    if (node.name == name) found.push_back(&node);
  }
  return found;
}

std::optional<QString> XMLAttributeNode(const std::vector<const XMLNode*>& nodes,
                                        const QString& name) {
  if (nodes.empty()) return std::nullopt;
  for (const auto& [key, value] : nodes.front()->attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

const XMLNode* XMLChildNode(const XMLNode& element, const QString& name) {
  for (const XMLNode& child : element.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

bool XMLHasChild(const XMLNode& element, const QString& name) {
  return XMLChildNode(element, name) != nullptr;
}

QString XMLNodeText(const std::optional<QString>& attribute) {
  return attribute.value_or(QString());
}

QString XMLNodeText(const XMLNode* child) {
  if (child == nullptr) return {};
  // The usual element holds text only, and its text is shared rather than copied.
  if (child->children.empty()) return child->text;
  QString out;
  AppendTextContent(*child, out);
  return out;
}
