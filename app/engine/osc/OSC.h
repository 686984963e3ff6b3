#pragma once
// The application's one OSC station: a receiver on the current preset's receive port, whose
// messages go into the monitor list and out as "mvk.EventKeyOSCMessageReceived" on the receive
// thread, and one sender to the preset's host and port. The message handler and the conversions
// it calls (ValueToAscii, ValueToString) run on the receive thread, everything else on the main
// thread. The receive thread takes datagrams as they come, whatever the main thread is doing.
//
// StartListener binds before it returns and says whether it could, so that a port held by
// another program shows as OSC not running; asking again for a port that failed tries again.
//
// A message that cannot be sent for what it is (longer than a UDP datagram carries, or with
// arguments OSC cannot carry) prints one line naming its address, once until that address goes
// out, is refused for another reason or the send target changes. A target the system refuses
// (unreachable, not permitted) prints one line naming it and the first address refused, once for
// every address until a message goes out or the target changes. A send port out of range prints
// one line when the sender is started with it, and nothing is sent while it stays. A send
// dropped for a moment (a full socket buffer) is not told: the next one may go.

#include "NumberText.h"
#include "OSCArgument.h"
#include "OSCMessage.h"
#include "OSCReceiver.h"
#include "OSCSender.h"
#include "OSCValueMessage.h"
#include "RefusalNotices.h"
#include "StaticState.h"

#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class OSC {
 public:
  // The endpoint of the application, made on first use and kept for the whole run.
  static OSC& Instance();

  OSC();
  ~OSC();
  OSC(const OSC&) = delete;
  OSC& operator=(const OSC&) = delete;

  // Host (name or address) and port every message goes to; set by StartSender.
  static inline QString SendIP;
  static constexpr int kDefaultSendPort = 8000;
  static inline int SendPort = kDefaultSendPort;
  // The endpoint may send. Main thread only.
  static inline bool IsRunning = false;

  // Listens on port: true when the receiver for it receives. Another port stops the receiver
  // before anything else; a port out of range or that cannot be bound prints one line.
  bool StartListener(int port);
  // Stores the target; creates and starts the sender the first time, and begins looking the
  // host up. False only when this call created the sender and its start failed. Another target
  // tells earlier refusals again.
  bool StartSender(int port, const QString& ip);
  // A change of IsRunning posts "mvk.EventKeyOSCConnectionStateChanged" later on the main
  // thread.
  static void SetRunning(bool value);
  static void ClearRunning();

  void SendAddress(const QString& address);
  void SendValue(const QString& address, const std::vector<OSCArgument>& values);
  // The same for a message a control sends again and again, with one argument or none: message
  // keeps it encoded between the sends.
  void Send(OSCValueMessage& message, const QString& address, const OSCArgument* argument);

  // The receiver's message handler, on the receive thread: records the message in the monitor
  // list, then posts "mvk.EventKeyOSCMessageReceived" with "Msg" = the message.
  static void OSCMessageReceived(const OSCMessagePtr& message);

  static QString ValueToString(const OSCArgument& argument);
  // ValueToString's text of a number or a boolean, in ASCII written into buffer; nothing for
  // the other kinds.
  static std::optional<std::string_view> ValueToAscii(const OSCArgument& argument,
                                                      NumberText::Buffer& buffer);
  static double ValueToDouble(const OSCArgument& argument);

  // The receiver of the last start that got as far as making one, also when its start failed.
  std::unique_ptr<OSCReceiver> OSCListener;
  // The one sender, made by the first StartSender and never replaced.
  std::unique_ptr<OSCSender> Sender;

 private:
  // datagram: null when the message cannot be encoded.
  void SendEncoded(const QByteArray* datagram, const QString& address);
  void TellRefusal(const QString& address, int error, qsizetype size);

  RefusalNotices refusals_;
  // The system's error last told for the target as a whole; 0 once a send went out.
  int targetRefusal_ = 0;
};

// The statics back to their values at start, for StaticState::Reset().
inline const bool kOSCStaticsRegistered = StaticState::Register([] {
  OSC::SendIP.clear();
  OSC::SendPort = OSC::kDefaultSendPort;
  OSC::IsRunning = false;
});
