// The device preset text file parser: any bytes give either nothing or a name and a whole bank,
// and a valid file written back parses to the same preset.

#include "PresetTextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto parsed = PresetTextFile::Parse(bytes);
  if (!parsed) return 0;
  if (parsed->bank.size() != PresetTextFile::kBankBytes) {
    std::fputs("fuzz_qpres: bank of the wrong size\n", stderr);
    std::abort();
  }
  // A name that itself holds CR LF would split differently when written back, so only names
  // without a line break must round-trip.
  if (parsed->name.contains(QStringLiteral("\r\n"))) return 0;
  const auto again = PresetTextFile::Parse(PresetTextFile::Format(parsed->name, parsed->bank));
  if (!again || again->name != parsed->name || again->bank != parsed->bank) {
    std::fputs("fuzz_qpres: a parsed preset does not survive writing and reading\n", stderr);
    std::abort();
  }
  return 0;
}
