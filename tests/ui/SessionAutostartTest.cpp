// The options window's "start with the computer" box and the session autostart entry behind it,
// in a user's own XDG config folder: shown on opening, written and removed by Save, left alone
// by closing, and valid as a desktop entry for any program path.

#include "ChildProcess.h"
#include "DialogWindow.h"
#include "QStringPrinter.h"
#include "SessionAutostart.h"
#include "ShellEnvironment.h"
#include "WinOptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class SessionAutostartTest : public ::testing::Test {
 protected:
  void TearDown() override { SettleWindows(); }

  // The box as a newly opened options window shows it.
  bool BoxOnOpening() {
    auto* window = new WinOptions;
    const bool on = Outlet<QCheckBox>(window, "ChkStartWithWindows")->isChecked();
    window->close();
    SettleWindows();
    return on;
  }
  // Opens the options window, sets the box as a user clicks it, then saves or just closes.
  void SetBox(bool on, bool save) {
    auto* window = new WinOptions;
    window->show();
    auto* box = Outlet<QCheckBox>(window, "ChkStartWithWindows");
    if (box->isChecked() != on) box->click();
    if (save) {
      Outlet<QPushButton>(window, "BtnSave")->click();
    } else {
      window->close();
    }
    SettleWindows();
  }
  static QString EntryText() {
    QFile file(SessionAutostart::EntryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  static int Validate(const QString& path) {
    return ChildProcess::Run(u"desktop-file-validate"_s, {path});
  }

  ShellEnvironment env;
};

TEST_F(SessionAutostartTest, TheBoxWritesShowsAndRemovesTheEntry) {
  EXPECT_EQ(SessionAutostart::EntryPath(),
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + u"/autostart/pontrel.desktop"_s);
  EXPECT_FALSE(BoxOnOpening());

  SetBox(true, true);
  ASSERT_TRUE(SessionAutostart::Exists());
  EXPECT_TRUE(EntryText().contains(
      u"\nExec="_s + SessionAutostart::ExecValue(QCoreApplication::applicationFilePath()) + u'\n'));
  EXPECT_EQ(Validate(SessionAutostart::EntryPath()), 0);
  EXPECT_TRUE(BoxOnOpening());

  // There is no Cancel: closing without Save leaves the entry as it is.
  SetBox(false, false);
  EXPECT_TRUE(SessionAutostart::Exists());

  SetBox(false, true);
  EXPECT_FALSE(QFileInfo::exists(SessionAutostart::EntryPath()));
  EXPECT_FALSE(BoxOnOpening());
}

TEST_F(SessionAutostartTest, AnyProgramPathMakesAValidEntry) {
  struct Case {
    QString program;
    QString exec;
  };
  const Case cases[] = {
      {u"/usr/bin/pontrel"_s, uR"("/usr/bin/pontrel")"_s},
      {u"/home/a user/my apps/pontrel"_s, uR"("/home/a user/my apps/pontrel")"_s},
      // Quoted characters take a backslash, which the value's escaping doubles.
      {uR"(/opt/"x"/$HOME/`y`/pontrel)"_s, uR"("/opt/\\"x\\"/\\$HOME/\\`y\\`/pontrel")"_s},
      {uR"(/opt/back\slash/pontrel)"_s, uR"("/opt/back\\\\slash/pontrel")"_s},
      {u"/opt/100%/pontrel"_s, uR"("/opt/100%%/pontrel")"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionAutostart::ExecValue(c.program), c.exec) << c.program.toStdString();
    ASSERT_TRUE(SessionAutostart::Enable(c.program)) << c.program.toStdString();
    EXPECT_TRUE(EntryText().contains(u"\nExec="_s + c.exec + u'\n')) << c.program.toStdString();
    EXPECT_EQ(Validate(SessionAutostart::EntryPath()), 0) << c.program.toStdString();
  }
  // A line break would end the Exec line and start a key of its own.
  EXPECT_FALSE(SessionAutostart::Enable(u"/opt/a\nHidden=true/pontrel"_s));
  EXPECT_TRUE(EntryText().contains(u"\nExec="_s + cases[4].exec + u'\n'));
  EXPECT_TRUE(SessionAutostart::Disable());
  EXPECT_TRUE(SessionAutostart::Disable());
  EXPECT_FALSE(SessionAutostart::Exists());
}

TEST_F(SessionAutostartTest, AFolderThatCannotBeMadeIsReported) {
  // A file stands where the autostart folder would go.
  const QString blocker = QFileInfo(SessionAutostart::EntryPath()).absolutePath();
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(SessionAutostart::Enable(u"/usr/bin/pontrel"_s));
  EXPECT_FALSE(SessionAutostart::Exists());
  SetBox(true, true);
  EXPECT_FALSE(BoxOnOpening());
  QFile::remove(blocker);
}

}  // namespace
