// Channel displays and their refresh: tracked values, the display frames, the 0.1 s throttle
// with the timer's catch-up, and what the simulated surface ends up showing.

#include "OLEDDisplay.h"
#include "SimSurfaceFixture.h"
#include "TalvexF.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kTop = SurfaceState::kLineTop;
constexpr int kBottom = SurfaceState::kLineBottom;
constexpr int kFunction = SurfaceState::kLineEncoderFunction;

QByteArray Chunk(int unit, int display, int line, int offset, const char (&four)[5]) {
  QByteArray f = Bytes({16, 0x2A, 0x0A, 0x23, unit, display, line, offset});
  f.append(four, 4);
  return f;
}

TEST(ChannelDisplay, WithoutOwnerItStoresAndFlagsOnly) {
  OLEDDisplay d;
  d.SetTextLineTop(QStringLiteral("Vox"));
  EXPECT_TRUE(d.TextLineTopNeedsRefresh());
  d.SetTextLineTopNeedsRefresh(false);
  d.SetTextLineTop(QStringLiteral("Vox"));
  EXPECT_FALSE(d.TextLineTopNeedsRefresh());
  // Direct writes raise no flag.
  d.Set_TrackNo(12);
  EXPECT_EQ(d.TrackNo(), 12);
  EXPECT_FALSE(d.TrackNoNeedsRefresh());
}

TEST(ChannelDisplay, WaitingVuLevelKeepsThePeak) {
  OLEDDisplay d;
  d.SetVUMeterLeft(40);
  d.SetVUMeterLeft(20);
  EXPECT_EQ(d.VUMeterLeft(), 40);
  d.SetVUMeterLeft(50);
  EXPECT_EQ(d.TakeVUMeterLeft(), 50);
  d.SetVUMeterLeft(20);
  EXPECT_EQ(d.VUMeterLeft(), 20);
}

TEST(ChannelDisplay, Captions) {
  OLEDDisplay d;
  d.SetExNo(2);
  d.SetNo(3);
  EXPECT_EQ(d.ChannelNo(), 20);
  EXPECT_EQ(d.DisplayTag(), QStringLiteral(" (Ex 3 / Disp 4)"));
  EXPECT_TRUE(d.ChannelTitle().endsWith(QStringLiteral(" 20")));
}

class DisplayRefresh : public SimSurfaceFixture {
 protected:
  void SetUp() override {
    SimSurfaceFixture::SetUp();
    unit = std::make_unique<TalvexF>(device.get(), 0);
    unit->InitDisplays();
    Advance(1s);  // past the throttle of the fresh displays
  }
  OLEDDisplayPtr Live(int i) const { return unit->Displays().at(static_cast<std::size_t>(i)); }
  std::unique_ptr<TalvexF> unit;
};

