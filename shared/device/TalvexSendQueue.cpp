// Talvex: messages, frames and the send queue.

#include "Talvex.h"

#include "DeviceEvents.h"
#include "NotificationCenter.h"
#include "PrintLine.h"
#include "UserInfoKeys.h"

#include <algorithm>

namespace {

constexpr char kFrameClass = 0x2A;  // '*'
constexpr int kLongFramePayload = 31;
constexpr int kLongFrameSize = 33;

// A call outside the frame limits is a programming error: queue nothing and say so.
void RefuseCall(const char* what) { PrintLine("%s; nothing queued", what); }

bool IsByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

void Talvex::SendMidi(MidiMessageType type, int value, int data2, int channel, int cable) {
  if (MidiAppOutputDisabled()) return;
  int data1 = value;
  if (type == MidiMessageType::pitchBend) {
    if (value < 0 || value > 16383) return RefuseCall("SendMidi: pitch bend outside 0..16383");
    data1 = value & 0x7F;
    data2 = value >> 7;
  }
  if (!IsByte(data1) || !IsByte(data2) || !IsByte(channel) || !IsByte(cable)) {
    return RefuseCall("SendMidi: channel, cable or data byte outside 0..255");
  }
  auto midi = std::make_shared<MidiMessage>();
  midi->SetChannel(channel);
  midi->SetData1(data1);
  midi->SetData2(data2);
  midi->SetType(type);
  midi->SetIsIncoming(false);
  midi->SetCable(cable);
  auto message = std::make_shared<ComMessage>();
  message->SetMidiMsg(midi);
  EnqueueMessage(message);
}

void Talvex::SendCommand(const QByteArray& payload, bool longHeader) {
  if (payload.isEmpty()) return RefuseCall("SendCommand: empty payload");
  QByteArray frame;
  frame.reserve(payload.size() + 2);
  frame.append(static_cast<char>(longHeader ? 16 : 8));
  frame.append(kFrameClass);
  frame.append(payload);
  auto message = std::make_shared<ComMessage>();
  message->SetData(frame);
  EnqueueMessage(message);
}

void Talvex::SendLongCommand(const QByteArray& payload) {
  if (payload.isEmpty() || payload.size() > kLongFramePayload) {
    return RefuseCall("SendLongCommand: payload outside 1..31 bytes");
  }
  QByteArray frame(kLongFrameSize, '\0');
  frame[0] = 0x20;
  frame[1] = kFrameClass;
  std::copy(payload.cbegin(), payload.cend(), frame.begin() + 2);
  auto message = std::make_shared<ComMessage>();
  message->SetData(frame);
  EnqueueMessage(message);
}

void Talvex::SendRaw(const QByteArray& bytes) {
  auto message = std::make_shared<ComMessage>();
  message->SetData(bytes);
  EnqueueMessage(message);
}

void Talvex::EnqueueMessage(const ComMessagePtr& message) {
  if (!message) return;
  {
    std::lock_guard lock(bufferQueue);
    QueuedMessage queued{message->MsgCount(), message->OrderStamp(), nextSequence_++, message};
    if (HIDSendBuffer.empty() || !WrittenAfter(queued, HIDSendBuffer.back())) {
      HIDSendBuffer.push_back(std::move(queued));
    } else {
      const auto at =
          std::upper_bound(HIDSendBuffer.begin(), HIDSendBuffer.end(), queued, &WrittenAfter);
      HIDSendBuffer.insert(at, std::move(queued));
    }
  }
  ProcessSendBuffer();
}

void Talvex::ClearSendBuffer() {
  {
    std::lock_guard lock(bufferQueue);
    HIDSendBuffer.clear();
  }
  // Reports already handed to the connection belong to the queue as much as those waiting.
  DiscardQueuedReports();
}

std::size_t Talvex::SendBufferSize() const {
  std::lock_guard lock(bufferQueue);
  return HIDSendBuffer.size();
}

ComMessagePtr Talvex::TakeNextMessage() {
  std::lock_guard lock(bufferQueue);
  if (HIDSendBuffer.empty() || !IsAttached()) return nullptr;
  if (HIDAppOutputDisabled()) {
    HIDSendBuffer.clear();
    return nullptr;
  }
  // Newest first: the latest time stamp among the messages of the highest count, the earliest
  // queued on a tie. Ranking time within the count means some message always qualifies,
  // however counts and times are mixed.
  ComMessagePtr message = std::move(HIDSendBuffer.back().message);
  HIDSendBuffer.pop_back();
  return message;
}

void Talvex::ProcessSendBuffer() {
  // A loop instead of recursion, so a long backlog cannot exhaust the stack. Each message's
  // event follows every later write of the same drain: events come in reverse write order.
  // The messages are kept for their events only when something observes them.
  auto& center = NotificationCenter::Default();
  const bool announced = center.Observes(messageSent_, Notification::kAllKinds);
  std::vector<ComMessagePtr> written;
  {
    std::lock_guard drain(drainOrder_);
    while (ComMessagePtr message = TakeNextMessage()) {
      if (!IsAttached()) break;  // detached between choice and write: dropped, no event
      // A failed write said so in one line; it is dropped and not announced as sent.
      if (SendReport(message->Data()) && announced) written.push_back(std::move(message));
    }
  }
  for (auto it = written.rbegin(); it != written.rend(); ++it)
    center.Post(messageSent_, {{UserInfoKeys::Msg, QVariant::fromValue(*it)}});
}
