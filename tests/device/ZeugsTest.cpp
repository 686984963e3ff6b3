/*
 * Captures standard output to pin the exact lines the console helpers write, with a fake clock
 * supplying the time.
 */
#include "Zeugs.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

TimePoint LocalTime(int h, int m, int s) {
  // Built from local wall-clock time, so the expected texts hold in whatever time zone the tests
  // run.
  QDateTime local(QDate(2026, 3, 14), QTime(h, m, s));
  return TimePoint{std::chrono::milliseconds{local.toMSecsSinceEpoch()}};
}

TEST(Zeugs, DebugPrintWritesTimeAndText) {
  FakeClock clock(LocalTime(9, 5, 0));
  ScopedClock scoped(clock);
  testing::internal::CaptureStdout();
  Zeugs::DebugPrint(QStringLiteral("StartMQTT"));
  clock.Set(LocalTime(23, 59, 59));
  Zeugs::DebugPrint(QStringLiteral("Ümlaut"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "09:05:00 StartMQTT\n23:59:59 Ümlaut\n");
}

TEST(Zeugs, OpenAudioMidiSetupSaysItIsUnavailable) {
  testing::internal::CaptureStdout();
  Zeugs::OpenAudioMidiSetup();
  // The capture must end here, before the text can be examined.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("not available"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
