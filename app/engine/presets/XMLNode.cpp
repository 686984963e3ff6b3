#include "XMLNode.h"

#include "RegularFile.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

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

// Where what starts at from ends: the index after the first end after it, or the data's size.
qsizetype After(const QByteArray& data, qsizetype from, const char* end) {
  const qsizetype at = data.indexOf(end, from);
  return at < 0 ? data.size() : at + static_cast<qsizetype>(std::strlen(end));
}

// What the stream reader would spend more than a small multiple of the size on, found before
// it reads a byte: it checks each attribute of an element, and each declaration of a document
// type, against all before it. The markup is only told apart as far as a well-formed document
// needs: attribute values hold no "<", and text no markup outside comments, CDATA and
// processing instructions.
std::optional<QString> PastBounds(const QByteArray& data) {
  const QString tooMany = QStringLiteral("too many elements");
  qsizetype items = 0;
  for (qsizetype i = data.indexOf('<'); i >= 0 && i < data.size(); i = data.indexOf('<', i)) {
    const QByteArrayView rest = QByteArrayView(data).sliced(i);
    qsizetype skipTo = -1;
    if (rest.startsWith("<!--")) {
      skipTo = After(data, i + 4, "-->");
    } else if (rest.startsWith("<![CDATA[")) {
      skipTo = After(data, i + 9, "]]>");
    } else if (rest.startsWith("<?")) {
      skipTo = After(data, i + 2, "?>");
    }
    if (skipTo >= 0) {
      // Each is one more token for the reader, as an element is.
      i = skipTo;
      if (++items > kXMLMaxElements) return tooMany;
      continue;
    }
    if (rest.startsWith("<!")) return QStringLiteral("a document type declaration");
    if (rest.startsWith("</")) {
      i = After(data, i + 2, ">");
      continue;
    }
    int attributes = 0;
    char quote = 0;
    for (++i; i < data.size(); ++i) {
      const char c = data[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '=') {
        ++attributes;
      } else if (c == '>' || c == '<') {
        break;
      }
    }
    if (attributes > kXMLMaxAttributes) return QStringLiteral("too many attributes");
    items += 1 + attributes;
    if (items > kXMLMaxElements) return tooMany;
  }
  return std::nullopt;
}

}  // namespace

std::optional<XMLNodeList> XMLDocumentFromData(const QByteArray& data, QString* error,
                                               bool* pastBound) {
  if (pastBound != nullptr) *pastBound = false;
  const auto fail = [&](const QString& message) -> std::optional<XMLNodeList> {
    if (error != nullptr) *error = message;
    return std::nullopt;
  };
  const auto refuse = [&](const QString& message) {
    if (pastBound != nullptr) *pastBound = true;
    return fail(message);
  };
  if (const auto why = PastBounds(data)) return refuse(*why);

  QXmlStreamReader reader;
  // Names are matched as written, prefix included, as the files are made without namespaces.
  reader.setNamespaceProcessing(false);
  // Given a piece at a time, the reader holds only that much of the document decoded, not a
  // second copy of all of it.
  constexpr qsizetype kPiece = 64 * 1024;
  qsizetype given = 0;
  const auto giveMore = [&] {
    if (given >= data.size()) return false;
    const qsizetype n = std::min(kPiece, data.size() - given);
    reader.addData(data.sliced(given, n));
    given += n;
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
        // Comments, processing instructions, the DTD and unresolved entity references carry
        // nothing a preset reads.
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
