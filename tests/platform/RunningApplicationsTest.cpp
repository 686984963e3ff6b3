// The running programs from /proc: display names, the user filter, and this test's own process.

#include "RunningApplications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

namespace {

// The bytes of a literal, its embedded NULs included, without the terminating one.
template <std::size_t N>
QByteArray Raw(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

TEST(RunningApplications, DisplayNameIsTheBaseNameOfTheCommand) {
  struct Case {
    QByteArray cmdline;
    QByteArray comm;
    std::optional<QString> name;
  };
  const Case cases[] = {
      {Raw("/usr/bin/reaper\0--new\0"), "reaper\n", QStringLiteral("reaper")},
      {Raw("bitwig-studio\0"), "bitwig-studio\n", QStringLiteral("bitwig-studio")},
      // A workstation under Wine: its command is a Windows path.
      {Raw("C:\\Program Files\\Steinberg\\Cubase 13\\Cubase13.exe\0"), "Cubase13.exe\n",
       QStringLiteral("Cubase13.exe")},
      // A process that cleared its command: the kernel's name stands in.
      {Raw("\0\0"), "worker\n", QStringLiteral("worker")},
      {Raw("/opt/app/\0"), "app\n", QStringLiteral("app")},
      // Kernel threads have no command line.
      {QByteArray(), "kworker/0:1\n", std::nullopt},
      {Raw("\0"), "\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunningApplications::DisplayName(c.cmdline, c.comm), c.name)
        << c.cmdline.toHex().constData();
  }
}

TEST(RunningApplications, ListsOnlyTheGivenUsersProcessesInPidOrder) {
  QTemporaryDir proc;
  ASSERT_TRUE(proc.isValid());
  const QDir root(proc.path());
  auto process = [&](const QString& pid, const QByteArray& cmdline) {
    ASSERT_TRUE(root.mkpath(pid));
    QFile file(root.filePath(pid + QStringLiteral("/cmdline")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cmdline);
  };
  process(QStringLiteral("120"), Raw("/usr/bin/ardour8\0"));
  process(QStringLiteral("7"), Raw("/usr/bin/Live\0"));
  process(QStringLiteral("self"), Raw("/usr/bin/other\0"));
  ASSERT_TRUE(root.mkpath(QStringLiteral("sys")));

  const uint uid = QFileInfo(proc.path()).ownerId();
  const auto apps = RunningApplications::List(proc.path(), uid);
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].pid, 7);
  EXPECT_EQ(apps[0].localizedName, QStringLiteral("Live"));
  EXPECT_EQ(apps[1].pid, 120);
  EXPECT_EQ(apps[1].localizedName, QStringLiteral("ardour8"));

  EXPECT_TRUE(RunningApplications::List(proc.path(), uid + 1).empty());
}

TEST(RunningApplications, FindsThisTestProcessInProc) {
  const auto apps = RunningApplications::List();
  const auto self = std::find_if(apps.begin(), apps.end(), [](const RunningApplication& app) {
    return app.pid == QCoreApplication::applicationPid();
  });
  ASSERT_NE(self, apps.end());
  EXPECT_EQ(self->localizedName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

}  // namespace
