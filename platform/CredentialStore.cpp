/*
 * Resolves the store in use through one plain, unsynchronized pointer.
 */
#include "CredentialStore.h"

#include "KeychainCredentialStore.h"

namespace {

CredentialStore* installed = nullptr;

}  // namespace

CredentialStore& CredentialStore::Current() {
  if (installed != nullptr) return *installed;
  // Constructed only when first reached with nothing installed, then kept until exit.
  static KeychainCredentialStore desktop(QStringLiteral("pontrel"));
  return desktop;
}

void CredentialStore::SetCurrent(CredentialStore* store) { installed = store; }
