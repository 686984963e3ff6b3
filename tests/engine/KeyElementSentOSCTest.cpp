// The encoded OSC messages a control keeps between sends: made by its first send only, let go
// when its mode or address changes, and never carried into a copy. A peer on loopback checks
// that what is sent after a change goes to the new address.

#include "OSCCodec.h"
#include "OscPeerEngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

constexpr auto noteOn = MidiMessageType::noteOn;
constexpr auto controller = MidiMessageType::controller;
constexpr auto pitchBend = MidiMessageType::pitchBend;
constexpr int kPlay = 76;

class KeyElementSentOSCTest : public OscPeerEngineFixture {
 protected:
  // The address of the next datagram the peer gets; empty when none comes.
  QString ReceivedAddress() {
    const auto datagram = peer.Receive();
    if (!datagram) return {};
    const auto messages = OSCCodec::DecodeDatagram(datagram->constData(), datagram->size());
    if (!messages || messages->size() != 1) return u"undecodable"_s;
    return messages->front()->Address();
  }
  long HoldingElements() const {
    return std::ranges::count_if(preset->KeysAll,
                                 [](const auto& e) { return e->HoldsSentOSCMessages(); });
  }
};

TEST_F(KeyElementSentOSCTest, EachSendPathBuildsTheMessagesOfItsOwnControlOnly) {
  const struct {
    const char* name;
    int ext;
    int id;
    Type type;
    MidiMessageType event;
    int cable, data1, data2;
  } cases[] = {
      {"key press", kTransport, kPlay, Type::Knob, noteOn, 0, kPlay, 2},
      {"encoder turn", 2, 22, Type::Encoder, controller, 2, 22, 3},
      {"fader move", 1, 8, Type::Fader, pitchBend, 1, 0, 64},
  };
  ASSERT_GT(preset->KeysAll.size(), 1000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = OscKey(c.ext, c.id, c.type, u"/first"_s);
    EXPECT_EQ(HoldingElements(), 0);
    Dispatch(c.event, c.cable, 0, c.data1, c.data2);
    EXPECT_EQ(ReceivedAddress(), u"/first"_s);
    EXPECT_TRUE(key->HoldsSentOSCMessages());
    EXPECT_EQ(HoldingElements(), 1);
    key->SetOperatingMode(Mode::Off);
  }
}

TEST_F(KeyElementSentOSCTest, ANewModeOrAddressLetsTheMessagesGoAndTheNextSendUsesTheNewOnes) {
  const auto play = OscKey(kTransport, kPlay, Type::Knob, u"/play"_s);
  play->ValueOffValue = u"off"_s;
  Dispatch(noteOn, 0, 0, kPlay, 2);
  Dispatch(noteOn, 0, 0, kPlay, 0);
  EXPECT_EQ(ReceivedAddress(), u"/play"_s);
  EXPECT_EQ(ReceivedAddress(), u"/play"_s);
  ASSERT_TRUE(play->HoldsSentOSCMessages());

  // A copy, as a copied preset holds, starts without them and leaves the original's alone.
  const auto copy = play->Clone();
  EXPECT_FALSE(copy->HoldsSentOSCMessages());
  EXPECT_TRUE(play->HoldsSentOSCMessages());

  play->SetOSCPath(u"/transport/play"_s);
  EXPECT_FALSE(play->HoldsSentOSCMessages());
  Dispatch(noteOn, 0, 0, kPlay, 2);
  EXPECT_EQ(ReceivedAddress(), u"/transport/play"_s);
  EXPECT_TRUE(play->HoldsSentOSCMessages());

  // Out of OSC mode the key sends none and so builds none again.
  play->SetOperatingMode(Mode::Off);
  EXPECT_FALSE(play->HoldsSentOSCMessages());
  Dispatch(noteOn, 0, 0, kPlay, 2);
  Dispatch(noteOn, 0, 0, kPlay, 0);
  DrainEvents();
  EXPECT_FALSE(play->HoldsSentOSCMessages());
}

}  // namespace
