// Values received over OSC while the main thread handles nothing, as a long import holds it, and a
// workstation floods the port with automation: the receive thread takes every datagram, what waits
// for the main thread stays one message an address, and once the main thread is back every fader
// shows the last value sent to it.

#include "EngineFixture.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "UdpPeer.h"
#include "WaitWithoutEvents.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace Qt::StringLiterals;

constexpr int kStrips = 8;
// Past what the main thread was once handed before the receive thread stopped taking datagrams
// (4 MiB of some 270 bytes a message): with that bound the last values stayed in the socket, and
// the kernel dropped them.
constexpr int kFlood = 20'000;
// The sender waits for the receive thread now and then, so the socket's buffer drops nothing.
constexpr int kPace = 256;

class OSCFloodTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    for (int strip = 1; strip <= kStrips; ++strip)
      Assign(1, 7 + strip, Type::Fader, Mode::OSC, u"/fader/%1"_s.arg(strip));
    Assign(2, 8, Type::Fader, Mode::OSC, u"/quiet"_s);
    engine->SetOSC(&osc);
    engine->AddFeedbackObservers();
    token = NotificationCenter::Default().AddObserver(
        EngineEvents::EventKeyOSCMessageReceived,
        [this](const Notification&) { taken.fetch_add(1); });
    port = UdpPeer::FreePort();
    ASSERT_TRUE(osc.StartListener(port));
  }
  void TearDown() override {
    osc.OSCListener->Stop();
    NotificationCenter::Default().RemoveObserver(token);
    DrainEvents();
    EngineFixture::TearDown();
  }

  // Sends one message and counts it; true once the receive thread has taken all sent so far
  // (every kPace messages, and when asked).
  bool Send(const QString& address, float value, bool waitForIt = false) {
    if (!sender.SendTo(port, *OSCCodec::EncodeMessage(address, {OSCArgument::Float(value)})))
      return false;
    ++sent;
    if (!waitForIt && sent % kPace != 0) return true;
    return WaitWithoutEvents([&] { return taken.load() == sent; });
  }

  OSC osc;
  UdpPeer sender;
  std::uint16_t port = 0;
  NotificationCenter::Token token = 0;
  std::atomic<int> taken{0};
  int sent = 0;
};

TEST_F(OSCFloodTest, AfterAFloodTheMainThreadMissedEveryAddressShowsItsLastValue) {
  ASSERT_TRUE(Send(u"/quiet"_s, 0.25f, true));
  for (int i = 0; i < kFlood; ++i) {
    ASSERT_TRUE(Send(u"/fader/%1"_s.arg(i % kStrips + 1), static_cast<float>(i % 100) / 100))
        << "the receive thread stopped taking datagrams after " << taken.load();
  }
  // Each fader's last position, sent once.
  for (int strip = 1; strip <= kStrips; ++strip)
    ASSERT_TRUE(Send(u"/fader/%1"_s.arg(strip), static_cast<float>(strip) / 10, true));

  const auto waiting = engine->ReceivedOSC().Now();
  EXPECT_EQ(waiting.keys, static_cast<std::size_t>(kStrips + 1)) << "one message an address";
  EXPECT_LE(waiting.largestKeys, static_cast<std::size_t>(kStrips + 1));
  EXPECT_EQ(waiting.replaced, static_cast<std::size_t>(kFlood));
  EXPECT_EQ(Surface().FaderPosition(1, 0), std::nullopt) << "nothing reached the surface yet";

  for (int strip = 1; strip <= kStrips; ++strip) {
    const int expected = static_cast<int>(static_cast<float>(strip) / 10 * 4095.0);
    EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(1, strip - 1) == expected; }))
        << "fader " << strip << " at " << Surface().FaderPosition(1, strip - 1).value_or(-1);
  }
  EXPECT_TRUE(WaitFor([&] { return Surface().FaderPosition(2, 0) == 1023; }));
  EXPECT_EQ(engine->ReceivedOSC().Now().keys, 0u);
}

}  // namespace
