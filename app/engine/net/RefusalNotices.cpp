/*
 * Remembers which refusals were told, in a list ordered by latest refusal and a hash index whose
 * values point into that list. IsNew, Forget and Clear change both together, so each index entry
 * has its list node. List iterators stay valid while other nodes move or go, which is what lets
 * the index keep them.
 */
#include "RefusalNotices.h"

#include <QHash>

#include <iterator>

RefusalNotices::Name RefusalNotices::NameOf(QStringView name) { return {name.size(), qHash(name)}; }

bool RefusalNotices::IsNew(QStringView name, int reason) {
  const Name key = NameOf(name);
  if (const auto found = index_.find(key); found != index_.end()) {
    const auto it = found->second;
    if (it->reason == reason) {
      // Refused again, so the last to be forgotten: a name still streaming is never told anew
      // because others came and went.
      told_.splice(told_.end(), told_, it);
      return false;
    }
    told_.erase(it);
    index_.erase(found);
  }
  if (index_.size() >= kCapacity) {
    // The index entry goes first, since its key is read from the front node that pop_front
    // destroys.
    index_.erase(told_.front().name);
    told_.pop_front();
  }
  told_.push_back({key, reason});
  index_.emplace(key, std::prev(told_.end()));
  return true;
}

void RefusalNotices::Clear() {
  index_.clear();
  told_.clear();
}

void RefusalNotices::Forget(QStringView name) {
  if (const auto found = index_.find(NameOf(name)); found != index_.end()) {
    told_.erase(found->second);
    index_.erase(found);
  }
}

QString RefusalNotices::Shown(QStringView name) {
  QString out;
  int characters = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    // Tested before a character is added: a name of exactly 60 ends without the ellipsis, a 61st
    // brings it. A surrogate pair counts as one.
    if (characters == kShownCharacters) {
      out += QChar(0x2026);
      break;
    }
    const char16_t c = name[i].unicode();
    ++characters;
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      out += name[i];
      out += name[++i];
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      out += u'?';
    } else {
      out += name[i];
    }
  }
  return out;
}
