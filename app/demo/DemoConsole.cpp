/*
 * Waits until the simulated surface is ready, then turns lines of standard input into key, encoder
 * and fader events on it. A repeating timer drives CheckReady, which stops it, prints the
 * endpoints and starts watching standard input. ReadInput cuts the bytes into lines and queues
 * them in pending_; RunPending hands them one at a time to Execute until the queue is empty or a
 * wait starts pause_, whose timeout calls RunPending again. Key, Turn and Fader look up the typed
 * name or strip in DemoControls and send the address found to the surface.
 */
#include "DemoConsole.h"

#include "AppDelegate.h"
#include "DemoControls.h"
#include "DemoSurface.h"
#include "EngineEvents.h"
#include "IsPontrelActive.h"
#include "MQTT.h"
#include "NotificationCenter.h"
#include "NumberText.h"
#include "OSC.h"
#include "Presets.h"
#include "PrintLine.h"
#include "Shared.h"
#include "Talvex.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace {

// The text goes in as an argument and not as the format, so a percent sign in it is printed as it
// stands.
void Say(const QString& text) { PrintLine("demo: %s", qUtf8Printable(text)); }

// The range the endpoints take a port from; a preset file may hold any number.
bool IsPort(int port) { return port >= 0 && port <= 65535; }

