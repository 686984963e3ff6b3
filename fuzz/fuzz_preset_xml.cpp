// The preset file reader: any bytes give either no document or a preset, never a crash or a
// hang; the text written from a preset read from any document reads again to the same text.

#include "PresetXML.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = XMLDocumentFromData(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!document) return 0;
  static PresetElementPontrel preset;
  PresetXML::Read(*document, preset);
  const QString written = PresetXML::kDeclaration + PresetXML::Write(preset);

  const auto again = XMLDocumentFromData(written.toUtf8());
  if (!again) Fail("fuzz_preset_xml: a written preset does not parse\n");
  static PresetElementPontrel reread;
  const auto result = PresetXML::Read(*again, reread);
  if (result.skippedEntries != 0) Fail("fuzz_preset_xml: a written entry is skipped on reading\n");
  if (PresetXML::kDeclaration + PresetXML::Write(reread) != written)
    Fail("fuzz_preset_xml: a written preset reads back to another text\n");
  return 0;
}
