// What one hostile preset file costs at start-up: the time of reading it (or refusing it) and the
// memory that adds at its peak, for the shapes that cost most within the file's size cap and the
// element bound. Each run is a fresh process with its own data folder, as a start is.
// Then a start with every preset file at the size cap, beside one such file's read, and what the
// program's setting for large blocks costs blocks below it and a save.
//
// Usage: bench_preset_files [--runs=3]
// Google Benchmark's own flags (--benchmark_*) are accepted and ignored.

#include "FullestPreset.h"
#include "LargeBlocks.h"
#include "PresetFiles.h"
#include "PresetXML.h"
#include "Presets.h"
#include "RegularFile.h"
#include "XMLNode.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringConverter>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kTargetMs = 200;
constexpr double kTargetMiB = 100;
// Room for the document's head and tail within the cap.
constexpr qsizetype kFill = RegularFile::kMaxBytes - 1024;

struct Shape {
  const char* name;
  QByteArray bytes;
};

// head, then piece as often as count allows (or as fits the cap), then tail.
QByteArray Repeated(const QByteArray& head, const QByteArray& piece, const QByteArray& tail,
                    qsizetype count = -1) {
  const qsizetype fits = (kFill - head.size() - tail.size()) / piece.size();
  const qsizetype n = count < 0 ? fits : std::min(count, fits);
  QByteArray out;
  out.reserve(head.size() + n * piece.size() + tail.size());
  out += head;
  for (qsizetype i = 0; i < n; ++i)
    out += piece;
  out += tail;
  return out;
}

// The same in UTF-16LE with its mark, to the same cap in bytes.
QByteArray Utf16(const QString& head, const QString& piece, const QString& tail) {
  const qsizetype fits = (kFill / 2 - 1 - head.size() - tail.size()) / piece.size();
  QString out = head;
  out.reserve(head.size() + fits * piece.size() + tail.size());
  for (qsizetype i = 0; i < fits; ++i)
    out += piece;
  out += tail;
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  return encoder(out);
}