// host:port, an IPv6 address in brackets so that its port stands apart.
QString Target(const QString& host, int port) {
  // "::1" with port 9000 gives "[::1]:9000", while "localhost" gives "localhost:9000".
  return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

// Gives a clause without a full stop, because the callers set it inside a longer sentence.
QString OutOfRange(const char* what, int port) {
  return QStringLiteral("the %1 port %2 is out of range 0 to 65535")
      .arg(QLatin1String(what))
      .arg(port);
}

std::optional<int> Whole(const QString& text) {
  const auto value = NumberText::ToInt32(text);
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

DemoConsole::DemoConsole(DemoSurface& surface) : surface_(surface) {
  readyCheck_.setInterval(kReadyCheckMs);
  connect(&readyCheck_, &QTimer::timeout, this, &DemoConsole::CheckReady);
  readyCheck_.start();
  // Qt stops a single-shot timer before it emits timeout, so RunPending finds the pause over and
  // goes on. A repeating timer would still count as active there and hold the queue back.
  pause_.setSingleShot(true);
  connect(&pause_, &QTimer::timeout, this, &DemoConsole::RunPending);

  auto& center = NotificationCenter::Default();
  // Both observers are registered at once, not when the surface is ready, so their lines can come
  // before the first prompt. They read the current state from OSC and MQTT and ignore the
  // notification's content.
  center.AddObserver(
      EngineEvents::EventKeyOSCConnectionStateChanged, this, [](const Notification&) {
        Say(OSC::IsRunning ? QStringLiteral("OSC is running") : QStringLiteral("OSC has stopped"));
      });
  center.AddObserver(
      EngineEvents::EventKeyMQTTConnectionStateChanged, this, [](const Notification&) {
        Say(MQTT::IsConnected
                ? QStringLiteral("MQTT is connected to ") + Target(MQTT::IP, MQTT::Port)
                : QStringLiteral("MQTT is not connected"));
      });
}

// The observers were added under this object's address, which is also the key that removes them.
DemoConsole::~DemoConsole() { NotificationCenter::Default().RemoveObserversOf(this); }

void DemoConsole::CheckReady() {
  const Talvex* device = Shared::CurrentDevice;
  // The null test has to come first, as the tests after it use the device. Any failed test leaves
  // the timer running, and the next tick tries again.
  if (device == nullptr || device->connectionState() != ConnectionState::connected ||
      !device->IsInPontrelMode() || !IsPontrelActive() || !Presets::CurrentPreset()) {
    return;
  }
  // Stopped before anything is printed, so the steps below run once.
  readyCheck_.stop();
  surface_.ReportUnits();
  // Preset IDs count from 0, the text from 1: ID 0 is shown as preset 1.
  Say(QStringLiteral("the simulated Orvane is connected in Pontrel mode, preset %1 is current")
          .arg(Presets::CurrentPreset()->ID + 1));
  PrintEndpoints();
  Say(QStringLiteral("type help for the commands"));

  // Standard input may be closed altogether; then there is nothing to read.
  if (::fcntl(STDIN_FILENO, F_GETFD) < 0) return;
  // Created only now, so lines piped in earlier stay unread until there is a connected surface to
  // act on them.
  input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(input_.get(), &QSocketNotifier::activated, this, &DemoConsole::ReadInput);
}

// Needs a current preset, since the pointer is used without a test; CheckReady calls this only
// after making sure of one.
void DemoConsole::PrintEndpoints() const {
  const auto preset = Presets::CurrentPreset();
  if (preset->OSCEnabled) {
    const auto& listener = OSC::Instance().OSCListener;
    // 0 stands for no listener as well as for one that is not bound.
    const std::uint16_t bound = listener ? listener->BoundPort() : 0;
    const QString peer = Target(preset->OSCSendIP, preset->OSCSendPort);
    // Tested before the bound port: a number out of range would also leave nothing bound, and the
    // next branch would then blame another program.
    if (!IsPort(preset->OSCReceivePort)) {
      // The endpoint runs only when it can listen as well.
      Say(QStringLiteral("OSC is off: %1, so nothing is sent either; choose a port with "
                         "--osc-receive-port")
              .arg(OutOfRange("receive", preset->OSCReceivePort)));
    } else if (bound == 0) {
      Say(QStringLiteral("OSC is off: it cannot listen on port %1 (another program may hold it), "
                         "so nothing goes to %2 either; choose a free port with "
                         "--osc-receive-port")
              .arg(preset->OSCReceivePort)
              .arg(peer));
    } else if (!OSC::IsRunning) {
      // Here the listener holds its port, yet OSC is not running, so the sending side is what
      // failed.
      Say(QStringLiteral("OSC is off: it could not start sending to %1").arg(peer));
    } else if (!IsPort(preset->OSCSendPort)) {
      Say(QStringLiteral("OSC comes in on port %1 but sends nothing: %2; choose a port with "
                         "--osc-send-port")
              .arg(bound)
              .arg(OutOfRange("send", preset->OSCSendPort)));
    } else {
      Say(QStringLiteral("OSC goes to %1 and comes in on port %2").arg(peer).arg(bound));
    }
  }
  if (preset->MQTTEnabled) {
    // Tells only where MQTT is meant to go; whether it got there is told by the observer set up in
    // the constructor.
    if (IsPort(preset->MQTTPort)) {
      Say(QStringLiteral("MQTT goes to the broker at ") + Target(preset->MQTTIP, preset->MQTTPort));
    } else {
      Say(QStringLiteral("MQTT is off: %1; choose a port with --mqtt-port")
              .arg(OutOfRange("broker", preset->MQTTPort)));
    }
  }
}

void DemoConsole::ReadInput() {
  // The notifier says a read will not block: it returns what is there, or 0 at the end.
  char chunk[4096];
  // A chunk may hold several lines, or end in the middle of one or even of a UTF-8 character.
  const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
  if (n <= 0) {
    // A descriptor at its end stays readable, so an enabled notifier would fire again and again.
    input_->setEnabled(false);
    inputEnded_ = true;
    // A last line without a newline still counts as a command.
    if (!partialLine_.isEmpty()) pending_.push_back(QString::fromUtf8(partialLine_));
    partialLine_.clear();
    RunPending();
    return;
  }
  // Kept as bytes and decoded only as a whole line, so a character split between two reads comes
  // out intact. After "press play\nta" the first line is queued and "ta" waits for the rest.
  partialLine_.append(chunk, n);
  for (qsizetype nl = partialLine_.indexOf('\n'); nl >= 0; nl = partialLine_.indexOf('\n')) {
    pending_.push_back(QString::fromUtf8(partialLine_.left(nl)));
    partialLine_.remove(0, nl + 1);
  }
  RunPending();
}

// Called when input arrives and when a pause ends. Lines read during a pause just stay queued, in
// order.
void DemoConsole::RunPending() {
  while (!pending_.empty() && !pause_.isActive()) {
    // A copy, because pop_front destroys the string in the queue before Execute uses it.
    const QString line = pending_.front();
    pending_.pop_front();
    Execute(line);
  }
  // The end is told only after the last line has run and its pause is over: a script ending in
  // "wait 500" gets the message half a second later. Clearing the flag keeps it from being told
  // twice.
  if (inputEnded_ && pending_.empty() && !pause_.isActive()) {
    inputEnded_ = false;
    Say(QStringLiteral("standard input has ended; the demo runs on until Ctrl+C or Close"));
  }
}

void DemoConsole::Execute(const QString& line) {
  // Runs of blanks count as one, so "  turn  3   5 " gives three words. Commands must be in lower
  // case; key names may be in either.
  const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty() || words.front().startsWith(u'#')) return;
  const QString& command = words.front();
  if (command == u"help") {
    for (const QString& text : HelpText())
      PrintLine("%s", qUtf8Printable(text));
  } else if (command == u"press" || command == u"release" || command == u"tap") {
    // The flags are worked out by exclusion: press sends only the down event, release only the up
    // event, and tap, being neither word, sends both.
    Key(words, command != u"release", command != u"press");
  } else if (command == u"turn") {
    Turn(words);
  } else if (command == u"fader") {
    Fader(words);
  } else if (command == u"wait") {
    const auto ms = words.size() == 2 ? Whole(words[1]) : std::nullopt;
    // A refused wait starts no pause, so the next line runs straight away.
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) {
      return Say(QStringLiteral("wait takes milliseconds from 0 to %1").arg(kMaxWaitMs));
    }
    // Only starts the timer and returns, so the application keeps working meanwhile. Even "wait 0"
    // ends the loop in RunPending until the event loop has turned.
    pause_.start(*ms);
  } else if (command == u"quit") {
    // As the tray menu's Close: quit() would ask the main window, which only hides.
    if (AppDelegate* delegate = AppDelegate::Instance()) return delegate->MenuItemClose_Click();
    QCoreApplication::exit(0);
  } else {
    Say(QStringLiteral("unknown command \"%1\"; type help").arg(command));
  }
}

