// Windows on a screen of 1024 x 600, as small netbooks have: the offscreen platform is given that
// one screen (SmallScreen.json, through the arguments ctest passes), with frames of 2 pixels. Every
// window opens with all of its frame on the screen.

#include "AppDelegate.h"
#include "BringToFront.h"
#include "MainPageFixture.h"
#include "MainWindowControllerr.h"
#include "ScreenFit.h"
#include "Screenshot.h"
#include "ShellEnvironment.h"
#include "ShowCentered.h"
#include "SurfaceSimulator.h"
#include "UserDefaults.h"
#include "WaitFor.h"
#include "WinHelp.h"
#include "WinUpdateSoftware.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

// As the failures show rectangles.
void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

using namespace Qt::StringLiterals;

const QRect kScreen(0, 0, 1024, 600);

std::string Describe(const QRect& r) {
  std::ostringstream text;
  PrintTo(r, &text);
  return text.str();
}

// A window manager's frame: a title bar of 24 pixels and borders of 1.
TEST(FittedGeometry, KeepsTheFrameWithinTheAvailableArea) {
  const QMargins frame(1, 24, 1, 1);
  const QRect panelOnTop(0, 32, 1024, 568);
  const QRect screenOnTheRight(1024, 0, 1280, 1024);
  const struct {
    QRect available, geometry;
    QSize minimum;
    QRect fitted;
    const char* name;
  } cases[] = {
      {kScreen, {101, 124, 400, 300}, {100, 100}, {101, 124, 400, 300}, "fits as it is"},
      {kScreen, {1, 24, 900, 600}, {770, 265}, {1, 24, 900, 575}, "taller than the area"},
      {kScreen, {801, 424, 400, 300}, {100, 100}, {623, 299, 400, 300}, "off right and bottom"},
      {kScreen, {-99, -50, 400, 300}, {100, 100}, {1, 24, 400, 300}, "off left and top"},
      {kScreen, {300, 200, 1200, 800}, {300, 200}, {1, 24, 1022, 575}, "larger than the area"},
      {kScreen, {300, 200, 1200, 800}, {1100, 700}, {1, 24, 1100, 700}, "minimum larger"},
      {panelOnTop, {1, 24, 900, 600}, {770, 265}, {1, 56, 900, 543}, "a panel along the top"},
      {screenOnTheRight, {2100, 900, 400, 300}, {100, 100}, {1903, 723, 400, 300}, "second screen"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittedGeometry(c.available, frame, c.geometry, c.minimum), c.fitted) << c.name;
  }
  EXPECT_EQ(FittedGeometry(kScreen, {}, {0, 0, 900, 600}, {770, 265}), QRect(0, 0, 900, 600))
      << "no frame yet";
}

void ExpectOnTheScreen(QWidget* window, const std::string& name) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(available.contains(window->frameGeometry()))
      << name << ": " << Describe(window->frameGeometry()) << " on " << Describe(available);
}

class SmallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kScreen)
        << "run through ctest, which gives the program its small screen";
  }
};

TEST_F(SmallScreenTest, TheMainWindowOpensWithinTheScreen) {
  ShellEnvironment env;
  QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
  SurfaceSimulator bus;
  bus.InstallAsDefaultTransport();
  AppDelegate delegate;
  MainWindowControllerr window;
  const int width = window.width();
  window.show();
  ExpectOnTheScreen(&window, "main window");
  EXPECT_EQ(window.width(), width) << "narrower than it need be";
  EXPECT_EQ(window.frameGeometry().height(), kScreen.height()) << "shorter than it need be";
  EXPECT_TRUE(SaveScreenshot(&window, u"MainWindow-1024x600"_s));
}

// The window manager reports the frame of a window it framed some time after the window shows,
// under fluxbox often after its first expose. Here the frame is reported by the test: none while
// the window opens, then a title bar of 24 pixels.
class ReportedFrameTest : public SmallScreenTest {
 protected:
  void SetUp() override {
    SmallScreenTest::SetUp();
    SetFrameReader([this](const QWindow&) { return reported; });
    QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
    bus = std::make_unique<SurfaceSimulator>();
    bus->InstallAsDefaultTransport();
    delegate = std::make_unique<AppDelegate>();
  }
  void TearDown() override {
    window.reset();
    delegate.reset();
    bus.reset();
    SetFrameReader(nullptr);
  }
  void Open() {
    reported = {};
    window = std::make_unique<MainWindowControllerr>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    DrainEvents();
    ASSERT_EQ(window->size(), QSize(900, 600)) << "fitted without a frame";
  }
  // As the window manager does: the frame first, then the notice.
  void ReportFrame(const QMargins& frame) {
    reported = frame;
    QCoreApplication::postEvent(window->windowHandle(), new QEvent(FrameReportEvent()));
    DrainEvents();
  }

