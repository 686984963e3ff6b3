// The status panel's three dots: lit while the surface, OSC and MQTT are up, faint while down.

#include "ConnectionState.h"
#include "FirmwareModel.h"
#include "MQTT.h"
#include "OSC.h"
#include "SimTalvexFixture.h"
#include "StaticState.h"
#include "ViewExtensionsDraw.h"

#include <QImage>

#include <gmock/gmock.h>
#include "Screenshot.h"

#include <gtest/gtest.h>

namespace {

// Draws the panel into an image and reads single pixels from it. The OSC and MQTT flags are static
// and not part of the panel, so each test sets those it relies on and tear-down resets them for
// the next.
class ViewExtensionsDrawTest : public SimTalvexFixture {
 protected:
  void SetUp() override {
    SimTalvexFixture::SetUp();
    // Exactly the size of the area the panel draws in, so here the lower-left corner is the whole
    // widget.
    panel.resize(81, 62);
    // A dark backing shows the faint colour apart from the lit one.
    panel.setAutoFillBackground(true);
    // palette() gives a copy, so the changed one has to be set back on the panel to take effect.
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel.setPalette(palette);
  }
  void TearDown() override {
    StaticState::Reset();
    SimTalvexFixture::TearDown();
  }
  // The colour at the centres of the device, OSC and MQTT dots, top to bottom.
  std::array<QColor, 3> Dots() {
    // grab() renders the widget without its being shown. The dot centres then serve as pixel
    // positions, which fits an image with a device pixel ratio of 1.
    const QImage image = panel.grab().toImage();
    std::array<QColor, 3> out;
    for (int i = 0; i < 3; ++i)
      out[i] = image.pixelColor(panel.DotCentre(i).toPoint());
    return out;
  }
  // The faint grey over black, and the bright blue.
  static QColor Down() { return QColor(31 * 244 / 255, 31 * 244 / 255, 31 * 244 / 255); }
  static QColor Up() { return ViewExtensionsDraw::kUpColor; }

  ViewExtensionsDraw panel;
};

// Allows 2 steps in each channel for rounding while blending. Down() works out as 31 * 244 / 255 =
// 29 in whole numbers, so 27 to 31 passes.
MATCHER_P(NearColor, expected, "") {
  return std::abs(arg.red() - expected.red()) <= 2 &&
         std::abs(arg.green() - expected.green()) <= 2 &&
         std::abs(arg.blue() - expected.blue()) <= 2;
}

TEST_F(ViewExtensionsDrawTest, DotsSitAtTheirCentresFromTheLowerEdge) {
  // The heights are measured from the lower edge: 54, 38 and 22 above it in a panel 62 high give y
  // = 8, 24 and 40, one dot every 16 pixels.
  EXPECT_EQ(panel.DotCentre(0), QPointF(7, 62 - 54));
  EXPECT_EQ(panel.DotCentre(1), QPointF(7, 62 - 38));
  EXPECT_EQ(panel.DotCentre(2), QPointF(7, 62 - 22));
}

TEST_F(ViewExtensionsDrawTest, WithoutADeviceTheFirstDotIsDown) {
  // The panel must cope with having no device at all. The other two flags are up, to show that the
  // dots are judged separately.
  ViewExtensionsDraw::StatusDevice = nullptr;
  OSC::IsRunning = true;
  MQTT::IsConnected = true;
  const auto dots = Dots();
  EXPECT_THAT(dots[0], NearColor(Down()));
  EXPECT_THAT(dots[1], NearColor(Up()));
  EXPECT_THAT(dots[2], NearColor(Up()));
}

TEST_F(ViewExtensionsDrawTest, ConnectedSurfaceAndOSCRunningWithMQTTDownReadUpUpDown) {
  // The firmware model has to be able to answer before the device is activated, or the connection
  // waited for below would not come about.
  sim->SetResponder(std::make_shared<FirmwareModel>());
  device->SetTimingForTesting(kShortTiming);
  device->ActivateDevice();
  ASSERT_TRUE(WaitFor([&] { return device->connectionState() == ConnectionState::connected; }));
  // The panel reaches the device only through this static pointer, so being connected is not
  // enough to light the dot.
  ViewExtensionsDraw::StatusDevice = device.get();
  OSC::IsRunning = true;
  MQTT::IsConnected = false;
  const auto dots = Dots();
  EXPECT_THAT(dots[0], NearColor(Up()));
  EXPECT_THAT(dots[1], NearColor(Up()));
  EXPECT_THAT(dots[2], NearColor(Down()));
  EXPECT_TRUE(SaveScreenshot(&panel, QStringLiteral("ViewExtensionsDraw")));
}

TEST_F(ViewExtensionsDrawTest, APanelOfAnySizeDrawsOnlyInItsLowerLeftCorner) {
  OSC::IsRunning = true;
  MQTT::IsConnected = true;
  panel.resize(200, 150);
  const QImage image = panel.grab().toImage();
  for (int py = 0; py < image.height(); ++py) {
    for (int px = 0; px < image.width(); ++px) {
      // In a panel of 200 by 150 the drawing may use x from 0 to 80 and y from 88 to 149.
      const bool inside = px < 81 && py >= image.height() - 62;
      if (!inside) {
        // ASSERT stops at the first wrong pixel, where EXPECT could report thousands of them.
        ASSERT_EQ(image.pixelColor(px, py), QColor(Qt::black)) << px << "," << py;
      }
    }
  }
  // The dots keep their distance from the lower edge, so in this height they are at y = 96 and y =
  // 128.
  EXPECT_THAT(image.pixelColor(7, 150 - 54), NearColor(Down()));
  EXPECT_THAT(image.pixelColor(7, 150 - 22), NearColor(Up()));
}

}  // namespace
