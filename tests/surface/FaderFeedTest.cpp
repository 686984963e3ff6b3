// A fader fed positions faster than a busy surface takes its reports (each after 1 ms, as on a
// full-speed bus): the surface follows the newest position instead of trailing a backlog, and
// nothing else queued meanwhile is lost or reordered. Unplugged, it holds no growing backlog.

#include "LedRingElement.h"
#include "SimSurfaceFixture.h"
#include "SurfaceState.h"
#include "TalvexF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

class FaderFeed : public SimSurfaceFixture {
 protected:
  void BeforeDeviceConnects() override { sim->SetWriteDelay(std::chrono::milliseconds(1)); }
};

bool IsFader1(const QByteArray& f) { return f.size() == 5 && f[0] == 4 && f.at(2) == '\xE0'; }

TEST_F(FaderFeed, TheSurfaceEndsAtTheNewestPositionWithEveryOtherValueAndCommand) {
  const auto unit = Fader(0);
  constexpr int kValues = 4000;
  int newest = 0;
  std::array<int, 8> others{};
  for (int i = 1; i <= kValues; ++i) {
    newest = i % 4096;
    unit->SetFaderPosition(1, newest);
    if (i % 500 == 0 && i / 500 <= 7) {
      const int fader = 1 + i / 500;
      others[static_cast<std::size_t>(fader - 1)] = 1000 + fader;
      unit->SetFaderPosition(fader, 1000 + fader);
    }
    if (i == 1000) device->SetActivePreset(3);
    if (i == 2000) device->QueueRawBankRead(5);
    if (i == 3000) device->SetActivePreset(4);
  }
  const std::size_t atStop = sim->FrameCount();
  ASSERT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(20)));
  const auto frames = sim->Frames();

  // At most the report being written when the feed stopped and the one waiting behind it.
  const auto after =
      std::count_if(frames.begin() + static_cast<std::ptrdiff_t>(atStop), frames.end(), IsFader1);
  EXPECT_LE(after, 2) << "fader reports written after the feed stopped";
  const auto last = std::find_if(frames.rbegin(), frames.rend(), IsFader1);
  ASSERT_NE(last, frames.rend());
  EXPECT_EQ(*last, MidiOut(0xE0, 0, (newest << 2) & 0x7F, newest >> 5));
  EXPECT_EQ(Surface().FaderPosition(0, 0), newest);
  for (int fader = 2; fader <= 8; ++fader) {
    EXPECT_EQ(Surface().FaderPosition(0, fader - 1), others[static_cast<std::size_t>(fader - 1)])
        << "fader " << fader;
  }

  std::vector<QByteArray> commands;
  std::copy_if(frames.begin(), frames.end(), std::back_inserter(commands), [](const auto& f) {
    return f.startsWith(Bytes({8, 0x2A, 0x20, 0x04})) || f.startsWith(Bytes({8, 0x2A, 0x22}));
  });
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0], Bytes({8, 0x2A, 0x20, 0x04, 3}));
  EXPECT_TRUE(commands[1].startsWith(Bytes({8, 0x2A, 0x22}))) << commands[1].toHex().constData();
  EXPECT_EQ(commands[1].at(4), 5) << "the bank read's request";
  EXPECT_EQ(commands[2], Bytes({8, 0x2A, 0x20, 0x04, 4}));
}

// Unplugged while a DAW goes on feeding faders, a ring, a display line and the track numbers,
// with commands between them: each watchdog tick drops what was queued since the last, so the
// queue never holds more than one tick's worth. Once the surface is back and connected it ends
// at the newest value of every control.
TEST_F(FaderFeed, UnpluggedTheQueueHoldsOneTicksWorthAndTheSurfaceEndsAtTheNewest) {
  const auto unit = Fader(0);
  auto ring = std::make_shared<LedRingElement>(
      LedRingElement::Element{.InternalID = 20, .Anchestor = unit.get(), .HasLedRing = true});
  unit->SetCurrentlyActiveEncoders({ring});
  const auto position = [](int round, int fader) { return (round * 8 + fader) % 4096; };
  const auto ringValue = [](int round) { return (round % 100 + 1) / 127.0; };
  const auto text = [](int round) { return QStringLiteral("R%1").arg(round); };
  const auto numbers = [](int round) {
    std::array<std::uint8_t, 8> all{};
    all.fill(static_cast<std::uint8_t>(round));
    return all;
  };
  int round = 0;
  const auto feed = [&](int rounds) {
    for (int end = round + rounds; round < end; ++round) {
      for (int fader = 1; fader <= 8; ++fader)
        unit->SetFaderPosition(fader, position(round, fader));
      ring->SetCurrentValue(ringValue(round));
      unit->SendDisplayText(text(round), SurfaceState::kLineTop, 0);
      unit->SendTrackNumbers(1, numbers(round));
      device->SendCmd2213();
    }
  };
  // Eight faders, a ring, a line of three chunks, a track-number frame and a command.
  constexpr std::size_t kReportsPerRound = 14;
  constexpr int kRoundsPerTick = 50;

  sim->Detach();
  ASSERT_TRUE(WaitFor([&] { return !device->IsAttached(); }));
  DrainEvents();
  for (int tick = 0; tick < 4; ++tick) {
    feed(kRoundsPerTick);
    EXPECT_LE(device->SendBufferSize(), kRoundsPerTick * kReportsPerRound) << "tick " << tick;
    device->UpdateConnectionState();
    EXPECT_EQ(device->SendBufferSize(), 0u) << "tick " << tick;
  }
  EXPECT_EQ(device->connectionState(), ConnectionState::connectionLost);

  sim->Attach();
  ASSERT_TRUE(WaitFor([&] { return device->IsAttached(); }));
  feed(10);
  device->UpdateConnectionState();  // the reconnect: a handshake the surface answers
  ASSERT_TRUE(WaitFor([&] { return device->connectionState() == ConnectionState::connected; }));
  ASSERT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(20)));
  Sync();  // the surface's answers to the connection's requests are decoded
  feed(kRoundsPerTick);
  ASSERT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(20)));
  Sync();

  const int last = round - 1;
  for (int fader = 1; fader <= 8; ++fader)
    EXPECT_EQ(Surface().FaderPosition(0, fader - 1), position(last, fader)) << "fader " << fader;
  EXPECT_EQ(Surface().RingValue(0, 1, 20), static_cast<int>(ringValue(last) * 127));
  EXPECT_EQ(Surface().Text(1, 0, SurfaceState::kLineTop), text(last));
  EXPECT_EQ(Surface().TrackNumbers(1), numbers(last));
}

}  // namespace