  ShellEnvironment env;
  std::unique_ptr<SurfaceSimulator> bus;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<MainWindowControllerr> window;
  QMargins reported;
};

TEST_F(ReportedFrameTest, TheMainWindowIsFittedAgainOnceItsFrameIsReported) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ReportFrame({1, 24, 1, 1});
  EXPECT_EQ(window->geometry(), QRect(2, 24, 900, 575));
  // A larger frame later (another theme) fits it again; a smaller one leaves it as it is.
  ReportFrame({4, 30, 4, 4});
  EXPECT_EQ(window->geometry(), QRect(4, 30, 900, 566));
  ReportFrame({1, 24, 1, 1});
  EXPECT_EQ(window->geometry(), QRect(4, 30, 900, 566));
}

// The user moves a window only once it is framed, so after the frame was reported and fitted.
TEST_F(ReportedFrameTest, AWindowTheUserMovedOrResizedIsNotMovedBack) {
  const struct {
    const char* what;
    QRect geometry;
  } acts[] = {
      {"moved", {124, 24, 900, 575}},
      {"resized", {2, 24, 1000, 560}},
  };
  for (const auto& act : acts) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ReportFrame({1, 24, 1, 1});
    ASSERT_EQ(window->geometry(), QRect(2, 24, 900, 575)) << act.what;
    window->setGeometry(act.geometry);
    ASSERT_TRUE(WaitFor([&] { return window->windowHandle()->geometry() == act.geometry; }))
        << act.what;
    DrainEvents();
    ReportFrame({4, 30, 4, 4});
    EXPECT_EQ(window->geometry(), act.geometry) << act.what;
  }
}

// Opened over a main window the user moved to an edge, a window centred over it would stand
// partly off the screen.
class SmallScreenPageTest : public MainPageFixture {
 protected:
  void SetUp() override {
    MainPageFixture::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kScreen);
    savedEndpoint = WinUpdateSoftware::Endpoint();
    // A closed port on this machine: the check fails at once and goes nowhere else.
    WinUpdateSoftware::Endpoint() = u"http://127.0.0.1:1"_s;
  }
  void TearDown() override {
    WinUpdateSoftware::Endpoint() = savedEndpoint;
    MainPageFixture::TearDown();
  }
  QWidget* CentredOverMain(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    ShowCentered(window, main.get());
    return window;
  }
  QString savedEndpoint;
};

TEST_F(SmallScreenPageTest, EveryWindowOpensWithinTheScreenWhereverTheMainWindowStands) {
  // The connections window closes itself without a preset to show.
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  main->resize(700, 450);
  // The toolbar's windows, and those the application menu centres over the main window.
  const std::pair<const char*, QPointer<QWidget> ViewControllerOrvane::*> buttons[] = {
      {"BtnDisplay", &ViewControllerOrvane::winDisplay},
      {"BtnConnections", &ViewControllerOrvane::winConnections},
      {"BtnMisc", &ViewControllerOrvane::winMisc},
      {"BtnOptions", &ViewControllerOrvane::winOptions},
      {"BtnMonitor", &ViewControllerOrvane::winMonitor},
  };
  std::vector<std::pair<std::string, std::function<QWidget*()>>> windows;
  for (const auto& [button, field] : buttons) {
    windows.emplace_back(button, [this, button = button, field = field] {
      Outlet<QPushButton>(button)->click();
      return (page->*field).data();
    });
  }
  windows.emplace_back("help", [this] { return CentredOverMain(new WinHelp(main.get())); });
  windows.emplace_back("update",
                       [this] { return CentredOverMain(new WinUpdateSoftware(main.get())); });
  for (const QPoint at : {QPoint(600, 380), QPoint(-400, -250)}) {
    main->move(at);
    DrainEvents();
    for (const auto& [what, open] : windows) {
      const std::string name = what + " over a main window at " + Describe(main->frameGeometry());
      QPointer<QWidget> window = open();
      ASSERT_TRUE(window) << name;
      ExpectOnTheScreen(window, name);
      window->close();
      DrainEvents();
    }
  }
}

// A window larger than the screen shrinks to it, as far as its layout lets it; its title bar
// stays on the screen.
TEST_F(SmallScreenTest, AWindowLargerThanTheScreenShrinksToItButNotBelowItsMinimum) {
  QWidget wide;
  wide.setMinimumSize(300, 200);
  wide.resize(1200, 800);
  BringToFront(&wide);
  ExpectOnTheScreen(&wide, "wide");
  EXPECT_EQ(wide.frameGeometry(), kScreen);

  QWidget tall;
  tall.setMinimumSize(300, 700);
  tall.resize(1200, 800);
  tall.move(200, 100);
  BringToFront(&tall);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
  EXPECT_EQ(tall.frameGeometry(), QRect(0, 0, 1024, 704));
}

}  // namespace