TEST_F(DisplayRefresh, InitDisplaysBuildsTheSets) {
  ASSERT_EQ(unit->VirtualDisplays().size(), 4u);
  EXPECT_EQ(unit->VirtualDisplays()[2][5]->TextEncoderFunction(), QStringLiteral("Send"));
  EXPECT_EQ(unit->VirtualDisplays()[2][5]->No(), 5);
  EXPECT_EQ(unit->CurrentlyActiveDisplays(), unit->Displays());
  const auto statics = device->StaticDisplaysList();
  ASSERT_EQ(statics.size(), 8u);
  EXPECT_EQ(statics[7], unit->StaticDisplays()[7]);
  EXPECT_EQ(statics[7]->TrackNo(), 8);
  EXPECT_FALSE(statics[7]->TrackNoNeedsRefresh());
  EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(DisplayRefresh, TopLineGoesOutAsThreeChunks) {
  Live(2)->SetTextLineTop(QStringLiteral("Volume"));
  EXPECT_EQ(TakeFrames(), (std::vector{Chunk(1, 2, 1, 0, "Volu"), Chunk(1, 2, 1, 4, "me\0\0"),
                                       Chunk(1, 2, 1, 8, "\0\0\0\0")}));
  EXPECT_EQ(Surface().Text(1, 2, kTop), QStringLiteral("Volume"));
}

TEST_F(DisplayRefresh, LinesAreCutByBytes) {
  // Line 3 holds 8 bytes in two chunks; "ö" is two bytes, the last of which is cut.
  Live(0)->SetTextEncoderFunction(QStringLiteral("Reverb+Del"));
  EXPECT_EQ(TakeFrames(), (std::vector{Chunk(1, 0, 3, 0, "Reve"), Chunk(1, 0, 3, 4, "rb+D")}));
  Advance(200ms);
  Live(0)->SetTextLineBottom(QStringLiteral("Bass Gröö"));  // 11 bytes, the 12th is a cut byte
  EXPECT_EQ(Surface().LineBytes(1, 0, kBottom), QByteArray("Bass Gr\xC3\xB6\xC3\xB6\0", 12));
  EXPECT_EQ(Surface().Text(1, 0, kFunction), QStringLiteral("Reverb+D"));
  Advance(200ms);
  Live(0)->SetTextLineBottom(QStringLiteral("Bass Grööö"));  // 13 bytes: cut within a letter
  EXPECT_EQ(Surface().LineBytes(1, 0, kBottom), QByteArray("Bass Gr\xC3\xB6\xC3\xB6\xC3", 12));
  Advance(200ms);
  Live(0)->SetTextLineBottom(QString());
  EXPECT_EQ(Surface().LineBytes(1, 0, kBottom), QByteArray(12, '\0'));
}

// The timer runs only while a refresh is held back.
TEST_F(DisplayRefresh, SecondChangeWithinTheThrottleWaitsForTheTimer) {
  EXPECT_FALSE(unit->RefreshTimerIsRunning());
  Live(2)->SetTextLineTop(QStringLiteral("One"));
  TakeFrames();
  EXPECT_FALSE(unit->RefreshTimerIsRunning()) << "nothing was held back";
  Advance(50ms);
  // Any display of the unit: the first pass stamped all of them.
  Live(5)->SetTextLineTop(QStringLiteral("Two"));
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_TRUE(unit->dtRefreshDisplayNeeded());
  EXPECT_TRUE(unit->RefreshTimerIsRunning());
  unit->dtRefreshDisplay_Tick();
  EXPECT_TRUE(TakeFrames().empty());  // still within 0.1 s
  EXPECT_TRUE(unit->RefreshTimerIsRunning());
  Advance(60ms);
  unit->dtRefreshDisplay_Tick();
  EXPECT_EQ(TakeFrames().size(), 3u);
  EXPECT_EQ(Surface().Text(1, 5, kTop), QStringLiteral("Two"));
  EXPECT_FALSE(unit->dtRefreshDisplayNeeded());
  EXPECT_FALSE(unit->RefreshTimerIsRunning()) << "it rests once nothing is held back";

  // Held back on another thread (a setter may run on any thread): the timer is started on its
  // own thread.
  std::thread([&] { Live(3)->SetTextLineTop(QStringLiteral("Three")); }).join();
  EXPECT_TRUE(unit->dtRefreshDisplayNeeded());
  DrainEvents();
  EXPECT_TRUE(unit->RefreshTimerIsRunning());
  Advance(110ms);
  ASSERT_TRUE(WaitFor([&] { return Surface().Text(1, 3, kTop) == QStringLiteral("Three"); }));
  EXPECT_FALSE(unit->RefreshTimerIsRunning());
}

// The throttle measures intervals: a wall clock set back an hour (by hand or by a time
// synchronisation step) must not freeze the displays until it catches up.
TEST_F(DisplayRefresh, WallClockSetBackHoldsNoChangeBack) {
  Live(2)->SetTextLineTop(QStringLiteral("One"));
  TakeFrames();
  clock.Set(clock.Now() - 1h);
  Advance(200ms);
  Live(2)->SetTextLineTop(QStringLiteral("Two"));
  EXPECT_EQ(TakeFrames().size(), 3u);
  EXPECT_EQ(Surface().Text(1, 2, kTop), QStringLiteral("Two"));
  EXPECT_FALSE(unit->dtRefreshDisplayNeeded());
}

TEST_F(DisplayRefresh, ForcedRefreshSendsEveryLineAndTheTrackNumbersButOnlyFlaggedLevels) {
  Live(4)->SetVUMeterRight(90);
  TakeFrames();
  Live(1)->Set_TextLineTop(QStringLiteral("Keys"));
  Live(6)->SetVUMeterLeft(70);  // held back by the throttle, so still waiting
  unit->RefreshDisplays(true);
  const auto frames = TakeFrames();
  // Per display: three chunks for each of the lines 1 and 2, two for line 3; then one track
  // frame; plus the one waiting level.
  EXPECT_EQ(frames.size(), 8u * 8u + 1u + 1u);
  EXPECT_EQ(Surface().Text(1, 1, kTop), QStringLiteral("Keys"));
  EXPECT_EQ(Surface().VuLevel(0, 6, 0), 70);
  EXPECT_EQ(Surface().VuLevel(0, 4, 1), 90);
  EXPECT_EQ(Surface().TrackNumbers(1), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(frames.back(), Bytes({16, 0x2A, 0x0A, 0x25, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DisplayRefresh, VuLevelsComeFromTheLiveDisplaysWhateverSetIsShown) {
  unit->SetCurrentlyActiveDisplays(unit->StaticDisplays());
  unit->StaticDisplays()[3]->SetVUMeterLeft(99);
  unit->VirtualDisplays()[0][3]->SetVUMeterLeft(98);
  EXPECT_FALSE(Surface().VuLevel(0, 3, 0).has_value());
  Advance(200ms);
  Live(3)->SetVUMeterLeft(42);
  EXPECT_EQ(Surface().VuLevel(0, 3, 0), 42);
}

TEST_F(DisplayRefresh, TrackNumberChangeSendsAllEightOfTheActiveSet) {
  unit->SetCurrentlyActiveDisplays(unit->StaticDisplays());
  unit->StaticDisplays()[2]->SetTrackNo(300);  // one byte cannot carry it: sent as 0
  EXPECT_EQ(Surface().TrackNumbers(1), (std::array<std::uint8_t, 8>{1, 2, 0, 4, 5, 6, 7, 8}));
  Advance(200ms);
  unit->StaticDisplays()[2]->SetTrackNo(-1);
  EXPECT_EQ(Surface().TrackNumbers(1), (std::array<std::uint8_t, 8>{1, 2, 0, 4, 5, 6, 7, 8}));
  Advance(200ms);
  unit->StaticDisplays()[2]->SetTrackNo(255);
  EXPECT_EQ(Surface().TrackNumbers(1), (std::array<std::uint8_t, 8>{1, 2, 255, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Surface().DisplayFrameCount(1), 3);
}

TEST_F(DisplayRefresh, OutsidePontrelModeNothingGoesOutAndTheTimerDoesNotRetry) {
  ReportMode(0);
  TakeFrames();
  Live(0)->SetTextLineTop(QStringLiteral("Hidden"));
  EXPECT_FALSE(unit->dtRefreshDisplayNeeded());
  Advance(1s);
  unit->dtRefreshDisplay_Tick();
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_TRUE(Live(0)->TextLineTopNeedsRefresh());
  // Back in Pontrel mode the waiting text goes out with the next refresh.
  ReportMode(kPontrelMode);
  unit->RefreshDisplays(false);
  EXPECT_EQ(Surface().Text(1, 0, kTop), QStringLiteral("Hidden"));
}

TEST_F(DisplayRefresh, OtherHostsUseTheirOwnChunkKind) {
  SetIsPontrelHost(false);
  Live(0)->SetTextLineTop(QStringLiteral("x"));
  SetIsPontrelHost(true);
  const auto frames = TakeFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(static_cast<std::uint8_t>(frames[0][3]), 0x24);
  EXPECT_FALSE(Surface().LastChunkWasPontrelKind());
}

}  // namespace
