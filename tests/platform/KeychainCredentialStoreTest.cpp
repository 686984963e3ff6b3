// The desktop's credential store, for real: run on a private session bus with an unlocked GNOME
// Keyring (tests/support/with-secret-service).

#include "KeychainCredentialStore.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <optional>

namespace {

using Result = CredentialStore::Result;

// Starts a write or removal and waits for its answer, which never comes inside the call.
std::optional<Result> Answer(const std::function<void(CredentialStore::Done)>& start) {
  std::optional<Result> result;
  start([&](Result r) { result = r; });
  EXPECT_FALSE(result.has_value()) << "answered inside the call";
  // A timeout leaves result empty, and an empty optional equals no Result, so the caller's
  // comparison fails.
  WaitFor([&] { return result.has_value(); }, std::chrono::seconds(20));
  return result;
}

TEST(KeychainCredentialStore, StoresReadsReplacesAndRemovesAPassword) {
  KeychainCredentialStore store(QStringLiteral("pontrel-test"));
  KeychainCredentialStore other(QStringLiteral("pontrel-test-other"));
  const QString key = QStringLiteral("Preset3MQTTPassword");
  QString secret;
  // An entry left by an earlier run would stop the test here, which is why it removes its password
  // at the end.
  ASSERT_EQ(store.Read(key, secret), Result::NotFound);

  const auto write = [&](const QString& text) {
    return Answer([&](CredentialStore::Done done) { store.Write(key, text, nullptr, done); });
  };
  const auto remove = [&] {
    return Answer([&](CredentialStore::Done done) { store.Remove(key, nullptr, done); });
  };
  ASSERT_EQ(write(QStringLiteral("pass wörd")), Result::Ok);
  ASSERT_EQ(store.Read(key, secret), Result::Ok);
  // The ö takes two bytes in UTF-8, so this also catches text that is narrowed on the way.
  EXPECT_EQ(secret.toStdString(), "pass wörd");
  // Same key, but another name given to the constructor: the second store does not see the first
  // one's entry.
  EXPECT_EQ(other.Read(key, secret), Result::NotFound);

  ASSERT_EQ(write(QStringLiteral("second")), Result::Ok);
  ASSERT_EQ(store.Read(key, secret), Result::Ok);
  EXPECT_EQ(secret.toStdString(), "second");

  EXPECT_EQ(remove(), Result::Ok);
  EXPECT_EQ(store.Read(key, secret), Result::NotFound);
  // Nothing is left to remove, and that still answers Ok, not NotFound as a read does.
  EXPECT_EQ(remove(), Result::Ok);
}

TEST(KeychainCredentialStore, WritesLandInOrderAndAGoneReceiverHearsNothing) {
  KeychainCredentialStore store(QStringLiteral("pontrel-test"));
  const QString key = QStringLiteral("Preset4MQTTPassword");
  auto receiver = std::make_unique<QObject>();
  bool heard = false;
  std::optional<Result> last;
  store.Write(key, QStringLiteral("first"), receiver.get(), [&](Result) { heard = true; });
  store.Write(key, QStringLiteral("second"), nullptr, [&](Result r) { last = r; });
  // Destroyed before the wait below runs the event loop, so the first answer finds its receiver
  // gone.
  receiver.reset();
  // With writes done in order, the second answer means the first write is over too, so heard can
  // be judged.
  ASSERT_TRUE(WaitFor([&] { return last.has_value(); }, std::chrono::seconds(20)));
  EXPECT_EQ(*last, Result::Ok);
  EXPECT_FALSE(heard);
  QString secret;
  ASSERT_EQ(store.Read(key, secret), Result::Ok);
  EXPECT_EQ(secret.toStdString(), "second");
  Answer([&](CredentialStore::Done done) { store.Remove(key, nullptr, done); });
}

}  // namespace
