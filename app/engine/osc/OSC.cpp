#include "OSC.h"

#include "EngineEvents.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "NumberText.h"
#include "OSCCodec.h"
#include "OSCMessagePayload.h"
#include "PrintLine.h"
#include "SetFlagAndPostChange.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

constexpr int kMaxPort = 65535;
// A refusal's reason beside the errno values: the message cannot be encoded.
constexpr int kUnencodable = -1;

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
  if (port != SendPort || ip != SendIP) {
    refusals_.Clear();
    targetRefusal_ = 0;
  }
  SendIP = ip;
  SendPort = port;
  // Kept as the preset gives it; every send is refused while it is out of range.
  if (!IsPort(port))
    PrintLine("OSC: send port %d is out of range 0 to 65535; nothing is sent", port);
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
  const auto datagram = OSCCodec::EncodeMessage(address, values);
  SendEncoded(datagram ? &*datagram : nullptr, address);
}

void OSC::Send(OSCValueMessage& message, const QString& address, const OSCArgument* argument) {
  if (!IsRunning || !Sender || !IsPort(SendPort)) return;
  SendEncoded(message.Datagram(address, argument), address);
}

void OSC::SendEncoded(const QByteArray* datagram, const QString& address) {
  if (datagram == nullptr) [[unlikely]] {
    TellRefusal(address, kUnencodable, 0);
    return;
  }
  if (Sender->SendDatagram(*datagram, SendIP, static_cast<std::uint16_t>(SendPort))) [[likely]] {
    refusals_.Sent(address);
    targetRefusal_ = 0;
  } else if (Sender->LastError() != 0) {
    TellRefusal(address, Sender->LastError(), datagram->size());
  }
}

void OSC::TellRefusal(const QString& address, int error, qsizetype size) {
  // Dropped for a moment, not refused: the next send may go.
  if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EINTR) return;
  const bool tooLong = error == EMSGSIZE && size > Sender->MaxDatagram();
  if (error != kUnencodable && !tooLong) {
    // The system refuses the target (unreachable, not permitted), whatever the address: told
    // once for all of them, until a send goes out or the target changes.
    if (error == targetRefusal_) return;
    targetRefusal_ = error;
    PrintLine("OSC: cannot send to %s port %d: %s (first refused: \"%s\")",
              RefusalNotices::Shown(SendIP).toUtf8().constData(), SendPort, std::strerror(error),
              RefusalNotices::Shown(address).toUtf8().constData());
    return;
  }
  if (!refusals_.IsNew(address, error)) return;
  const QByteArray shown = RefusalNotices::Shown(address).toUtf8();
  if (error == kUnencodable) {
    PrintLine("OSC: cannot send \"%s\": OSC cannot carry its arguments", shown.constData());
  } else {
    PrintLine(
        "OSC: cannot send \"%s\": its message is %lld bytes, more than the %lld a UDP "
        "datagram to %s carries",
        shown.constData(), static_cast<long long>(size),
        static_cast<long long>(Sender->MaxDatagram()),
        Sender->MaxDatagram() == OSCSender::kMaxIPv6Datagram ? "an IPv6 host" : "an IPv4 host");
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
