// Every command's bytes, for both hosts.

#include "SimTalvexFixture.h"

#include <functional>

namespace {

// Checks the exact output frames that the device's command methods produce. The table test sends
// each command under both host settings and compares what was written with the header 0x08 0x2A
// plus the expected payload. The remaining tests cover requests that write several frames and
// arguments that must write none. They all share the fixture's device and collect output through
// TakeFrames, which has to be emptied between commands so that one command's frames don't count
// towards the next.
class CommandSetTest : public SimTalvexFixture {};

TEST_F(CommandSetTest, PayloadsForBothHosts) {
  struct Case {
    const char* name;
    std::function<void(Talvex&)> send;
    QByteArray pontrel;  // payload while the Pontrel host switch is set
    // Left empty when the host makes no difference, so an empty value means "same as pontrel", not
    // "nothing is sent".
    QByteArray other;    // payload while it is clear
  };
  // Only SetActivePreset, SendReset and ResetDevice depend on the host. ResetDevice is called with
  // its class name, which bypasses virtual dispatch, and must give the same bytes as SendReset.
  const std::vector<Case> cases = {
      {"SetActivePreset", [](Talvex& t) { t.SetActivePreset(5); }, Bytes({0x20, 0x04, 0x05}),
       Bytes({0x20, 0x03, 0x05})},
      {"SendCmd20C4", [](Talvex& t) { t.SendCmd20C4(255); }, Bytes({0x20, 0xC4, 0xFF}), {}},
      {"SendCmd2211", [](Talvex& t) { t.SendCmd2211(7); }, Bytes({0x22, 0x11, 0x07}), {}},
      {"SendCmd2213", [](Talvex& t) { t.SendCmd2213(); }, Bytes({0x22, 0x13}), {}},
      {"SendCmd2212", [](Talvex& t) { t.SendCmd2212(9); }, Bytes({0x22, 0x12, 0x09}), {}},
      {"SendCmd0AA1", [](Talvex& t) { t.SendCmd0AA1(); }, Bytes({0x0A, 0xA1}), {}},
      {"SendCmd0AA2", [](Talvex& t) { t.SendCmd0AA2(); }, Bytes({0x0A, 0xA2}), {}},
      {"SendCmd0AA3", [](Talvex& t) { t.SendCmd0AA3(); }, Bytes({0x0A, 0xA3}), {}},
      {"SendReset", [](Talvex& t) { t.SendReset(); }, Bytes({0x0A, 0xB2, 0x02}),
       Bytes({0x0A, 0xB2, 0x03})},
      {"ResetDevice", [](Talvex& t) { t.Talvex::ResetDevice(); }, Bytes({0x0A, 0xB2, 0x02}),
       Bytes({0x0A, 0xB2, 0x03})},
      {"SendCmd0AB3", [](Talvex& t) { t.SendCmd0AB3(); }, Bytes({0x0A, 0xB3}), {}},
      {"SendCmd0AB480", [](Talvex& t) { t.SendCmd0AB480(); }, Bytes({0x0A, 0xB4, 0x80}), {}},
      {"SendCmd0AB4", [](Talvex& t) { t.SendCmd0AB4(0x11); }, Bytes({0x0A, 0xB4, 0x11}), {}},
      {"SendCmd0AB5", [](Talvex& t) { t.SendCmd0AB5(); }, Bytes({0x0A, 0xB5}), {}},
      {"SendCmd0AB001", [](Talvex& t) { t.SendCmd0AB001(); }, Bytes({0x0A, 0xB0, 0x01}), {}},
      {"SendCmd0AB002", [](Talvex& t) { t.SendCmd0AB002(); }, Bytes({0x0A, 0xB0, 0x02}), {}},
      {"SendCmd0AB003", [](Talvex& t) { t.SendCmd0AB003(1); }, Bytes({0x0A, 0xB0, 0x03, 0x01}), {}},
      {"SendCmd0AB1", [](Talvex& t) { t.SendCmd0AB1(); }, Bytes({0x0A, 0xB1}), {}},
      {"RequestPresetOptions",
       [](Talvex& t) { t.RequestPresetOptions(); },
       Bytes({0x22, 0x42}),
       {}},
      {"SendHandshake", [](Talvex& t) { t.SendHandshake(); }, Bytes({0x2B, 0x29, 0x2C, 0x28}), {}},
      {"SendCmd200A", [](Talvex& t) { t.SendCmd200A(); }, Bytes({0x20, 0x0A}), {}},
      {"SendCmd3B03", [](Talvex& t) { t.SendCmd3B03(2); }, Bytes({0x3B, 0x03, 0x02}), {}},
      {"SendCmd200B01", [](Talvex& t) { t.SendCmd200B01(); }, Bytes({0x20, 0x0B, 0x01}), {}},
      {"SendCmd200B02", [](Talvex& t) { t.SendCmd200B02(); }, Bytes({0x20, 0x0B, 0x02}), {}},
      {"SendCmd200B03", [](Talvex& t) { t.SendCmd200B03(3); }, Bytes({0x20, 0x0B, 0x03, 0x03}), {}},
      {"SendCmd200B04", [](Talvex& t) { t.SendCmd200B04(4); }, Bytes({0x20, 0x0B, 0x04, 0x04}), {}},
      {"SendCmd2009", [](Talvex& t) { t.SendCmd2009(); }, Bytes({0x20, 0x09}), {}},
      {"SendCmd0A72", [](Talvex& t) { t.SendCmd0A72(0x33); }, Bytes({0x0A, 0x72, 0x33}), {}},
      {"PrepareBankWrite", [](Talvex& t) { t.PrepareBankWrite(21); }, Bytes({0x22, 0x44, 21}), {}},
  };
  for (bool pontrel : {true, false}) {
    // Must come before the sends: preset 5 goes out as 20 04 05 with the switch set and as 20 03
    // 05 with it clear.
    SetIsPontrelHost(pontrel);
    for (const auto& c : cases) {
      c.send(*device);
      const QByteArray payload = (pontrel || c.other.isEmpty()) ? c.pontrel : c.other;
      // Comparing with a one-element vector also fails if a command writes nothing or writes a
      // second frame.
      EXPECT_EQ(TakeFrames(), std::vector<QByteArray>{Bytes({0x08, 0x2A}) + payload})
          << c.name << " pontrel=" << pontrel;
    }
  }
}

TEST_F(CommandSetTest, RequestStatusStartsTheNamesBankRead) {
  device->RequestStatus();
  // The second frame asks for chunk 0 of bank 21, and it goes out without waiting for a reply to
  // the status request.
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x21, 0x01}),
                                                   Bytes({0x08, 0x2A, 0x22, 0x23, 21, 0x00})}));
}

TEST_F(CommandSetTest, ExtensionStatusOnlyForConnectedUnits) {
  device->Extensions().at(0)->SetIsConnected(true);
  device->Extensions().at(5)->SetIsConnected(true);
  device->RequestExtensionStatus();
  // Unit numbers on the wire start at 1, so list indexes 0 and 5 become 0x01 and 0x06, in list
  // order.
  EXPECT_EQ(TakeFrames(), (std::vector<QByteArray>{Bytes({0x08, 0x2A, 0x0A, 0x71, 0x01}),
                                                   Bytes({0x08, 0x2A, 0x0A, 0x71, 0x06})}));
}

TEST_F(CommandSetTest, IntArgumentsOutsideAByteSendNothing) {
  // Capturing has to start before the calls, because the lines they print are counted below.
  testing::internal::CaptureStdout();
  // Cut down to a byte, 256 would become preset 0, -1 would become 255 and 1000 would become 232,
  // so a plain cast would send a valid-looking but wrong command.
  device->SetActivePreset(256);
  device->SetActivePreset(-1);
  device->SendCmd20C4(1000);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(TakeFrames().empty());
  // Three rejected calls give three lines, so a refusal is reported as well as dropped.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
}

}  // namespace
