#pragma once
// An engine fixture whose OSC sender is running and sends to a UDP peer on loopback, which
// receives what the controls send.

#include "EngineFixture.h"
#include "OSC.h"
#include "UdpPeer.h"

#include <gtest/gtest.h>

class OscPeerEngineFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(peer.IsBound());
    ASSERT_TRUE(osc.StartSender(peer.Port(), QStringLiteral("127.0.0.1")));
    OSC::SetRunning(true);
    engine->SetOSC(&osc);
  }
  void TearDown() override {
    OSC::ClearRunning();
    DrainEvents();
    EngineFixture::TearDown();
  }

  // The element (as Key() finds it) in OSC mode with that address.
  KeyElementPontrelPtr OscKey(int ext, int id, Type type, const QString& path) {
    auto key = Key(ext, id, type);
    key->SetOperatingMode(Mode::OSC);
    key->SetOSCPath(path);
    return key;
  }

  UdpPeer peer;
  OSC osc;
};
