// The Pellix's status frames from the simulated surface through the real HID thread: unit
// versions, unit connection flags and display connection flags. The Pontrel host switch is set,
// as in the application: the Pellix decoder looks at every unit all the same.

#include "SimPellixFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::array<bool, 8> kAllOn = {true, true, true, true, true, true, true, true};

class PellixStatusFrames : public SimPellixFixture {
 protected:
  void SetUp() override {
    SimPellixFixture::SetUp();
    TakeFrames();
  }
  // Posts arrive through the main queue.
  std::size_t Posts() {
    DrainEvents();
    return slaves.Count(DeviceEvents::EventKeyConnectedSlavesChanged);
  }
  static QByteArray UnitFlags(int size, std::initializer_list<std::pair<int, int>> bytes) {
    QByteArray f(size, '\0');
    f[0] = static_cast<char>(size);
    f[1] = 0x2A;
    f[2] = 0x2D;
    for (auto [at, v] : bytes)
      f[at] = static_cast<char>(v);
    return f;
  }
  static QByteArray UnitQuery(int unit) { return Bytes({8, 0x2A, 0x0A, 0x71, unit}); }

  EventRecorder slaves{{DeviceEvents::EventKeyConnectedSlavesChanged}};
};

TEST_F(PellixStatusFrames, FaderUnitComesAndGoes) {
  Fader(2)->SetDeviceSerial(QStringLiteral("QFADER000003"));
  Fader(2)->SetDeviceVersionAsNo(101);
  Inject(UnitFlags(64, {{3, 1}, {6, 1}}));
  EXPECT_TRUE(device->Transport()->IsConnected());
  EXPECT_TRUE(Fader(2)->IsConnected());
  EXPECT_EQ(Posts(), 2u);
  EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{UnitQuery(3)});
  EXPECT_EQ(Fader(2)->DeviceSerial(), QStringLiteral("-"));
  EXPECT_EQ(Fader(2)->DeviceVersionAsNo(), 0);

  Fader(2)->SetKnobsRightsIsOn(kAllOn);
  Fader(2)->SetKnobsLeftsIsOn(kAllOn);
  Fader(2)->SetKnobsLowerRightsIsOn(kAllOn);
  Fader(2)->SetKnobsLowerLeftsIsOn(kAllOn);
  Fader(2)->SetDeviceVersionAsNo(101);
  Inject(UnitFlags(64, {{3, 1}}));
  EXPECT_FALSE(Fader(2)->IsConnected());
  EXPECT_EQ(Posts(), 3u);
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(Fader(2)->KnobsRightsIsOn(), (std::array<bool, 8>{}));
  EXPECT_EQ(Fader(2)->KnobsLeftsIsOn(), (std::array<bool, 8>{}));
  EXPECT_EQ(Fader(2)->KnobsLowerRightsIsOn(), (std::array<bool, 8>{}));
  EXPECT_EQ(Fader(2)->KnobsLowerLeftsIsOn(), kAllOn);  // a row this unit does not have
  EXPECT_EQ(Fader(2)->DeviceVersionAsNo(), 0);

  // The same frame again changes nothing.
  Inject(UnitFlags(64, {{3, 1}}));
  EXPECT_EQ(Posts(), 3u);
  EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(PellixStatusFrames, EveryFaderUnitOfAFrameIsTakenInOrder) {
  Inject(UnitFlags(12, {{4, 1}, {9, 0x80}}));
  EXPECT_TRUE(Fader(0)->IsConnected());
  EXPECT_TRUE(Fader(5)->IsConnected());
  EXPECT_FALSE(device->Transport()->IsConnected());
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{UnitQuery(1), UnitQuery(6)}));
  EXPECT_EQ(Posts(), 2u);
}

