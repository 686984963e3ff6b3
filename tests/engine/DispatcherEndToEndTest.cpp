// A control used on the simulated surface reaches the dispatcher through the real HID thread,
// the report decoding and the device event.

#include "ConnectInPontrelMode.h"
#include "IsPontrelActive.h"
#include "Presets.h"
#include "RecordingEngine.h"
#include "SimTalvexFixture.h"
#include "StaticState.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

class DispatcherEndToEndTest : public SimTalvexFixture {
 protected:
  // The engine was built on the raw pointer from device.get(), so it is released before the base
  // fixture tears down.
  void TearDown() override {
    engine.reset();
    StaticState::Reset();
    SimTalvexFixture::TearDown();
  }
  std::unique_ptr<RecordingEngine> engine;
};

TEST_F(DispatcherEndToEndTest, SurfaceKeyAndFaderReachTheirElements) {
  ConnectInPontrelMode(*sim, *device, 2);
  // A fatal assertion inside a helper ends just the helper, so the test checks here and stops
  // itself.
  ASSERT_FALSE(HasFailure());

  auto preset = std::make_shared<PresetElementPontrel>();
  Presets::SetCurrentPreset(preset);
  SetIsPontrelActive(true);
  // Encoder elements are looked up on the shown layer, which is why calls[2] must carry Pan.
  device->SetEncoderAssignmentMode(EncoderAssignmentMode::Pan);
  engine = std::make_unique<RecordingEngine>(device.get());
  engine->AddDeviceObservers();

  FirmwareModel::SendMidi(*sim, 0, 0x90, 76, 2);       // Play pressed
  // Status 0xE3 is pitch bend on channel 3, giving ID 3 + 8 = 11 and value 127 + 128 x 127 =
  // 16383.
  FirmwareModel::SendMidi(*sim, 2, 0xE3, 0x7F, 0x7F);  // fader 4 of unit 2 at the top
  FirmwareModel::SendMidi(*sim, 5, 0xB0, 22, 0x43);    // unit 5, encoder 3, three left
  // The events cross a thread, so the calls arrive later. The assertion is fatal because calls[0]
  // to calls[2] are read below.
  ASSERT_TRUE(WaitFor([&] { return engine->calls.size() == 3; }));

  const auto& calls = engine->calls;
  EXPECT_EQ(calls[0].action, RecordingEngine::Action::Key);
  EXPECT_EQ(calls[0].element, preset->KeysTransport[2]);
  EXPECT_EQ(calls[0].element->ReadableName, "Play");
  EXPECT_EQ(calls[0].value, 1);
  EXPECT_EQ(calls[1].action, RecordingEngine::Action::Fader);
  EXPECT_EQ(calls[1].element->IDExtension, 2);
  EXPECT_EQ(calls[1].element->ID, 11);
  EXPECT_EQ(calls[1].element->ElementType, KeyElementType::Fader);
  EXPECT_EQ(calls[1].value, 16383);
  EXPECT_EQ(calls[2].action, RecordingEngine::Action::Encoder);
  EXPECT_EQ(calls[2].element->IDExtension, 5);
  EXPECT_EQ(calls[2].element->ID, 22);
  EXPECT_EQ(calls[2].element->EncoderAssignmentModeProp, EncoderAssignmentMode::Pan);
  EXPECT_EQ(calls[2].value, -3);
}

}  // namespace