std::vector<Shape> Shapes() {
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Preset Dev=\"Orvane\"><Eles>";
  const QByteArray tail = "</Eles><Txts/></Preset>";
  // Room for the declaration, the root and its attribute, "Eles" and "Txts".
  const qsizetype bound = kXMLMaxElements - 5;
  // Four numbers that name no control: the reader looks through every one.
  const QByteArray noControl = "<Ele><ExID>7</ExID><ID>255</ID><ElType>0</ElType><EAM>0</EAM>";
  const qsizetype textEntries = bound / 6;
  const QByteArray longPath(kFill / textEntries - noControl.size() - 40, 'p');
  PresetElementPontrel fullest;
  MakeFullest(fullest);
  std::vector<Shape> shapes = {
      {"the fullest preset, for reference",
       (PresetXML::kDeclaration + PresetXML::Write(fullest)).toUtf8()},
      {"tiny elements to the size cap", Repeated(head, "<a/>", tail)},
      {"tiny elements to the element bound", Repeated(head, "<a/>", tail, bound)},
      {"entries naming no control, to the bound",
       Repeated(head, noControl + "</Ele>", tail, bound / 5)},
      {"entries with a long address, to both bounds",
       Repeated(head,
                "<Ele><ExID>0</ExID><ID>71</ID><ElType>0</ElType><EAM>0</EAM><OSCPath>" + longPath +
                    "</OSCPath></Ele>",
                tail, textEntries)},
      {"display texts, to the bound",
       Repeated("<Preset><Eles/><Txts>", "<Txt><ID>1</ID><No>2</No></Txt>", "</Txts></Preset>",
                bound / 3)},
      {"one text to the size cap",
       Repeated("<Preset OSCSendIP=\"", "x", "\"><Eles/><Txts/></Preset>")},
      {"attributes to the size cap",
       [] {
         QByteArray out = "<Preset";
         for (int i = 0; out.size() < kFill; ++i)
           out += " a" + QByteArray::number(i) + "=\"\"";
         return out + "/>";
       }()},
      {"comments to the size cap", Repeated("<Preset>", "<!---->", "</Preset>")},
      {"one comment to the size cap", Repeated("<Preset><!--", "c", "--></Preset>")},
      {"one processing instruction to the size cap", Repeated("<Preset><?p ", "c", "?></Preset>")},
      {"one CDATA section to the size cap", Repeated("<Preset><![CDATA[", "c", "]]></Preset>")},
      {"the longest comments read, to the size cap",
       Repeated("<Preset>", "<!--" + QByteArray(kXMLMaxSectionLength, 'c') + "-->", "</Preset>")},
      // Each element keeps its section's text until the tree goes, amid the tree's own blocks.
      {"the longest CDATA sections, each in an element",
       Repeated("<Preset>", "<a><![CDATA[" + QByteArray(kXMLMaxSectionLength, 'c') + "]]></a>",
                "</Preset>")},
      {"an XML declaration padded to the size cap",
       Repeated("<?xml version=\"1.0\"", " ", "?><Preset Dev=\"Orvane\"><Eles/><Txts/></Preset>")},
      {"UTF-16, an XML declaration padded to the size cap",
       Utf16(QStringLiteral("<?xml"), QStringLiteral(" "),
             QStringLiteral("version=\"1.0\"?><Preset Dev=\"Orvane\"><Eles/><Txts/></Preset>"))},
      {"one XML declaration of pseudo-attributes to the size cap",
       Repeated("<?xml version=\"1.0\"", " a", "?><Preset/>")},
      {"character references to the size cap",
       Repeated("<Preset><Eles/><Txts><Txt><ID>1</ID><Line1>", "&#x41;",
                "</Line1></Txt></Txts></Preset>")},
      {"the fullest preset in UTF-16",
       [&] {
         QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
         return QByteArray(encoder(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") +
                                   PresetXML::Write(fullest)));
       }()},
      // Each of these hid from a count of its bytes: "<!" is no two bytes in UTF-16, a byte of
      // U+2200 is a quotation mark, and UTF-7 spells no markup in bytes at all.
      {"UTF-16, a 4,000-character entity used to the size cap",
       Utf16(QStringLiteral("<!DOCTYPE P [<!ENTITY e \"") + QString(4000, u'e') +
                 QStringLiteral("\">]><Preset OSCSendIP=\""),
             QStringLiteral("&e;"), QStringLiteral("\"><Eles/><Txts/></Preset>"))},
      {"UTF-16, attributes hidden by U+2200, to the size cap",
       [] {
         QString head = QStringLiteral("<Preset a=\"\u2200\"");
         QString attributes;
         for (int i = 0; attributes.size() < kFill / 2 - 64; ++i)
           attributes += QStringLiteral(" a%1=\"\"").arg(i);
         return Utf16(head + attributes, QStringLiteral(" "), QStringLiteral("/>"));
       }()},
      {"UTF-7 declared, 40,000 attributes",
       [] {
         QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><Preset";
         for (int i = 0; i < 40'000; ++i)
           out += " a" + QByteArray::number(i) + "=\"\"";
         return out + "/>";
       }()},
  };
  return shapes;
}

// A field of /proc/self/status in KiB.
long StatusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field)))
          .trimmed()
          .split(' ')
          .front()
          .toLong();
  }
  return -1;
}

struct Figures {
  double ms = -1;
  double addedMiB = -1;
  bool refused = false;
  // Resident after the read beyond what was before it, then once the start gave back what the
  // read freed, and the time that took.
  double keptMiB = -1;
  double keptReturnedMiB = -1;
  double returnMs = -1;
};

// The name under which a fresh process of this program reads the presets: as a start does,
// without the memory the shapes were built in.
constexpr char kReadOption[] = "--read-presets-into-fd=";

