/*
 * Checks when a LinuxMediaKeyPoster opens its keyboard and what it writes or reports. Two tests
 * pass in a factory and a diagnostic callback, so opens, writes and messages land in the test's
 * own locals; the third uses the default constructor and reads standard output instead.
 */
#include "LinuxMediaKeyPoster.h"

#include <linux/input-event-codes.h>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The poster owns the writer through a unique_ptr, so the count lives outside it, in a local that
// must outlive the poster.
class CountingWriter : public LinuxMediaKeyPoster::Writer {
 public:
  explicit CountingWriter(int& writes) : writes_(writes) {}
  void Write(unsigned, unsigned, int) override { ++writes_; }

 private:
  int& writes_;
};

// Packs the type above bit 16 and the flags below it: type 16 pressed gives 0x100000 | 0x0A00 =
// 0x100A00.
MediaKeyEvent Event(int auxType, bool down) {
  MediaKeyEvent e;
  e.ModifierFlags = down ? 0x0A00 : 0x0B00;
  e.Data1 = static_cast<std::int32_t>((auxType << 16) | e.ModifierFlags);
  return e;
}

TEST(LinuxMediaKeyPoster, MakesTheKeyboardOnceAndKeepsIt) {
  int opens = 0;
  int writes = 0;
  LinuxMediaKeyPoster poster(
      [&](QString&) {
        ++opens;
        return std::make_unique<CountingWriter>(writes);
      },
      [](const QString& text) { ADD_FAILURE() << "unexpected diagnostic " << text.toStdString(); });
  // A type without a Linux key makes no keyboard.
  poster.Post(Event(2, true));
  EXPECT_EQ(opens, 0);
  // Opening ahead of any key calls the factory but writes nothing; the posts below reuse that
  // writer.
  static_cast<MediaKeyPoster&>(poster).Open();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(writes, 0);
  for (int i = 0; i < 3; ++i) {
    poster.Post(Event(0, true));
    poster.Post(Event(0, false));
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(writes, 12);  // key and report for each of six events
}

TEST(LinuxMediaKeyPoster, WithoutUinputPostsNothingAndSaysSoOnce) {
  int opens = 0;
  QStringList diagnostics;
  LinuxMediaKeyPoster poster(
      [&](QString& error) -> std::unique_ptr<LinuxMediaKeyPoster::Writer> {
        ++opens;
        error = QStringLiteral("Permission denied");
        return nullptr;
      },
      [&](const QString& text) { diagnostics.append(text); });
  for (int i = 0; i < 3; ++i) {
    poster.Post(Event(16, true));
    poster.Post(Event(16, false));
  }
  // Six posts, one attempt: a failed open is not retried.
  EXPECT_EQ(opens, 1);
  // Must stop the test here, since indexing an empty list below would be invalid.
  ASSERT_EQ(diagnostics.size(), 1);
  EXPECT_TRUE(diagnostics[0].contains(QStringLiteral("/dev/uinput")));
  EXPECT_TRUE(diagnostics[0].contains(QStringLiteral("Permission denied")));
}

// The real device path, where the machine has no uinput device (as the build machines).
TEST(LinuxMediaKeyPoster, RealKeyboardWithoutUinputDevicePrintsOneLine) {
  if (QFile::exists(QStringLiteral("/dev/uinput"))) {
    GTEST_SKIP() << "this machine has /dev/uinput; pressing a real key is not a test's business";
  }
  LinuxMediaKeyPoster poster;
  testing::internal::CaptureStdout();
  poster.Post(Event(0, true));
  poster.Post(Event(0, false));
  poster.Post(Event(1, true));
  const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
  EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("/dev/uinput"))) << out.toStdString();
}

}  // namespace
