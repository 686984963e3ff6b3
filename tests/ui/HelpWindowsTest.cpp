// The help and miscellaneous windows, the manuals folder, the web addresses and the centring.

#include "AppResources.h"
#include "MakerAddresses.h"
#include "OpenManualsFolder.h"
#include "RecordingAlerts.h"
#include "RecordingWorkspace.h"
#include "Screenshot.h"
#include "ShowCentered.h"
#include "WaitFor.h"
#include "WinHelp.h"
#include "WinMisc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Runs the help and misc windows, the opening of the manuals folder, the web address filter and
// the window centring against recorders instead of the desktop. Each fixture test starts with an
// empty temporary directory as the only resource path, so the manuals are missing unless the test
// creates them. Clicks and calls end up as text lines in the workspace and alert recorders, and a
// test drains the event loop before it reads results that arrive later. The centring arithmetic is
// also checked without the fixture, on plain rectangles.
class HelpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources.isValid());
    AppResources::SetSearchPathsForTesting({resources.path()});
  }
  // The search paths are static and outlive the fixture, so they are emptied here; otherwise later
  // tests would look in a directory that is already deleted.
  void TearDown() override { AppResources::SetSearchPathsForTesting({}); }

  QString MakeManuals() {
    const QString folder = QDir(resources.path()).filePath(QStringLiteral("Manuals"));
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }

  // A missing child is only recorded as a failure and null is returned, so callers check the
  // pointer before they use it.
  template <typename T>
  T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QTemporaryDir resources;
  RecordingWorkspace workspace;
  RecordingAlerts alerts;
};

TEST_F(HelpWindowsTest, HelpWindowShowsItsTextsAndButtonsOpenWhatTheySay) {
  const QString manuals = MakeManuals();
  auto help = std::make_unique<WinHelp>();
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Help"));
  const std::pair<const char*, const char*> texts[] = {
      {"LblTitle", "sHelp"},
      {"LblHelpYoursTitle", "sHelpDlgHelpYourself"},
      {"LblHelpYours", "sHelpDlgHelpYourselfText"},
      {"LblContactUsTitle", "sHelpDlgContactUs"},
      {"LblContactUs", "sHelpDlgContactUsText"},
      {"LblFeedbackTitle", "sHelpDlgFeedbackBugs"},
      {"LblFeedback", "sHelpDlgFeedbackBugsText"},
  };
  for (const auto& [outlet, id] : texts) {
    QLabel* label = Child<QLabel>(help.get(), outlet);
    ASSERT_NE(label, nullptr);
    // The English table has a text for every id: none shows the bare id.
    EXPECT_EQ(label->text(), qtTrId(id));
    // qtTrId returns the id itself when it finds no translation, so the equality above would also
    // hold for a missing text. This check rules that out.
    EXPECT_NE(label->text(), QString::fromLatin1(id));
  }
  auto* manual = Child<QPushButton>(help.get(), "BtnManual");
  auto* contact = Child<QPushButton>(help.get(), "BtnContactUs");
  auto* site = Child<QPushButton>(help.get(), "BtnMorveskDe");
  ASSERT_TRUE(manual && contact && site);
  EXPECT_EQ(manual->text(), QStringLiteral("Manual"));
  EXPECT_EQ(contact->text(), qtTrId("sHelpDlgContactUs"));
  EXPECT_FALSE(site->text().isEmpty());

  // The window is still hidden here; click() needs an enabled button, not a visible one.
  manual->click();
  contact->click();
  site->click();
  DrainEvents();
  // The list is compared as a whole, so the order of the clicks and the absence of further calls
  // count too. The folder is expected in canonical form, with symbolic links resolved.
  EXPECT_EQ(workspace.Calls,
            (QStringList{QStringLiteral("reveal ") + QFileInfo(manuals).canonicalFilePath(),
                         QStringLiteral("open ") + MakerAddresses::ContactPage(),
                         QStringLiteral("open ") + MakerAddresses::WebSite()}));
  EXPECT_TRUE(alerts.Lines.isEmpty());

  help->show();
  EXPECT_TRUE(SaveScreenshot(help.get(), QStringLiteral("WinHelp")));
}

TEST_F(HelpWindowsTest, MissingManualsFolderWarnsAndOpensNothing) {
  // MakeManuals was not called, so the resource directory holds nothing yet.
  OpenManualsFolder();
  EXPECT_TRUE(workspace.Calls.isEmpty());
  ASSERT_EQ(alerts.shown.size(), 1);
  EXPECT_EQ(alerts.shown[0].style, Alerts::Style::Warning);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Manual"));
  EXPECT_EQ(alerts.shown[0].informativeText, qtTrId("sManualsNotFound"));
  EXPECT_NE(alerts.shown[0].informativeText, QStringLiteral("sManualsNotFound"));
  EXPECT_EQ(alerts.shown[0].buttons, QStringList{QStringLiteral("OK")});

  // A file of that name is no folder.
  QFile file(QDir(resources.path()).filePath(QStringLiteral("Manuals")));
  // Creates an empty file where the folder would be, so a test for mere existence would be
  // satisfied.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  OpenManualsFolder();
  // The first warning is still in the list, so a second one makes two.
  EXPECT_EQ(alerts.shown.size(), 2);
}

