#include "ProgramArguments.h"

#include "GraphicalSession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

ProgramArguments::ProgramArguments(const QString& description, const QString& makeTarget)
    : help_({QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Displays this help and ends.")),
      makeTarget_(makeTarget) {
  parser_.setApplicationDescription(description);
  // -platform and -reverse are Qt's options, not runs of one-letter ones (-r -e -v ...).
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.addOption(help_);
  parser_.addVersionOption();
}

std::optional<int> ProgramArguments::EndBeforeStart(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  // Messages name the program, pontrel or pontrel-demo, and the command as it was called, which
  // need not be on the PATH.
  if (!arguments.isEmpty()) program_ = QFileInfo(arguments.front()).fileName();
  if (program_.isEmpty()) program_ = QCoreApplication::applicationName();
  called_ = arguments.isEmpty() || arguments.front().isEmpty() ? program_ : arguments.front();
  // Qt's own options are unknown here; EndOnMistake judges the rest once Qt has taken them.
  parser_.parse(arguments);
  if (parser_.isSet(help_)) {
    // The usage line names the program as it was called.
    const QCoreApplication core(argc, argv);
    std::fputs(qUtf8Printable(parser_.helpText()), stdout);
    return 0;
  }
  if (parser_.isSet(QStringLiteral("version"))) {
    std::printf("%s %s\n", qUtf8Printable(program_),
                qUtf8Printable(QCoreApplication::applicationVersion()));
    return 0;
  }
  if (!GraphicalSession::IsAvailable(arguments)) {
    // Which options are Qt's only Qt knows; on the screen-less platform it takes them out
    // without a display, so that a mistake is told as one.
    if (arguments.size() > 1) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // Qt's notes about a session it does not run in (no runtime folder) would only confuse.
      const QtMessageHandler previous =
          qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
      std::optional<int> status;
      {
        int qtArgc = argc;
        const QApplication offscreen(qtArgc, argv);
        status = EndOnMistake(QCoreApplication::arguments());
      }
      qInstallMessageHandler(previous);
      if (status) return status;
    }
    // Under make the program's path is the Makefile's business, and the target builds it first.
    const QString command =
        qEnvironmentVariableIsEmpty("MAKELEVEL") ? called_ : QStringLiteral("make ") + makeTarget_;
    std::fprintf(stderr, "%s\n", qUtf8Printable(GraphicalSession::MissingText(program_, command)));
    return 1;
  }
  return std::nullopt;
}

std::optional<int> ProgramArguments::EndOnMistake(const QStringList& applicationArguments) {
  QString mistake;
  if (!parser_.parse(applicationArguments)) {
    mistake = parser_.errorText();
  } else if (!parser_.positionalArguments().isEmpty()) {
    mistake = QStringLiteral("Unexpected argument: ") + parser_.positionalArguments().join(u' ');
  }
  if (mistake.isEmpty()) return std::nullopt;
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qUtf8Printable(program_),
               qUtf8Printable(mistake), qUtf8Printable(called_));
  return 1;
}
