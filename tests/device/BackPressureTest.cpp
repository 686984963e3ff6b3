// A surface that has stopped taking reports while values keep coming: a newer value of a
// control takes the place of one still waiting, the queue stays one report per control, and
// no value ever overtakes a command queued before it.

#include "CapturedStdout.h"
#include "SimTalvexFixture.h"
#include "TalvexF.h"

#include <array>

namespace {

class BackPressureTest : public SimTalvexFixture {
 protected:
  void BeforeDeviceConnects() override { sim->HoldWrites(true); }
  void SetUp() override {
    SimTalvexFixture::SetUp();
    device->SetMidiAppOutputDisabled(false);
  }
  void TearDown() override {
    sim->HoldWrites(false);
    SimTalvexFixture::TearDown();
  }
  // The writer takes one report and waits on the surface with it; what follows waits in the
  // queue, where it can still be replaced.
  void OccupyTheWriter() {
    device->SendRaw(Bytes({0x01}));
    ASSERT_TRUE(WaitFor([&] { return device->SendBufferSize() == 0; }));
  }
  std::vector<QByteArray> ReleaseAndTakeWritten() {
    sim->HoldWrites(false);
    EXPECT_TRUE(device->WaitUntilReportsWritten(std::chrono::seconds(5)));
    auto frames = TakeFrames();
    EXPECT_FALSE(frames.empty());
    if (!frames.empty()) frames.erase(frames.begin());  // the one the writer held
    return frames;
  }
  void Midi(MidiMessageType type, int value, int data2, int channel, int cable = 0) {
    device->SendMidi(type, value, data2, channel, cable);
  }
  void DisplayChunk(int offset, const char* text) {
    device->SendCommand(Bytes({0x0A, 0x23, 1, 2, 1, offset}) + QByteArray(text, 4), true);
  }
};

QByteArray Chunk(int offset, const char* text) {
  return Bytes({16, 0x2A, 0x0A, 0x23, 1, 2, 1, offset}) + QByteArray(text, 4);
}

TEST_F(BackPressureTest, ANewerValueTakesTheWaitingOnesPlaceButNeverPassesACommand) {
  OccupyTheWriter();
  using T = MidiMessageType;
  Midi(T::pitchBend, 100, 0, 0);      // fader 1
  Midi(T::pitchBend, 100, 0, 1);      // fader 2: another control
  Midi(T::controller, 16, 10, 1);     // ring 16
  Midi(T::pitchBend, 200, 0, 0);      // fader 1 again: replaces its 100
  Midi(T::controller, 16, 20, 2);     // ring 16 shown as pan: still ring 16
  Midi(T::controller, 16, 30, 1, 1);  // ring 16 of unit 1
  Midi(T::channelPreasure, 2, 5, 0);  // VU meter 2 left
  Midi(T::channelPreasure, 2, 6, 1);  // VU meter 2 right
  Midi(T::noteOn, 0x10, 1, 0);        // key LED
  Midi(T::noteOff, 0x10, 0, 0);       // the same LED
  device->SetRgbLedValues(1, 2, 3, 4, 0);
  device->SetRgbLedValues(7, 8, 9, 4, 0);
  device->SetRgbLedValues(1, 1, 1, 5, 0);
  DisplayChunk(0, "abcd");
  DisplayChunk(4, "efgh");
  DisplayChunk(0, "ABCD");
  device->SetActivePreset(3);
  Midi(T::pitchBend, 300, 0, 0);  // behind the command: cannot take the place of 200
  Midi(T::noteOn, 0x10, 1, 0);
  Midi(T::pitchBend, 400, 0, 0);  // replaces 300
  device->SendCmd2213();
  device->SendCmd2213();  // commands are never merged

  const auto frames = ReleaseAndTakeWritten();
  const std::vector<QByteArray> expected = {
      Bytes({4, 0x80, 0xE0, 200 & 0x7F, 200 >> 7}),
      Bytes({4, 0x80, 0xE1, 100 & 0x7F, 100 >> 7}),
      Bytes({4, 0x80, 0xB2, 16, 20}),
      Bytes({4, 0x81, 0xB1, 16, 30}),
      Bytes({4, 0x80, 0xD0, 2, 5}),
      Bytes({4, 0x80, 0xD1, 2, 6}),
      Bytes({4, 0x80, 0x80, 0x10, 0}),
      Bytes({8, 0x2A, 0x0A, 0xB6, 0, 4, 7, 8, 9}),
      Bytes({8, 0x2A, 0x0A, 0xB6, 0, 5, 1, 1, 1}),
      Chunk(0, "ABCD"),
      Chunk(4, "efgh"),
      Bytes({8, 0x2A, 0x20, 0x04, 3}),
      Bytes({4, 0x80, 0xE0, 400 & 0x7F, 400 >> 7}),
      Bytes({4, 0x80, 0x90, 0x10, 1}),
      Bytes({8, 0x2A, 0x22, 0x13}),
      Bytes({8, 0x2A, 0x22, 0x13}),
  };
  EXPECT_EQ(frames, expected);
}

TEST_F(BackPressureTest, AStalledSurfaceLeavesOneWaitingReportPerControl) {
  OccupyTheWriter();
  constexpr int kRounds = 2000;
  for (int i = 0; i < kRounds; ++i) {
    for (int ch = 0; ch < 8; ++ch) {
      Midi(MidiMessageType::pitchBend, (i * 8 + ch) % 16384, 0, ch);
      Midi(MidiMessageType::controller, ch, i % 128, 1);
    }
  }
  EXPECT_EQ(device->SendBufferSize(), 16u);
  const auto frames = ReleaseAndTakeWritten();
  ASSERT_EQ(frames.size(), 16u);
  const int last = (kRounds - 1) * 8;
  EXPECT_EQ(frames[0], Bytes({4, 0x80, 0xE0, last & 0x7F, last >> 7}));
  EXPECT_EQ(frames[1], Bytes({4, 0x80, 0xB1, 0, (kRounds - 1) % 128}));
}

// The track-number frame carries all eight numbers of its unit: a newer one of the same unit
// takes the waiting one's place, one of another unit does not, and none passes a command.
TEST_F(BackPressureTest, ATrackNumberFrameIsAValueOfItsUnit) {
  OccupyTheWriter();
  const auto numbers = [](int n) {
    std::array<std::uint8_t, 8> all{};
    all.fill(static_cast<std::uint8_t>(n));
    return all;
  };
  const auto unit = device->Extensions().front();
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    for (int cable = 0; cable < 8; ++cable) {
      for (int ch = 0; ch < 8; ++ch)
        Midi(MidiMessageType::pitchBend, round, 0, ch, cable);
    }
    unit->SendTrackNumbers(1 + round % 2, numbers(round));
  }
  // 64 faders and the frames of two units, not a stretch of 65 reports a round.
  EXPECT_EQ(device->SendBufferSize(), 66u);
  device->SendCmd2213();
  unit->SendTrackNumbers(1, numbers(200));  // behind the command: waits its turn

