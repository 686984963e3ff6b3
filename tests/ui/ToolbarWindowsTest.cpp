// The toolbar's windows asked for again after the user minimised them.

#include "MainPageFixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ToolbarWindowsTest = MainPageFixture;

// Each press brings its window back in front of the others, ready for the keyboard: the monitor
// and the open dialog are the ones left, the others new.
TEST_F(ToolbarWindowsTest, AMinimisedWindowComesBackWhenItsButtonIsPressedAgain) {
  const struct {
    const char* button;
    std::function<QWidget*()> window;
  } cases[] = {
      {"BtnMonitor", [this] { return page->winMonitor.data(); }},
      {"BtnConnections", [this] { return page->winConnections.data(); }},
      {"BtnMisc", [this] { return page->winMisc.data(); }},
      {"BtnDisplay", [this] { return page->winDisplay.data(); }},
      {"BtnOptions", [this] { return page->winOptions.data(); }},
  };
  // The connections window closes itself without a preset to show.
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = Outlet<QPushButton>(c.button);
    button->click();
    DrainEvents();
    QPointer<QWidget> window = c.window();
    ASSERT_TRUE(window && window->isVisible());
    window->showMinimized();
    DrainEvents();
    ASSERT_TRUE(window->isMinimized());

    button->click();
    DrainEvents();
    window = c.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    // The one dialog goes before the next button's; the monitor and options windows stay.
    page->CloseCurrentDialog();
    DrainEvents();
  }
}

}  // namespace