// In a fresh process: the start-up's read of the presets in the data folder the environment
// names, its figures written to fd. The peak is counted from just before the read.
int ReadPresets(int fd) {
  KeepLargeBlocksMapped();
  int argc = 1;
  char name[] = "bench_preset_files";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  PresetFiles::CreatePresetsFolder();
  const QString path = PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(0);
  PresetFiles::CreatePresets();
  // Resets the peak to what is resident now (Linux 4.0 and later).
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  const long before = StatusKiB("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < PresetFiles::kPresetCount; ++i)
    PresetFiles::LoadPresetXML(i, true);
  const auto end = std::chrono::steady_clock::now();
  Figures f;
  f.ms = std::chrono::duration<double, std::milli>(end - start).count();
  f.addedMiB = (StatusKiB("VmHWM:") - before) / 1024.0;
  f.refused = QFile::exists(path + QStringLiteral(".unreadable"));
  f.keptMiB = (StatusKiB("VmRSS:") - before) / 1024.0;
  const auto returnStart = std::chrono::steady_clock::now();
  ReturnFreedMemory();
  const auto returnEnd = std::chrono::steady_clock::now();
  f.returnMs = std::chrono::duration<double, std::milli>(returnEnd - returnStart).count();
  f.keptReturnedMiB = (StatusKiB("VmRSS:") - before) / 1024.0;
  const bool written = write(fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  for (int i = 0; i < PresetFiles::kPresetCount; ++i) {
    const QString each = PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(i);
    QFile::remove(each + QStringLiteral(".unreadable"));
    QFile::remove(each);
  }
  rmdir(qPrintable(PresetFiles::PresetsFolderPath));
  rmdir(qgetenv("XDG_DATA_HOME").constData());
  return written ? 0 : 1;
}

// Runs this program afresh with `option` naming the write end of a pipe, then `mode` if any,
// once prepare has run in the child; what the new program writes there are the figures, empty
// where it wrote less.
template <typename Result>
Result FromFreshProcess(const char* option, const char* mode,
                        const std::function<void()>& prepare = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (prepare) prepare();
    std::string named = option + std::to_string(fds[1]);
    char program[] = "/proc/self/exe";
    std::string modeText = mode != nullptr ? mode : "";
    char* argv[] = {program, named.data(), mode != nullptr ? modeText.data() : nullptr, nullptr};
    execv(program, argv);
    _exit(1);
  }
  close(fds[1]);
  Result f;
  if (pid < 0 || read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return f;
}

// A fresh data folder holding the file as the first preset, or as the first `copies`, read by a
// fresh process, as a start is: a child forked from here would reuse the memory the shapes were
// built in, and counts less, or more where that memory moved the allocator's threshold for large
// blocks.
Figures RunOnce(const QByteArray& bytes, int copies = 1) {
  return FromFreshProcess<Figures>(kReadOption, nullptr, [&] {
    char home[] = "/tmp/bench_preset_files.XXXXXX";
    if (mkdtemp(home) == nullptr) _exit(1);
    setenv("XDG_DATA_HOME", home, 1);
    // The line that names a file moved aside is not a figure.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    int argc = 1;
    char name[] = "bench_preset_files";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    PresetFiles::CreatePresetsFolder();
    for (int i = 0; i < copies; ++i) {
      QFile file(PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(i));
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) _exit(1);
    }
  });
}

// A start with every preset file at the size cap, each within every bound: one attribute that
// nothing reads fills it. Nothing of a file stays once it is read, so the start's peak should be
// one file's read and a little.
bool StartAtTheCap(int runs) {
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><Preset Dev=\"Orvane\" Unknown=\"";
  const QByteArray tail = "\"><Eles/><Txts/></Preset>";
  const QByteArray bytes =
      head + QByteArray(RegularFile::kMaxBytes - head.size() - tail.size(), 'u') + tail;
  constexpr double kRoomMiB = 10;
  double oneMiB = 0;
  double allMiB = 0;
  std::vector<double> ms;
  std::printf("a start with %d files at the size cap, %d runs:", PresetFiles::kPresetCount, runs);
  for (int r = 0; r < runs; ++r) {
    const Figures one = RunOnce(bytes);
    const Figures all = RunOnce(bytes, PresetFiles::kPresetCount);
    if (one.ms < 0 || all.ms < 0 || one.refused || all.refused) {
      std::fprintf(stderr, "\nthe start at the size cap failed\n");
      return false;
    }
    oneMiB = std::max(oneMiB, one.addedMiB);
    allMiB = std::max(allMiB, all.addedMiB);
    ms.push_back(all.ms);
    std::printf("  %.0f ms %.1f MiB", all.ms, all.addedMiB);
    std::fflush(stdout);
  }
  std::sort(ms.begin(), ms.end());
  const bool met = allMiB <= oneMiB + kRoomMiB;
  std::printf(
      "\n  start %.0f ms (median), peak %.1f MiB; target: one file's read (%.1f MiB) plus %.0f "
      "MiB: %s\n",
      ms[ms.size() / 2], allMiB, oneMiB, kRoomMiB, met ? "met" : "past it");
  return true;
}

// What the program's setting for large blocks costs what stays below it, measured in a fresh
// process with the setting or without it: glibc's moving thresholds are the process's own.
constexpr char kBlocksOption[] = "--blocks-into-fd=";

// The time of one, and the pages it faulted in, which a loaded machine does not blur.
struct Cost {
  double ms = -1;
  double faults = -1;
};

struct BlockFigures {
  Cost loop;
  Cost save;
  double fileMiB = -1;
};

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The median of `runs` timings of `count` calls of work, each divided by count.
template <typename Work>
Cost Measure(int runs, int count, Work work) {
  std::vector<double> ms, faults;
  for (int r = 0; r < runs; ++r) {
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
      work(r * count + i);
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count() / count);
    faults.push_back(static_cast<double>(MinorFaults() - faultsBefore) / count);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(faults.begin(), faults.end());
  return {ms[ms.size() / 2], faults[faults.size() / 2]};
}

// A 256 KiB block allocated, written once a page as a buffer is, and freed, in a loop; then a
// save of the fullest preset, each with an edit so that it writes.
int MeasureBlocks(int fd, bool mapped) {
  if (mapped) KeepLargeBlocksMapped();
  // In memory, where a save's fsync waits for no disk: what is measured is the save's own work.
  char home[] = "/dev/shm/bench_preset_files.XXXXXX";
  if (mkdtemp(home) == nullptr) return 1;
  setenv("XDG_DATA_HOME", home, 1);
  int argc = 1;
  char name[] = "bench_preset_files";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  BlockFigures f;

  constexpr std::size_t kBlock = 256 * 1024;
  constexpr std::size_t kPage = 4096;
  f.loop = Measure(5, 2000, [](int i) {
    char* block = static_cast<char*>(std::malloc(kBlock));
    for (std::size_t at = 0; at < kBlock; at += kPage)
      block[at] = static_cast<char>(i);
    // Keeps the compiler from taking the pair away.
    asm volatile("" : : "r"(block) : "memory");
    std::free(block);
  });

  PresetFiles::CreatePresetsFolder();
  PresetFiles::CreatePresets();
  PresetElementPontrel& preset = *Presets::lsPresets().front();
  MakeFullest(preset);
  f.save = Measure(21, 1, [&](int i) {
    preset.MQTTUser = QString::number(i);
    PresetFiles::SavePresetXML(preset.ID, true);
  });
  const QString path = PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(preset.ID);
  f.fileMiB = QFile(path).size() / (1024.0 * 1024.0);
  QFile::remove(path);
  rmdir(qPrintable(PresetFiles::PresetsFolderPath));
  rmdir(home);
  return write(fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 1;
}

BlockFigures RunBlocks(bool mapped) {
  return FromFreshProcess<BlockFigures>(kBlocksOption, mapped ? "mapped" : "plain");
}

// Each figure beside the same without the setting; the target is to be as fast, within what
// runs of the same program differ by.
bool BlocksBelowTheSetting(int runs) {
  constexpr double kSameWithin = 1.25;
  // Without the setting, then with it.
  std::vector<Cost> loop[2], save[2];
  double fileMiB = 0;
  for (int r = 0; r < runs; ++r) {
    for (const bool mapped : {true, false}) {
      const BlockFigures f = RunBlocks(mapped);
      if (f.loop.ms < 0 || f.save.ms < 0) {
        std::fprintf(stderr, "the large-blocks run failed\n");
        return false;
      }
      loop[mapped].push_back(f.loop);
      save[mapped].push_back(f.save);
      fileMiB = f.fileMiB;
    }
  }
  const auto median = [](std::vector<Cost> costs) {
    std::sort(costs.begin(), costs.end(), [](Cost a, Cost b) { return a.ms < b.ms; });
    return costs[costs.size() / 2];
  };
  const auto line = [&](const char* what, const std::vector<Cost>* costs, double scale,
                        const char* unit) {
    const Cost with = median(costs[1]);
    const Cost without = median(costs[0]);
    std::printf("  %-46s %8.2f %s, %.0f page faults (runs:", what, with.ms * scale, unit,
                with.faults);
    for (const Cost& each : costs[1])
      std::printf(" %.2f", each.ms * scale);
    std::printf(
        "); without: %.2f %s, %.0f page faults; target: as fast as without the setting: "
        "%s\n",
        without.ms * scale, unit, without.faults,
        with.ms <= without.ms * kSameWithin ? "met" : "past it");
  };
  std::printf("blocks below the setting for large blocks, %d runs each (medians):\n", runs);
  line("a 256 KiB block allocated and freed", loop, 1000, "us");
  char saveName[64];
  std::snprintf(saveName, sizeof saveName, "a save of the fullest preset (%.1f MiB)", fileMiB);
  line(saveName, save, 1, "ms");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with(kReadOption)) {
    const std::string_view fd = std::string_view(argv[1]).substr(std::strlen(kReadOption));
    int n = -1;
    std::from_chars(fd.data(), fd.data() + fd.size(), n);
    return ReadPresets(n);
  }
  if (argc == 3 && std::string_view(argv[1]).starts_with(kBlocksOption)) {
    const std::string_view fd = std::string_view(argv[1]).substr(std::strlen(kBlocksOption));
    int n = -1;
    std::from_chars(fd.data(), fd.data() + fd.size(), n);
    return MeasureBlocks(n, std::string_view(argv[2]) == "mapped");
  }
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with("--benchmark_")) continue;
    if (!arg.starts_with("--runs=") ||
        std::from_chars(arg.data() + 7, arg.data() + arg.size(), runs).ec != std::errc() ||
        runs < 1) {
      std::fprintf(stderr, "usage: bench_preset_files [--runs=3]\n");
      return 2;
    }
  }
  std::printf(
      "one preset file at start-up, %d runs each (median time, largest added peak "
      "memory); targets %.0f ms and %.0f MiB; then the largest resident memory it leaves, before "
      "and after the start gives back what the read freed, and the longest that takes\n",
      runs, kTargetMs, kTargetMiB);
  std::fflush(stdout);
  bool met = true;
  for (const Shape& shape : Shapes()) {
    std::vector<double> ms;
    double mib = 0;
    double kept = 0;
    double keptReturned = 0;
    double returnMs = 0;
    bool refused = false;
    for (int r = 0; r < runs; ++r) {
      const Figures f = RunOnce(shape.bytes);
      if (f.ms < 0) {
        std::fprintf(stderr, "%s: the run failed\n", shape.name);
        return 1;
      }
      ms.push_back(f.ms);
      mib = std::max(mib, f.addedMiB);
      kept = std::max(kept, f.keptMiB);
      keptReturned = std::max(keptReturned, f.keptReturnedMiB);
      returnMs = std::max(returnMs, f.returnMs);
      refused = f.refused;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    met = met && median < kTargetMs && mib < kTargetMiB;
    std::printf(
        "  %-46s %5.1f MiB  %8.1f ms  %6.1f MiB  %-11s  kept %5.1f -> %4.1f MiB (%.1f ms)\n",
        shape.name, shape.bytes.size() / (1024.0 * 1024.0), median, mib,
        refused ? "moved aside" : "read", kept, keptReturned, returnMs);
    std::fflush(stdout);
  }
  std::printf("%s\n", met ? "every shape within the targets" : "a shape past a target");
  return StartAtTheCap(runs) && BlocksBelowTheSetting(runs) ? 0 : 1;
}
