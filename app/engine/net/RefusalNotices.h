#pragma once
// Which refusals to send are worth a printed line. A control streams its values, so an address
// or topic that cannot be sent would otherwise print a line per value: a refusal is told the
// first time, and again only after that address went out or was refused for another reason.
// More refusals are remembered than a preset has controls to send from, so a preset whose every
// control is refused in turn is still told once for each; past that, the one refused longest
// ago goes first. Each is remembered by the name's length and hash: an address of 100 kB costs
// no more than a short one.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <list>
#include <unordered_map>

class RefusalNotices {
 public:
  // A preset sends to one address or topic per row of its key list at most: every key, encoder,
  // fader and display field of every layer of every unit, 3,286 rows with the group headers.
  static constexpr std::size_t kCapacity = 4096;
  // A name is shown by this many characters at most, then an ellipsis.
  static constexpr int kShownCharacters = 60;

  // True when this refusal of name was not told already: the caller prints its line.
  bool IsNew(QStringView name, int reason);
  // name went out: its next refusal is told again. One test while nothing is remembered, so
  // the sends of a control pay nothing for it.
  void Sent(QStringView name) {
    if (!index_.empty()) [[unlikely]]
      Forget(name);
  }
  void Clear();
  std::size_t Size() const { return index_.size(); }

  // name as a printed line shows it: cut to kShownCharacters characters, and a control character
  // (a line break) as '?', so the line stays one line.
  static QString Shown(QStringView name);

 private:
  struct Name {
    qsizetype length;
    std::size_t hash;
    bool operator==(const Name&) const = default;
  };
  struct NameHash {
    std::size_t operator()(const Name& n) const {
      return n.hash ^ static_cast<std::size_t>(n.length);
    }
  };
  struct Told {
    Name name;
    int reason;
  };
  static Name NameOf(QStringView name);
  void Forget(QStringView name);

  // Refused longest ago first.
  std::list<Told> told_;
  std::unordered_map<Name, std::list<Told>::iterator, NameHash> index_;
};