TEST_F(PellixStatusFrames, DisplayFlags) {
  Display(2)->SetDeviceSerial(QStringLiteral("QDISPL000003"));
  Display(2)->SetDeviceVersionAsNo(12);
  Inject(Bytes({11, 0x2A, 0x2E, 0, 0, 1, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Display(i)->IsConnected(), i == 2) << i;
  EXPECT_EQ(Display(2)->DeviceSerial(), QStringLiteral("-"));
  EXPECT_EQ(Display(2)->DeviceVersionAsNo(), 0);
  EXPECT_EQ(Posts(), 1u);
  EXPECT_TRUE(TakeFrames().empty());  // display units are not asked
}

TEST_F(PellixStatusFrames, VersionsByUnitKindAndNumber) {
  const struct {
    int unit, kind;
    bool fader;  // else display
    int index;   // -1: ignored
  } cases[] = {
      {1, 5, true, 0},    {8, 5, true, 7},  {9, 8, false, 0}, {12, 8, false, 3},
      {16, 8, false, 7},  {0, 5, true, -1}, {9, 5, true, -1}, {8, 8, false, -1},
      {17, 8, false, -1}, {3, 6, true, -1},  // not a unit kind of this surface
  };
  int version = 100;
  for (const auto& c : cases) {
    ++version;
    Inject(Bytes({7, 0x2A, 0x20, 0x0B, c.unit, c.kind, version}));
    for (int i = 0; i < 8; ++i) {
      const auto unit = c.fader ? std::static_pointer_cast<TalvexX>(Fader(i))
                                : std::static_pointer_cast<TalvexX>(Display(i));
      if (i == c.index) {
        EXPECT_EQ(unit->DeviceVersionAsNo(), version) << c.unit << "/" << c.kind;
      } else {
        EXPECT_NE(unit->DeviceVersionAsNo(), version) << c.unit << "/" << c.kind << " " << i;
      }
    }
  }
  EXPECT_EQ(Display(3)->DeviceVersion(), QStringLiteral("1.04"));
  Inject(Bytes({7, 0x2A, 0x20, 0x0B, 12, 8, 101}));
  EXPECT_EQ(Display(3)->DeviceVersion(), QStringLiteral("1.01"));
}

TEST_F(PellixStatusFrames, FramesTooShortOrNotStatusAreIgnored) {
  Fader(0)->SetDeviceVersionAsNo(50);
  for (const QByteArray& r : {
           Bytes({7, 0x2A, 0x20, 0x0C, 1, 5, 9}),     // another sub-kind
           Bytes({0x20, 0x2A, 0x20, 0x0B, 1, 5, 9}),  // a bank chunk
           Bytes({7, 0x2C, 0x20, 0x0B, 1, 5, 9}),     // another frame class
           Bytes({8, 0x2A, 0x2F, 1, 1, 1, 1, 1}),     // another kind
       }) {
    sim->InjectReport(r);
  }
  Sync();
  // The USB link hands over whole reports; shorter ones reach the decoder only from other
  // callers, and it reads no byte past their end.
  for (const QByteArray& r : {
           Bytes({6, 0x2A, 0x20, 0x0B, 1, 5}),            // version without its byte
           Bytes({10, 0x2A, 0x2E, 1, 1, 1, 1, 1, 1, 1}),  // display flags without display 7
           Bytes({3, 0x2A, 0x2D}),                        // flags without the transport
       }) {
    device->DeviceDataReceivedInner(r);
  }
  EXPECT_EQ(Fader(0)->DeviceVersionAsNo(), 50);
  EXPECT_FALSE(device->Transport()->IsConnected());
  for (int i = 0; i < 8; ++i)
    EXPECT_FALSE(Display(i)->IsConnected()) << i;
  EXPECT_EQ(Posts(), 0u);

  // Eleven bytes carry the transport but not all fader units: only the transport is taken.
  device->DeviceDataReceivedInner(UnitFlags(11, {{3, 1}, {4, 1}, {10, 1}}));
  EXPECT_TRUE(device->Transport()->IsConnected());
  for (int i = 0; i < 8; ++i)
    EXPECT_FALSE(Fader(i)->IsConnected()) << i;
  EXPECT_TRUE(TakeFrames().empty());
  EXPECT_EQ(Posts(), 1u);
}

}  // namespace
