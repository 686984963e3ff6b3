#pragma once
// The demo's standard input: once the application has connected the simulated surface in
// Pontrel mode with a current preset, it says so and reads lines that press and release keys,
// turn encoders and move faders (see HelpText). Input that ends (a closed standard input, the
// end of a script) leaves the demo running; "quit" ends it. It also tells when OSC starts or
// stops and MQTT connects or disconnects. Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>

class DemoSurface;
class QSocketNotifier;

class DemoConsole : public QObject {
 public:
  explicit DemoConsole(DemoSurface& surface);
  ~DemoConsole() override;

  // Runs one command line; a mistake prints a line and changes nothing.
  void Execute(const QString& line);
  static QStringList HelpText();

  static constexpr int kReadyCheckMs = 100;
  static constexpr int kMaxWaitMs = 60000;

 private:
  void CheckReady();
  void ReadInput();
  void RunPending();
  void PrintEndpoints() const;
  void Key(const QStringList& words, bool press, bool release);
  void Turn(const QStringList& words);
  void Fader(const QStringList& words);

  DemoSurface& surface_;
  QTimer readyCheck_;
  QTimer pause_;
  std::unique_ptr<QSocketNotifier> input_;
  QByteArray partialLine_;
  std::deque<QString> pending_;
  bool inputEnded_ = false;
};
