// The pontrel program's command line, run as a user runs it: --help and --version print and end
// without a display or the single-instance lock, a mistake ends with a message, and without a
// graphical session the program says so in one line and ends with status 1.

#include "QStringPrinter.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

using namespace Qt::StringLiterals;

struct Finished {
  int status = -1;
  QString out;
  QString err;
};

// Runs pontrel to its end (bounded) with no display in its environment, plus `extra`. Outside
// make, although the tests themselves may run under `make test`.
Finished Pontrel(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "MAKELEVEL"})
    environment.remove(QString::fromLatin1(name));
  for (const QString& name : extra.keys())
    environment.insert(name, extra.value(name));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(PONTREL_BINARY), arguments);
  Finished run;
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(5000);
    return run;
  }
  if (process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

QProcessEnvironment With(const QString& name, const QString& value) {
  QProcessEnvironment environment;
  environment.insert(name, value);
  return environment;
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWithoutDisplayOrLock) {
  // Another instance holds the lock in the same runtime folder.
  const SingleInstance other(u"pontrel.lock"_s);
  ASSERT_TRUE(other.IsFirst());

  for (const QString& option : {u"--help"_s, u"-h"_s}) {
    const Finished help = Pontrel({option});
    EXPECT_EQ(help.status, 0) << option.toStdString();
    EXPECT_TRUE(help.out.startsWith(u"Usage: "_s)) << help.out.toStdString();
    for (const QString& text : {u"--help"_s, u"--version"_s, u"xvfb-run -a"_s})
      EXPECT_TRUE(help.out.contains(text)) << text.toStdString();
    EXPECT_EQ(help.err, QString());
  }
  for (const QString& option : {u"--version"_s, u"-v"_s}) {
    const Finished version = Pontrel({option});
    EXPECT_EQ(version.status, 0) << option.toStdString();
    EXPECT_EQ(version.out, u"pontrel "_s + QStringLiteral(PONTREL_VERSION) + u'\n');
  }
}

// The line names a command that starts the program: the one called, or make's target under make.
TEST(CommandLineTest, WithoutAGraphicalSessionOneLineAndStatus1) {
  const struct {
    QProcessEnvironment environment;
    QString command;
  } cases[] = {
      {{}, QStringLiteral(PONTREL_BINARY)},
      {With(u"MAKELEVEL"_s, u"1"_s), u"make run"_s},
  };
  for (const auto& c : cases) {
    const Finished run = Pontrel({}, c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(u"pontrel: needs a graphical session"_s))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(u"xvfb-run -a "_s + c.command + u'\n')) << run.err.toStdString();
  }
}

// With a display or without one: the mistake is what the user needs to hear first.
TEST(CommandLineTest, AMistakeEndsWithItsMessageBeforeTheLock) {
  const SingleInstance other(u"pontrel.lock"_s);
  const struct {
    QStringList arguments;
    QString message;
  } cases[] = {
      {{u"--bogus"_s}, u"Unknown option 'bogus'."_s},
      // Qt's own options are Qt's; what is left must still be right.
      {{u"-style"_s, u"fusion"_s, u"stray"_s}, u"Unexpected argument: stray"_s},
  };
  for (const QProcessEnvironment& environment :
       {With(u"QT_QPA_PLATFORM"_s, u"offscreen"_s), QProcessEnvironment()}) {
    for (const auto& c : cases) {
      const Finished run = Pontrel(c.arguments, environment);
      const std::string trace = c.arguments.join(u' ').toStdString() +
                                (environment.isEmpty() ? " without a display" : " offscreen");
      EXPECT_EQ(run.status, 1) << trace;
      EXPECT_EQ(run.err, u"pontrel: "_s + c.message + u"\nTry '"_s +
                             QStringLiteral(PONTREL_BINARY) + u" --help'.\n"_s)
          << trace << ": " << run.err.toStdString();
      EXPECT_FALSE(run.out.contains(u"another instance"_s)) << run.out.toStdString();
    }
  }
}

}  // namespace