TEST_F(HelpWindowsTest, AManualsFolderNothingWouldShowGetsTheAlertOfAFailedOpen) {
  const QString manuals = MakeManuals();
  // The workspace still records the call but reports that nothing could show the folder.
  workspace.Answer = false;
  OpenManualsFolder();
  EXPECT_TRUE(alerts.Lines.isEmpty()) << "the answer comes later";
  // Delivers the failed answer; only then may the alert appear.
  DrainEvents();
  EXPECT_EQ(workspace.Calls,
            QStringList{QStringLiteral("reveal ") + QFileInfo(manuals).canonicalFilePath()});
  EXPECT_EQ(
      alerts.Lines,
      QStringList{QStringLiteral("Error | Can't start this. Please make sure it exists. | OK")});
  ASSERT_EQ(alerts.shown.size(), 1);
  EXPECT_EQ(alerts.shown[0].style, Alerts::Style::Critical);
}

TEST_F(HelpWindowsTest, OnlyHttpAndHttpsAddressesAreOpened) {
  // The upper-case scheme counts as https, while an address without a scheme or without a host is
  // refused like a foreign scheme.
  const std::pair<const char*, bool> cases[] = {
      {"https://www.morvesk.example/", true},
      {"http://morvesk.example/contact?x=1", true},
      {"HTTPS://morvesk.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://morvesk.example/", false},
      {"www.morvesk.example", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& [setting, opened] : cases) {
    // Emptied for each address, so the count below is 1 or 0 for this address alone.
    workspace.Calls.clear();
    EXPECT_EQ(workspace.OpenWebAddress(QString::fromLatin1(setting)), opened) << setting;
    EXPECT_EQ(workspace.Calls.size(), opened ? 1 : 0) << setting;
  }
}

TEST_F(HelpWindowsTest, MiscWindowShowsOnlyItsTitle) {
  auto misc = std::make_unique<WinMisc>();
  EXPECT_EQ(misc->windowTitle(), QStringLiteral("Misc"));
  QLabel* title = Child<QLabel>(misc.get(), "LblTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Misc"));
  misc->show();
  EXPECT_TRUE(SaveScreenshot(misc.get(), QStringLiteral("WinMisc")));
}

TEST_F(HelpWindowsTest, ShowCenteredPutsTheWindowOverTheMainWindowsCentre) {
  // Frames of 800 x 600 at (100, 200) and 400 x 300, decorations included.
  QWidget main;
  main.show();
  // What the decorations add to a window, known only once it is shown. Taking it off the sizes
  // below makes the frames, not the contents, 800 x 600 and 400 x 300.
  const QSize margins = main.frameGeometry().size() - main.size();
  main.resize(QSize(800, 600) - margins);
  main.move(100, 200);
  // The expected positions below hold only if the platform placed the main window exactly here.
  ASSERT_EQ(main.frameGeometry(), QRect(100, 200, 800, 600));
  QWidget window;
  window.resize(QSize(400, 300) - margins);
  window.move(5, 5);
  ShowCentered(&window, &main);
  EXPECT_TRUE(window.isVisible());
  // 100 + (800 - 400) / 2 = 300 and 200 + (600 - 300) / 2 = 350.
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(300, 350));

  // Without a visible main window it shows where it is.
  QWidget other;
  other.resize(400, 300);
  other.move(7, 9);
  main.hide();
  ShowCentered(&other, &main);
  EXPECT_TRUE(other.isVisible());
  EXPECT_EQ(other.frameGeometry().topLeft(), QPoint(7, 9));
  QWidget third;
  third.move(11, 13);
  ShowCentered(&third, nullptr);
  EXPECT_EQ(third.frameGeometry().topLeft(), QPoint(11, 13));
}

// The window manager's frames, which the offscreen platform does not draw: a main window of
// 800 x 600 inside a frame of 802 x 631 (a 30-pixel title bar, 1-pixel borders) at (100, 170),
// and a window of 400 x 300.
TEST(CentredOrigin, AWindowNeverShownIsReckonedWithTheMainWindowsFrame) {
  const QSize mainSize(800, 600);
  const QSize size(400, 300);
  // A frame equal to the size means that the window has no known decorations yet. The main
  // window's then stand in: 802 - 800 = 2 and 631 - 600 = 31 make 400 x 300 into 402 x 331, so the
  // origin is 100 + (802 - 402) / 2 = 300 and 170 + (631 - 331) / 2 = 320.
  const struct {
    const char* name;
    QRect mainFrame;
    QSize frame;
    QPoint origin;
  } cases[] = {
      // Reckoned without a frame it would go to y 336, and its title bar would take it lower.
      {"never shown", {100, 170, 802, 631}, size, {300, 320}},
      {"shown before", {100, 170, 802, 631}, {402, 331}, {300, 320}},
      {"no window manager", {100, 200, 800, 600}, size, {300, 350}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CentredOrigin(c.mainFrame, mainSize, c.frame, size), c.origin) << c.name;
}

}  // namespace
