// The help and miscellaneous windows, the manuals folder, the web addresses and the centring.

#include "AppResources.h"
#include "MakerAddresses.h"
#include "OpenManualsFolder.h"
#include "RecordingShellUi.h"
#include "Screenshot.h"
#include "ShowCentered.h"
#include "WinHelp.h"
#include "WinMisc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

class HelpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources.isValid());
    AppResources::SetSearchPathsForTesting({resources.path()});
  }
  void TearDown() override { AppResources::SetSearchPathsForTesting({}); }

  QString MakeManuals() {
    const QString folder = QDir(resources.path()).filePath(QStringLiteral("Manuals"));
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }

  template <typename T>
  T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  QTemporaryDir resources;
  RecordingShellUi shell;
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
    EXPECT_NE(label->text(), QString::fromLatin1(id));
  }
  auto* manual = Child<QPushButton>(help.get(), "BtnManual");
  auto* contact = Child<QPushButton>(help.get(), "BtnContactUs");
  auto* site = Child<QPushButton>(help.get(), "BtnMorveskDe");
  ASSERT_TRUE(manual && contact && site);
  EXPECT_EQ(manual->text(), QStringLiteral("Manual"));
  EXPECT_EQ(contact->text(), qtTrId("sHelpDlgContactUs"));
  EXPECT_FALSE(site->text().isEmpty());

  manual->click();
  contact->click();
  site->click();
  EXPECT_EQ(shell.folders, QStringList{QFileInfo(manuals).canonicalFilePath()});
  EXPECT_EQ(shell.addresses,
            (QList<QUrl>{QUrl(MakerAddresses::ContactPage()), QUrl(MakerAddresses::WebSite())}));
  EXPECT_TRUE(shell.warnings.isEmpty());

  help->show();
  EXPECT_TRUE(SaveScreenshot(help.get(), QStringLiteral("WinHelp")));
}

TEST_F(HelpWindowsTest, MissingManualsFolderWarnsAndOpensNothing) {
  OpenManualsFolder();
  EXPECT_TRUE(shell.folders.isEmpty());
  ASSERT_EQ(shell.warnings.size(), 1);
  EXPECT_EQ(shell.warnings[0].message, QStringLiteral("Manual"));
  EXPECT_EQ(shell.warnings[0].informativeText, qtTrId("sManualsNotFound"));
  EXPECT_NE(shell.warnings[0].informativeText, QStringLiteral("sManualsNotFound"));

  // A file of that name is no folder.
  QFile file(QDir(resources.path()).filePath(QStringLiteral("Manuals")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  OpenManualsFolder();
  EXPECT_EQ(shell.warnings.size(), 2);
}

TEST_F(HelpWindowsTest, OnlyHttpAndHttpsAddressesAreOpened) {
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
    shell.addresses.clear();
    shell.OpenWebAddress(QString::fromLatin1(setting));
    EXPECT_EQ(shell.addresses.size(), opened ? 1 : 0) << setting;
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
  const QSize margins = main.frameGeometry().size() - main.size();
  main.resize(QSize(800, 600) - margins);
  main.move(100, 200);
  ASSERT_EQ(main.frameGeometry(), QRect(100, 200, 800, 600));
  QWidget window;
  window.resize(QSize(400, 300) - margins);
  window.move(5, 5);
  ShowCentered(&window, &main);
  EXPECT_TRUE(window.isVisible());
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

}  // namespace
