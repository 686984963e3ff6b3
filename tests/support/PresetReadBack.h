#pragma once
// A preset as the next start-up sees it: written as its file is written, then read onto a fresh
// preset.

#include "PresetXML.h"

#include <memory>

inline std::shared_ptr<PresetElementPontrel> ReadBack(const PresetElementPontrel& preset) {
  auto read = std::make_shared<PresetElementPontrel>();
  const auto document =
      XMLDocumentFromData((PresetXML::kDeclaration + PresetXML::Write(preset)).toUtf8());
  if (document) PresetXML::Read(*document, *read);
  return read;
}
