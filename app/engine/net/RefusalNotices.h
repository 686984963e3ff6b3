#pragma once
// Which refusals to send are worth a printed line. A control streams its values, so an address
// or topic that cannot be sent would otherwise print a line per value: a refusal is told the
// first time, and again only after that address went out or was refused for another reason.
// At most kCapacity refusals are remembered, the one refused longest ago going first, each by
// the name's length and hash: an address of 100 kB costs no more than a short one.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

class RefusalNotices {
 public:
  static constexpr std::size_t kCapacity = 64;
  // A name is shown by this many characters at most, then an ellipsis.
  static constexpr int kShownCharacters = 60;

  // True when this refusal of name was not told already: the caller prints its line.
  bool IsNew(QStringView name, int reason);
  // name went out: its next refusal is told again. One test while nothing is remembered, so
  // the sends of a control pay nothing for it.
  void Sent(QStringView name) {
    if (!told_.empty()) [[unlikely]]
      Forget(name);
  }
  void Clear() { told_.clear(); }
  std::size_t Size() const { return told_.size(); }

  // name as a printed line shows it: cut to kShownCharacters characters, and a control character
  // (a line break) as '?', so the line stays one line.
  static QString Shown(QStringView name);

 private:
  struct Told {
    qsizetype length;
    std::size_t hash;
    int reason;
  };
  void Forget(QStringView name);

  // Oldest first.
  std::vector<Told> told_;
};
