#pragma once
// The XML document of one Pontrel preset: the writer that builds it and the reader that applies
// it to a preset. A document holds the settings always, and of the elements and displays only
// those that differ from a freshly reset preset. The broker password is read from a file that
// carries one but never written.

#include "KeyElementPontrel.h"
#include "PresetElementPontrel.h"
#include "XMLNode.h"

#include <QString>

#include <optional>

class PresetXML {
 public:
  PresetXML() = delete;

  // Written in front of the document text; the unchanged test of a save compares the text
  // after it.
  static inline const QString kDeclaration =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  // The one surface model a preset file is for.
  static inline const QString kDevice = QStringLiteral("Orvane");
  // The longest text field a document may give (addresses, topics, values, program paths,
  // display lines, user and password), and the longest every editor of such a text takes, so
  // nothing typed reads back as less. A line edit's own default; the file's size cap bounds
  // what a document of such texts costs. A document with a longer one is not read (Read).
  static constexpr qsizetype kMaxTextLength = 32767;

  // The document text of the preset, compact and without the declaration. Characters that XML
  // 1.0 forbids are left out, so the file always parses again.
  static QString Write(const PresetElementPontrel& preset);

  struct ReadResult {
    // "Ele" entries that were malformed or matched no element; they are skipped, the rest read.
    int skippedEntries = 0;
    // The password of a file that carries one; it is also in the preset's MQTTPassword.
    std::optional<QString> password;
    // Why nothing was read: the text field longer than kMaxTextLength.
    std::optional<QString> refused;
  };
  // Whether the document's root is a preset: a document of anything else gives nothing to read.
  static bool HoldsPreset(const XMLNodeList& document);
  // Resets the preset, then applies the document. ID and RawXMLDigest are the caller's. Ports are
  // stored as read, in range or not. A document with a text field longer than kMaxTextLength
  // leaves the preset as it was and says so in refused.
  static ReadResult Read(const XMLNodeList& document, PresetElementPontrel& preset);

  // The elements of list with that number, type code, unit and layer code. Codes that name no
  // type or layer and numbers outside 0..255 match nothing.
  static KeyElementList FindKeyInPreset(const KeyElementList& list, int id, int type, int unit,
                                        int layer);
  static std::optional<bool> ParseBool(const QString& text);
};
