#pragma once
// A parsed XML document as the preset files need it: elements with their attributes, their child
// elements and their text, plus the small look-ups the preset reader is written in. The bytes are
// decoded here (XMLTextDecoder), so the bounds are checked on the very text the stream reader is
// given: any document type declaration is refused, so no entity is declared, let alone expanded
// or fetched from another file, and so are documents nested deeper, holding more elements or
// attributes, or a longer comment, CDATA section or processing instruction than a preset ever
// does. Each piece of text is kept once, so a hostile file costs neither the stack, nor a read of
// another file, nor time or memory beyond a small multiple of its own size.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct XMLNode {
  QString name;
  // In document order; names are unique within an element.
  std::vector<std::pair<QString, QString>> attributes;
  // Child elements only, in document order.
  std::vector<XMLNode> children;
  // The element's own character data, without its children's; XMLNodeText gives the whole text
  // content.
  QString text;
  // How much of its parent's own text comes before this element.
  qsizetype textPosition = 0;
};

// The top-level elements of a document: its one root.
using XMLNodeList = std::vector<XMLNode>;

// Elements nested deeper than this make the document unreadable.
inline constexpr int kXMLMaxDepth = 32;
// More elements than this, each attribute, comment, CDATA section and processing instruction
// counted as one more, make the document unreadable, so a file of many small ones costs little.
// About twice the fullest preset: every control assigned in every field and every display given two
// lines make 64,643 and 12 attributes.
inline constexpr int kXMLMaxElements = 131'072;
// An element with more attributes than this makes the document unreadable; a preset's root has
// 13 at most.
inline constexpr int kXMLMaxAttributes = 64;
// A comment, CDATA section or processing instruction (its target and blanks counted) longer than
// this, in UTF-16 units as the text limits count, makes the document unreadable: the stream
// reader reads such a section again from its start for each piece of text it is given while the
// section lasts. As long as the longest text field, which a CDATA section may hold. The XML
// declaration meets it too, but is given to the reader with each run of blanks as one blank, so
// a declaration padded to any length is read.
inline constexpr qsizetype kXMLMaxSectionLength = 32767;

// refused, when given, tells a document refused for its encoding or one of these bounds (one
// that may be well-formed, but no preset) from one that is broken. sawText, when given, is
// handed the decoded text a piece at a time as the bounds are counted, so a caller that needs
// the text too need not decode it again; the whole of it only where the document is read.
std::optional<XMLNodeList> XMLDocumentFromData(
    const QByteArray& data, QString* error = nullptr, bool* refused = nullptr,
    const std::function<void(QStringView)>& sawText = {});
// Reads and parses the file at path; a file that cannot be read, is no regular file or is larger
// than RegularFile::MaxBytes() fails like a parse error.
std::optional<XMLNodeList> XMLDocumentFromURL(const QString& path, QString* error = nullptr);

std::vector<const XMLNode*> XMLNodesNamed(const XMLNodeList& nodes, const QString& name);
// The value of the named attribute of the first node; nothing when there is no node or no such
// attribute.
std::optional<QString> XMLAttributeNode(const std::vector<const XMLNode*>& nodes,
                                        const QString& name);
const XMLNode* XMLChildNode(const XMLNode& element, const QString& name);
bool XMLHasChild(const XMLNode& element, const QString& name);
// The text of what a look-up found, the empty text when it found nothing. An element's text is
// its text content: every piece of character data inside it, its children's included, in
// document order.
QString XMLNodeText(const std::optional<QString>& attribute);
QString XMLNodeText(const XMLNode* child);
