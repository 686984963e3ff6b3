#include "RefusalNotices.h"

#include <QHash>

#include <algorithm>

#include <optional>

bool RefusalNotices::IsNew(QStringView name, int reason) {
  const std::size_t hash = qHash(name);
  for (auto it = told_.begin(); it != told_.end(); ++it) {
    if (it->length != name.size() || it->hash != hash) continue;
    if (it->reason == reason) {
      // Refused again, so the last to be forgotten: a name still streaming is never told anew
      // because others came and went.
      std::rotate(it, it + 1, told_.end());
      return false;
    }
    told_.erase(it);
    break;
  }
  if (told_.size() >= kCapacity) told_.erase(told_.begin());
  told_.push_back({name.size(), hash, reason});
  return true;
}

void RefusalNotices::Forget(QStringView name) {
  // Most names sent differ in length from every refused one: no hash for them.
  std::optional<std::size_t> hash;
  for (auto it = told_.begin(); it != told_.end(); ++it) {
    if (it->length != name.size()) continue;
    if (!hash) hash = qHash(name);
    if (it->hash == *hash) {
      told_.erase(it);
      return;
    }
  }
}

QString RefusalNotices::Shown(QStringView name) {
  QString out;
  int characters = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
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