  const auto frames = ReleaseAndTakeWritten();
  ASSERT_EQ(frames.size(), 68u);
  const auto trackFrame = [&](int unitByte, int n) {
    return Bytes({16, 0x2A, 0x0A, 0x25, unitByte, 0}) +
           QByteArray(8, static_cast<char>(static_cast<std::uint8_t>(n)));
  };
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(frames[static_cast<std::size_t>(i)], Bytes({4, 0x80 | i / 8, 0xE0 | i % 8, 99, 0}));
  EXPECT_EQ(frames[64], trackFrame(1, kRounds - 2));
  EXPECT_EQ(frames[65], trackFrame(2, kRounds - 1));
  EXPECT_EQ(frames[66], Bytes({8, 0x2A, 0x22, 0x13}));
  EXPECT_EQ(frames[67], trackFrame(1, 200));
}

// The link ends while the surface still holds the writer: what waits is dropped after the
// grace time, and the writer never reaches into the destroyed queue.
TEST_F(BackPressureTest, DestroyingTheDeviceWhileTheSurfaceStallsDropsTheRest) {
  OccupyTheWriter();
  for (int i = 0; i < 1000; ++i)
    Midi(MidiMessageType::pitchBend, i, 0, i % 8);
  device->SendCmd2213();
  CapturedStdout out;
  device.reset();
  EXPECT_TRUE(out.Lines().contains(
      QStringLiteral("The surface took too long; reports still queued are dropped")));
  EXPECT_LE(TakeFrames().size(), 1u) << "at most the report the surface held";
}

}  // namespace
