// A UDP datagram as the OSC receive thread handles it: decoded (messages, bundles, arrays),
// each message recorded in the monitor list and announced, and every argument turned into text
// and a number as the feedback does.

#include "EngineEvents.h"
#include "FuzzApplication.h"
#include "MonitorList.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "OSCCodec.h"
#include "OSCMessagePayload.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_osc_datagram: %s\n", what);
  std::abort();
}

void Convert(const OSCArgument& argument) {
  (void)OSC::ValueToString(argument);
  (void)OSC::ValueToDouble(argument);
  if (const auto* elements =
          std::get_if<std::shared_ptr<const OSCArgument::Elements>>(&argument.Data())) {
    for (const auto& element : **elements)
      Convert(element);
  }
}

std::size_t announced = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzApplication::Ensure();
  NotificationCenter::Default().AddObserver(
      EngineEvents::EventKeyOSCMessageReceived, [](const Notification& n) {
        const OSCMessagePtr message = OSCMessagePayload::MessageOf(n);
        if (!message) Fail("event without a message");
        // Recorded before it is announced.
        if (FindMonitorElements(lsMonitorElements().Snapshot(), message->Address()).size() != 1)
          Fail("announced message has no single monitor entry");
        for (const auto& argument : message->Arguments())
          Convert(argument);
        ++announced;
      });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lsMonitorElements().Clear();
  announced = 0;
  const auto messages = OSCCodec::DecodeDatagram(reinterpret_cast<const char*>(data), size);
  if (!messages) return 0;
  for (const auto& message : *messages)
    OSC::OSCMessageReceived(message);
  if (announced != messages->size()) Fail("a decoded message was not announced");
  if (lsMonitorElements().Count() > messages->size()) Fail("more entries than messages");
  return 0;
}
