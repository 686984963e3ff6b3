// The Orvane's status frames from the simulated surface through the real HID thread: unit
// versions, connection flags and calibration results.

#include "SimSurfaceFixture.h"
#include "UserInfoKeys.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The recorder is a member, so it is listening before a test injects its first frame and also
// counts the events of early frames.
class OrvaneStatusFrames : public SimSurfaceFixture {
 protected:
  EventRecorder slaves{{DeviceEvents::EventKeyConnectedSlavesChanged}};
};

TEST_F(OrvaneStatusFrames, VersionsByUnitKind) {
  // Byte 4 is the unit number counted from 1, byte 5 the unit kind (5 fader, 8 display) and byte 6
  // the version. Unit 3 of kind 5 is therefore Fader(2), and 101 reads as 1.01.
  Inject(Bytes({8, 0x2A, 0x20, 0x0B, 3, 5, 101}));
  Inject(Bytes({8, 0x2A, 0x20, 0x0B, 2, 8, 12}));
  EXPECT_EQ(Fader(2)->DeviceVersionAsNo(), 101);
  EXPECT_EQ(Fader(2)->DeviceVersion(), QStringLiteral("1.01"));
  EXPECT_EQ(Display(1)->DeviceVersionAsNo(), 12);
  // Ignored: another sub-kind, another unit kind, unit numbers 0 and 9, a bank chunk, a short
  // frame, another frame class.
  for (const QByteArray& r :
       {Bytes({8, 0x2A, 0x20, 0x0C, 4, 5, 55}), Bytes({8, 0x2A, 0x20, 0x0B, 4, 6, 55}),
        Bytes({8, 0x2A, 0x20, 0x0B, 0, 5, 55}), Bytes({8, 0x2A, 0x20, 0x0B, 9, 8, 55}),
        Bytes({0x20, 0x2A, 0x20, 0x0B, 4, 5, 55}), Bytes({6, 0x2A, 0x20, 0x0B, 4, 5}),
        Bytes({8, 0x2B, 0x20, 0x0B, 4, 5, 55})}) {
    sim->InjectReport(r);
  }
  Sync();
  // The ignored frames carry version 55, so a single one that got through would show up as a value
  // other than 0 in this sweep.
  for (int i = 0; i < 8; ++i) {
    if (i != 2) {
      EXPECT_EQ(Fader(i)->DeviceVersionAsNo(), 0) << i;
    }
    if (i != 1) {
      EXPECT_EQ(Display(i)->DeviceVersionAsNo(), 0) << i;
    }
  }
}

TEST_F(OrvaneStatusFrames, TopologyOfTheSimulatedSurface) {
  FirmwareModel::Topology t;
  t.transport = {true, 7, {}};
  t.faders[0] = {true, 101, QStringLiteral("QFADER000001")};
  t.faders[5] = {true, 102, {}};
  t.displays[5] = {true, 103, QStringLiteral("QDISPL000006")};
  firmware->SetTopology(t);
  // Versions and serials go out before the flags on purpose. The flag change that follows has to
  // clear the version just read, while the serial must survive it.
  firmware->SendUnitVersions(*sim);
  firmware->SendUnitSerials(*sim);
  SetIsPontrelHost(false);  // every change in one frame
  firmware->SendUnitFlags(*sim);
  Sync();
  EXPECT_TRUE(device->Transport()->IsConnected());
  EXPECT_TRUE(Fader(0)->IsConnected());
  EXPECT_TRUE(Fader(5)->IsConnected());
  EXPECT_FALSE(Fader(4)->IsConnected());
  EXPECT_TRUE(Display(5)->IsConnected());
  EXPECT_FALSE(Display(0)->IsConnected());
  EXPECT_EQ(Fader(0)->DeviceSerial(), QStringLiteral("QFADER000001"));
  EXPECT_EQ(Display(5)->DeviceSerial(), QStringLiteral("QDISPL000006"));
  // A unit whose flag changed is asked for its status and reads its version anew.
  EXPECT_EQ(Fader(5)->DeviceVersionAsNo(), 0);
  ASSERT_TRUE(
      WaitFor([&] { return slaves.Count(DeviceEvents::EventKeyConnectedSlavesChanged) >= 3; }));
  const auto frames = sim->Frames();
  // The query names the unit counted from 1, so 6 stands for index 5.
  EXPECT_NE(std::find(frames.begin(), frames.end(), Bytes({8, 0x2A, 0x0A, 0x71, 6})), frames.end());
}

TEST_F(OrvaneStatusFrames, PontrelHostTakesOneFaderChangePerFrame) {
  // Byte 3 is the transport's flag, and from byte 4 on there is one byte for each strip, with the
  // fader in the low nibble and the display in the high one. This frame reports the transport and
  // faders 0 and 1.
  const QByteArray frame = Bytes({12, 0x2A, 0x2D, 1, 0x01, 0x01, 0, 0, 0, 0, 0, 0});
  Inject(frame);
  EXPECT_TRUE(device->Transport()->IsConnected());
  EXPECT_TRUE(Fader(0)->IsConnected());
  EXPECT_FALSE(Fader(1)->IsConnected());
  Inject(frame);
  EXPECT_TRUE(Fader(1)->IsConnected());
  Inject(frame);  // the same state again: nothing more
  ASSERT_TRUE(
      WaitFor([&] { return slaves.Count(DeviceEvents::EventKeyConnectedSlavesChanged) >= 3; }));
  // Lets events still under way arrive before the exact count, so that a fourth one would be
  // noticed. The three are the transport, fader 0 and fader 1.
  DrainEvents();
  EXPECT_EQ(slaves.Count(DeviceEvents::EventKeyConnectedSlavesChanged), 3u);
  for (const auto& f : sim->Frames())
    EXPECT_FALSE(f.size() >= 4 && f[2] == 0x0A && f[3] == 0x71) << "no unit query for Pontrel";
}

