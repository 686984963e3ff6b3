#pragma once
// The program's command line. --help and --version print and end the program before any window
// opens, any lock is taken or any display is needed; a command-line mistake ends it with the
// parser's message, also without a display; without a graphical session it ends with one line
// saying so. Qt's own options (-platform, -style, ...) are left to QApplication.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

class ProgramArguments {
 public:
  // description: the text --help shows under the usage line; makeTarget: the Makefile's target
  // that runs the program, which a run under make is told to use.
  ProgramArguments(const QString& description, const QString& makeTarget);

  // For options of the program's own, added before EndBeforeStart.
  QCommandLineParser& Parser() { return parser_; }

  // Before QApplication: the exit status when the program ends here (help, version, a mistake
  // without a graphical session, no graphical session), otherwise nothing. Option values can be
  // read afterwards.
  std::optional<int> EndBeforeStart(int argc, char** argv);
  // After QApplication, with its arguments (Qt's own taken out): 1 after printing the mistake
  // when an option is unknown or an argument stands where none is taken, otherwise nothing.
  std::optional<int> EndOnMistake(const QStringList& applicationArguments);

 private:
  QCommandLineParser parser_;
  QCommandLineOption help_;
  QString program_;
  QString called_;
  QString makeTarget_;
};
