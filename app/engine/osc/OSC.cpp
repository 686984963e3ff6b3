#include "OSC.h"

#include "EngineEvents.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "NumberText.h"
#include "OSCMessagePayload.h"
#include "PrintLine.h"
#include "SetFlagAndPostChange.h"

#include <charconv>

namespace {

constexpr int kMaxPort = 65535;

bool IsPort(int port) { return port >= 0 && port <= kMaxPort; }

}  // namespace

OSC& OSC::Instance() {
  static OSC instance;
  return instance;
}

OSC::OSC() {
  // The receive thread posts into these until this object is destroyed; made first, they are
  // destroyed after it at exit.
  NotificationCenter::Default();
  lsMonitorElements();
}

OSC::~OSC() = default;

bool OSC::StartListener(int port) {
  if (OSCListener && OSCListener->Port() == port && OSCListener->IsReceiving()) return true;
  if (OSCListener) OSCListener->Stop();
  if (!IsPort(port)) {
    PrintLine("OSC: receive port %d is out of range 0 to 65535; not listening", port);
    return false;
  }
  // Binding a UDP port does not wait for anything, so the result is known here. A receiver
  // that failed stays stored until the next start, which tries its port again.
  OSCListener = std::make_unique<OSCReceiver>(static_cast<std::uint16_t>(port));
  OSCListener->SetMessageHandler(&OSC::OSCMessageReceived);
  QString error;
  if (!OSCListener->Start(&error)) {
    PrintLine("%s", qUtf8Printable(error));
    return false;
  }
  return true;
}

bool OSC::StartSender(int port, const QString& ip) {
  SendIP = ip;
  SendPort = port;
  bool started = true;
  if (!Sender) {
    Sender = std::make_unique<OSCSender>();
    QString error;
    started = Sender->Start(&error);
  }
  // A name is looked up now, not at the first message, which would be dropped however long
  // the user had waited.
  Sender->LookUp(ip);
  return started;
}

void OSC::SetRunning(bool value) {
  SetFlagAndPostChange(IsRunning, value, EngineEvents::EventKeyOSCConnectionStateChanged);
}

void OSC::ClearRunning() { SetRunning(false); }

void OSC::SendAddress(const QString& address) { SendValue(address, {}); }

void OSC::SendValue(const QString& address, const std::vector<OSCArgument>& values) {
  if (!IsRunning || !Sender || !IsPort(SendPort)) return;
  Sender->Send(OSCMessage(address, values), SendIP, static_cast<std::uint16_t>(SendPort));
}

void OSC::Send(OSCValueMessage& message, const QString& address, const OSCArgument* argument) {
  if (!IsRunning || !Sender || !IsPort(SendPort)) return;
  if (const QByteArray* datagram = message.Datagram(address, argument)) {
    Sender->SendDatagram(*datagram, SendIP, static_cast<std::uint16_t>(SendPort));
  }
}

void OSC::OSCMessageReceived(const OSCMessagePtr& message) {
  const auto& arguments = message->Arguments();
  NumberText::Buffer buffer;
  if (arguments.empty()) {
    lsMonitorElements().Record(message->Address(), std::nullopt);
  } else if (const auto ascii = ValueToAscii(arguments.front(), buffer)) {
    lsMonitorElements().RecordAscii(message->Address(), *ascii);
  } else {
    lsMonitorElements().Record(message->Address(), ValueToString(arguments.front()));
  }
  // Looked up once: every received message is announced.
  static const NotificationCenter::Channel received =
      NotificationCenter::Default().ChannelOf(EngineEvents::EventKeyOSCMessageReceived);
  NotificationCenter::Default().Post(received, OSCMessagePayload(message));
}

QString OSC::ValueToString(const OSCArgument& argument) {
  NumberText::Buffer buffer;
  if (const auto ascii = ValueToAscii(argument, buffer)) {
    return QString::fromLatin1(ascii->data(), static_cast<qsizetype>(ascii->size()));
  }
  if (argument.Tag() == 's') {
    if (const auto* s = std::get_if<QString>(&argument.Data())) return *s;
  }
  return {};
}

std::optional<std::string_view> OSC::ValueToAscii(const OSCArgument& argument,
                                                  NumberText::Buffer& buffer) {
  const auto& value = argument.Data();
  switch (argument.Tag()) {
    case 'i':
      if (const auto* i = std::get_if<std::int32_t>(&value)) {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *i).ptr;
        return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
      }
      break;
    case 'f':
      if (const auto* f = std::get_if<float>(&value)) return NumberText::FloatChars(*f, buffer);
      break;
    case 'd':
      if (const auto* d = std::get_if<double>(&value)) return NumberText::DoubleChars(*d, buffer);
      break;
    case 'T':
      return "true";
    case 'F':
      return "false";
    default:
      break;
  }
  return std::nullopt;
}

double OSC::ValueToDouble(const OSCArgument& argument) {
  const auto& value = argument.Data();
  switch (argument.Tag()) {
    case 'i':
      if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
      break;
    case 'f':
      if (const auto* f = std::get_if<float>(&value)) return *f;
      break;
    case 'd':
      if (const auto* d = std::get_if<double>(&value)) return *d;
      break;
    case 'T':
      return 1;
    default:
      break;
  }
  return 0;
}