TEST_F(OrvaneStatusFrames, OtherHostsQueryNewUnitsAndClearLostOnes) {
  SetIsPontrelHost(false);
  Fader(3)->SetIsConnected(true);
  Fader(3)->SetDeviceVersionAsNo(101);
  // The two key rows get different patterns, so both have to be cleared when the fader is lost.
  Fader(3)->SetKnobsRightsIsOn({true, true, true, true, true, true, true, true});
  Fader(3)->SetKnobsLowerLeftsIsOn({true, false, true, false, true, false, true, false});
  // A version left over from before the connection: a fader that appears must drop it and wait for
  // the answer to its query.
  Fader(0)->SetDeviceVersionAsNo(50);
  // Fader 0 appears, fader 3 is gone (0xF0: the low nibble is 0), display 2 appears.
  Inject(Bytes({12, 0x2A, 0x2D, 0, 0x01, 0, 0x10, 0xF0, 0, 0, 0, 0}));
  EXPECT_TRUE(Fader(0)->IsConnected());
  EXPECT_EQ(Fader(0)->DeviceVersionAsNo(), 0);
  EXPECT_FALSE(Fader(3)->IsConnected());
  EXPECT_EQ(Fader(3)->KnobsRightsIsOn(), (std::array<bool, 8>{}));
  EXPECT_EQ(Fader(3)->KnobsLowerLeftsIsOn(), (std::array<bool, 8>{}));
  EXPECT_EQ(Fader(3)->DeviceVersionAsNo(), 0);
  EXPECT_TRUE(Display(2)->IsConnected());
  EXPECT_TRUE(Display(3)->IsConnected());  // 0xF0: the display's high nibble
  // Looks for the query of fader 0, whose number on the wire is 1. The frames are held in a local
  // so that begin, end and the search all use the same list.
  const auto frames = sim->Frames();
  EXPECT_NE(std::find(frames.begin(), frames.end(), Bytes({8, 0x2A, 0x0A, 0x71, 1})), frames.end());
}

TEST_F(OrvaneStatusFrames, ShortFlagFramesChangeOnlyWhatTheyCarry) {
  sim->SetExactLengthReports(true);
  SetIsPontrelHost(false);
  // Ten bytes have room for six strips, yet the strips are left alone and the transport alone is
  // taken. Strip flags count from a length of 11 bytes.
  Inject(Bytes({10, 0x2A, 0x2D, 1, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));
  EXPECT_TRUE(device->Transport()->IsConnected());
  EXPECT_FALSE(Fader(0)->IsConnected());
  // 11 bytes carry strips 0..6; strip 7's byte lies past the frame.
  Inject(Bytes({11, 0x2A, 0x2D, 1, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));
  EXPECT_TRUE(Fader(6)->IsConnected());
  EXPECT_TRUE(Display(6)->IsConnected());
  EXPECT_FALSE(Fader(7)->IsConnected());
  EXPECT_FALSE(Display(7)->IsConnected());
  // The transport's flag would be byte 3, just past this frame, so the transport has to keep its
  // state instead of dropping out.
  Inject(Bytes({3, 0x2A, 0x2D}));
  EXPECT_TRUE(device->Transport()->IsConnected());
}

// A four-byte frame starts like a MIDI report (byte 0 is 4) and must still reach the decoder.
TEST_F(OrvaneStatusFrames, AFourByteFlagsFrameReachesTheUnitDecoder) {
  sim->SetExactLengthReports(true);
  SetIsPontrelHost(false);
  ASSERT_FALSE(device->Transport()->IsConnected());
  Inject(Bytes({4, 0x2A, 0x2D, 1}));
  EXPECT_TRUE(device->Transport()->IsConnected());
  // The way back is checked too: a zero flag in so short a frame has to disconnect the transport.
  Inject(Bytes({4, 0x2A, 0x2D, 0}));
  EXPECT_FALSE(device->Transport()->IsConnected());
}

TEST_F(OrvaneStatusFrames, CalibrationResultsArePostedOnTheHidThread) {
  EventRecorder calibration(
      {DeviceEvents::EventKeyCalibrationMeasured, DeviceEvents::EventKeyCalibrationRGBReceived});
  sim->SetExactLengthReports(true);
  FirmwareModel::SendCalibration(*sim, 0xFC, 2, 7, 200);
  FirmwareModel::SendCalibration(*sim, 0xFD, 10, 20, 30);
  // Must post nothing, which the exact count of two events below confirms.
  sim->InjectReport(Bytes({6, 0x2A, 0xFC, 9, 2, 7}));  // too short
  Sync();
  const auto events = calibration.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, DeviceEvents::EventKeyCalibrationMeasured);
  EXPECT_EQ(events[0].userInfo.value(UserInfoKeys::slaveNo).value<std::uint8_t>(), 2);
  EXPECT_EQ(events[0].userInfo.value(UserInfoKeys::dataNo).value<std::uint8_t>(), 7);
  EXPECT_EQ(events[0].userInfo.value(UserInfoKeys::val).value<std::uint8_t>(), 200);
  EXPECT_EQ(events[1].userInfo.value(UserInfoKeys::d3).value<std::uint8_t>(), 30);
  // Observers run on the thread that posts, so a handler for these events must not assume that it
  // is on the main thread.
  EXPECT_NE(events[0].thread, std::this_thread::get_id());
}

}  // namespace
