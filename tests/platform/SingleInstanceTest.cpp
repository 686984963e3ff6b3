#include "SingleInstance.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The test main() gives every binary a private runtime folder, where the lock file lives.
TEST(SingleInstance, OneHolderPerNameUntilItEnds) {
  auto first = std::make_unique<SingleInstance>(QStringLiteral("single-instance-test.lock"));
  ASSERT_TRUE(first->IsFirst());
  EXPECT_TRUE(QFileInfo::exists(first->LockPath()));
  EXPECT_TRUE(first->LockPath().startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))));

  SingleInstance second(QStringLiteral("single-instance-test.lock"));
  EXPECT_FALSE(second.IsFirst());
  SingleInstance other(QStringLiteral("another-name.lock"));
  EXPECT_TRUE(other.IsFirst());

  first.reset();
  SingleInstance third(QStringLiteral("single-instance-test.lock"));
  EXPECT_TRUE(third.IsFirst());
}

}  // namespace