void DemoConsole::Key(const QStringList& words, bool press, bool release) {
  std::optional<int> strip;
  if (words.size() == 3) strip = Whole(words[2]);
  const auto key = words.size() >= 2 && words.size() <= 3
                       ? DemoControls::Key(words[1].toLower(), strip)
                       : std::nullopt;
  if (!key) {
    // Picks the more helpful message: "press mute" is answered with "mute takes a strip from 1 to
    // 64: press mute 3", while "press play 3" counts as no such key.
    const bool stripKey = words.size() >= 2 && DemoControls::IsStripKey(words[1].toLower());
    return Say(stripKey ? QStringLiteral("%1 takes a strip from 1 to %2: %3 %1 3")
                              .arg(words[1])
                              .arg(DemoControls::kStrips)
                              .arg(words[0])
                        : QStringLiteral("no such key; type help for the keys"));
  }
  // Down goes before up, which makes a tap a complete keystroke.
  if (press) surface_.Key(key->cable, key->number, true);
  if (release) surface_.Key(key->cable, key->number, false);
}

void DemoConsole::Turn(const QStringList& words) {
  // The word volume becomes strip 0, which DemoControls::Encoder maps to the transport's volume
  // encoder.
  const auto strip =
      words.size() == 3 ? (words[1].toLower() == u"volume" ? 0 : Whole(words[1])) : std::nullopt;
  const auto encoder = strip ? DemoControls::Encoder(*strip) : std::nullopt;
  const auto steps = words.size() == 3 ? Whole(words[2]) : std::nullopt;
  if (!encoder || !steps || *steps == 0 || std::abs(*steps) > DemoSurface::kMaxSteps) {
    return Say(QStringLiteral("turn STRIP STEPS: a strip from 1 to %1 (or volume), steps from "
                              "-%2 to %2 and not 0")
                   .arg(DemoControls::kStrips)
                   .arg(DemoSurface::kMaxSteps));
  }
  surface_.Turn(encoder->cable, encoder->number, *steps);
}

void DemoConsole::Fader(const QStringList& words) {
  const auto strip = words.size() == 3 ? Whole(words[1]) : std::nullopt;
  const auto fader = strip ? DemoControls::Fader(*strip) : std::nullopt;
  const auto percent = words.size() == 3 ? NumberText::ToDouble(words[2]) : std::nullopt;
  // Written as a negated range so that a NaN, which fails every comparison, is refused too.
  if (!fader || !percent || !(*percent >= 0 && *percent <= 100)) {
    return Say(QStringLiteral("fader STRIP PERCENT: a strip from 1 to %1, 0 to 100 percent")
                   .arg(DemoControls::kStrips));
  }
  // The position at or just above the share: a value is cut toward zero to its resolution, so
  // the nearest 12-bit position could make 75 % arrive as 74.
  surface_.MoveFader(fader->cable, fader->number,
                     static_cast<int>(std::ceil(*percent / 100 * DemoSurface::kMaxFaderPosition)));
}

// Key names and limits come from DemoControls and DemoSurface, so the text follows their tables
// when a key is added.
QStringList DemoConsole::HelpText() {
  return {
      QStringLiteral("Commands, one a line (strips are numbered 1 to %1):")
          .arg(DemoControls::kStrips),
      QStringLiteral("  press KEY, release KEY, tap KEY   a key down, up, or down and up"),
      QStringLiteral("      transport keys: ") + DemoControls::TransportKeyNames().join(u' '),
      QStringLiteral("      keys of a strip: ") + DemoControls::StripKeyNames().join(u' ') +
          QStringLiteral(" (with the strip: press mute 3; click is the encoder's push, touch "
                         "the fader's touch sensor)"),
      QStringLiteral("  turn STRIP STEPS   turns a strip's encoder (or volume) by -%1 to %1 steps")
          .arg(DemoSurface::kMaxSteps),
      QStringLiteral("  fader STRIP PERCENT   moves a strip's fader (0 to 100)"),
      QStringLiteral("  wait MS   waits before the next line, in a script"),
      QStringLiteral("  help   this text;  quit   ends the demo"),
      QStringLiteral("Lines starting \"surface:\" tell what the application set on the surface."),
  };
}
