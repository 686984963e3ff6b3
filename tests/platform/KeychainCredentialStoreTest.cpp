// The desktop's credential store, for real: run on a private session bus with an unlocked GNOME
// Keyring (tests/support/with-secret-service).

#include "KeychainCredentialStore.h"

#include <gtest/gtest.h>

TEST(KeychainCredentialStore, StoresReadsReplacesAndRemovesAPassword) {
  KeychainCredentialStore store(QStringLiteral("pontrel-test"));
  KeychainCredentialStore other(QStringLiteral("pontrel-test-other"));
  const QString key = QStringLiteral("Preset3MQTTPassword");
  QString secret;
  ASSERT_EQ(store.Read(key, secret), CredentialStore::Result::NotFound);

  ASSERT_EQ(store.Write(key, QStringLiteral("pass wörd")), CredentialStore::Result::Ok);
  ASSERT_EQ(store.Read(key, secret), CredentialStore::Result::Ok);
  EXPECT_EQ(secret.toStdString(), "pass wörd");
  EXPECT_EQ(other.Read(key, secret), CredentialStore::Result::NotFound);

  ASSERT_EQ(store.Write(key, QStringLiteral("second")), CredentialStore::Result::Ok);
  ASSERT_EQ(store.Read(key, secret), CredentialStore::Result::Ok);
  EXPECT_EQ(secret.toStdString(), "second");

  EXPECT_EQ(store.Remove(key), CredentialStore::Result::Ok);
  EXPECT_EQ(store.Read(key, secret), CredentialStore::Result::NotFound);
  EXPECT_EQ(store.Remove(key), CredentialStore::Result::Ok);
}
