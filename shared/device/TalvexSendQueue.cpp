// Talvex: messages, frames and the send queue.

#include "Talvex.h"

#include "DeviceEvents.h"
#include "NotificationCenter.h"
#include "PrintLine.h"
#include "ReportControlKey.h"
#include "UserInfoKeys.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kFrameClass = 0x2A;  // '*'
constexpr int kLongFramePayload = 31;
constexpr std::size_t kLongFrameSize = 33;
// Past this many written messages at the front, the released list moves its rest down.
constexpr std::size_t kCompactAfter = 64;

// A call outside the frame limits is a programming error: queue nothing and say so.
void RefuseCall(const char* what) { PrintLine("%s; nothing queued", what); }

bool IsByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

bool Talvex::Fill(HidReport& report, const char* data, std::size_t size, std::size_t at) {
  if (report.Assign(data, size, at)) return true;
  PrintLine("output data too large for USB report");
  return false;
}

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
  QueuedMessage queued;
  queued.time = Clock::Current().SteadyNow();
  queued.midi =
      MidiFields{type, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(cable)};
  ComMessage::EncodeMidiReport(type, channel, data1, data2, cable, queued.report);
  Queue(std::move(queued));
}

void Talvex::SendCommand(const QByteArray& payload, bool longHeader) {
  if (payload.isEmpty()) return RefuseCall("SendCommand: empty payload");
  QueuedMessage queued;
  queued.time = Clock::Current().SteadyNow();
  if (!Fill(queued.report, payload.constData(), static_cast<std::size_t>(payload.size()), 2)) {
    return;
  }
  queued.report.bytes[0] = longHeader ? 16 : 8;
  queued.report.bytes[1] = kFrameClass;
  Queue(std::move(queued));
}

void Talvex::SendLongCommand(const QByteArray& payload) {
  if (payload.isEmpty() || payload.size() > kLongFramePayload) {
    return RefuseCall("SendLongCommand: payload outside 1..31 bytes");
  }
  QueuedMessage queued;
  queued.time = Clock::Current().SteadyNow();
  auto& bytes = queued.report.bytes;
  bytes[0] = 0x20;
  bytes[1] = kFrameClass;
  std::copy(payload.cbegin(), payload.cend(), bytes.begin() + 2);
  queued.report.size = kLongFrameSize;
  Queue(std::move(queued));
}

void Talvex::SendRaw(const QByteArray& bytes) {
  QueuedMessage queued;
  queued.time = Clock::Current().SteadyNow();
  if (!Fill(queued.report, bytes.constData(), static_cast<std::size_t>(bytes.size()))) return;
  Queue(std::move(queued));
}

void Talvex::EnqueueMessage(const ComMessagePtr& message) {
  if (!message) return;
  QueuedMessage queued;
  const QByteArray& data = message->Data();
  if (!Fill(queued.report, data.constData(), static_cast<std::size_t>(data.size()))) return;
  queued.count = message->MsgCount();
  queued.time = message->OrderStamp();
  queued.message = message;
  Queue(std::move(queued));
}

void Talvex::Queue(QueuedMessage&& queued) {
  queued.control = ReportControlKey(queued.report);
  {
    std::lock_guard lock(bufferQueue);
    queued.sequence = nextSequence_++;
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
  std::lock_guard lock(bufferQueue);
  HIDSendBuffer.clear();
  ClearWriteOrder();
}

void Talvex::DiscardReports() {
  std::lock_guard lock(bufferQueue);
  ClearWriteOrder();
}

void Talvex::ClearWriteOrder() {
  writeBase_ += writeOrder_.size();
  writeOrder_.clear();
  writeHead_ = 0;
  releasedValueAt_.Clear();
}

std::size_t Talvex::SendBufferSize() const {
  std::lock_guard lock(bufferQueue);
  return HIDSendBuffer.size() + (writeOrder_.size() - writeHead_);
}

bool Talvex::Releasable() {
  if (HIDSendBuffer.empty() || !IsAttached()) return false;
  if (HIDAppOutputDisabled()) {
    HIDSendBuffer.clear();
    return false;
  }
  return true;
}

bool Talvex::ReleaseWaiting(std::vector<ComMessagePtr>* announce) {
  if (!Releasable()) return false;
  // Newest first: the latest time stamp among the messages of the highest count, the earliest
  // queued on a tie. Ranking time within the count means some message always qualifies,
  // however counts and times are mixed.
  for (auto it = HIDSendBuffer.rbegin(); it != HIDSendBuffer.rend(); ++it) {
    if (announce != nullptr) announce->push_back(AnnouncedMessage(*it));
    AppendForWriting(std::move(*it));
  }
  HIDSendBuffer.clear();
  return true;
}

void Talvex::AppendForWriting(QueuedMessage&& queued) {
  if (queued.control == 0) {
    writeOrder_.push_back(std::move(queued));
    // Nothing released before a command may take a value released after it.
    releasedValueAt_.Clear();
    return;
  }
  const std::uint64_t end = writeBase_ + writeOrder_.size();
  bool added = false;
  std::uint64_t& at = releasedValueAt_.Emplace(queued.control, end, added);
  if (!added) {
    // Still waiting unless the writer has taken it since. Only a newer value replaces: a backlog
    // released newest first keeps every value.
    if (at >= writeBase_ + writeHead_ && at < end) {
      QueuedMessage& waiting = writeOrder_[static_cast<std::size_t>(at - writeBase_)];
      if (waiting.sequence < queued.sequence) {
        waiting = std::move(queued);
        return;
      }
    }
    at = end;
  }
  writeOrder_.push_back(std::move(queued));
}

bool Talvex::PopForWriting(QueuedMessage& out) {
  if (writeHead_ == writeOrder_.size()) return false;
  out = std::move(writeOrder_[writeHead_++]);
  if (writeHead_ == writeOrder_.size()) {
    ClearWriteOrder();
  } else if (writeHead_ >= kCompactAfter && writeHead_ * 2 >= writeOrder_.size()) {
    const auto head = static_cast<std::ptrdiff_t>(writeHead_);
    writeOrder_.erase(writeOrder_.begin(), writeOrder_.begin() + head);
    writeBase_ += writeHead_;
    writeHead_ = 0;
  }
  return true;
}

bool Talvex::TakeNextMessage(QueuedMessage& out) {
  std::lock_guard lock(bufferQueue);
  if (PopForWriting(out)) return true;  // released to a connection replaced since
  if (!Releasable()) return false;
  out = std::move(HIDSendBuffer.back());
  HIDSendBuffer.pop_back();
  return true;
}

bool Talvex::TakeReport(HidReport& report, bool& more) {
  QueuedMessage next;
  {
    std::lock_guard lock(bufferQueue);
    if (!PopForWriting(next)) return false;
    more = writeHead_ != writeOrder_.size();
  }
  report = next.report;
  return true;
}

ComMessagePtr Talvex::AnnouncedMessage(QueuedMessage& queued) {
  if (queued.message) return queued.message;
  auto message = std::make_shared<ComMessage>();
  // Stamped when it was queued, as a message made then would be.
  message->SetTimeStamp(message->TimeStamp() - std::chrono::duration_cast<TimePoint::duration>(
                                                   message->OrderStamp() - queued.time));
  if (const auto& m = queued.midi) {
    const auto& b = queued.report.bytes;
    auto midi = std::make_shared<MidiMessage>();
    midi->SetTimeStamp(message->TimeStamp());
    midi->SetChannel(m->channel);
    midi->SetData1(b[3]);
    midi->SetData2(b[4]);
    midi->SetType(m->type);
    midi->SetIsIncoming(false);
    midi->SetCable(m->cable);
    message->SetMidiMsg(midi);
  }
  // The bytes as written, even if the host switch changed since.
  message->SetData(
      QByteArray(reinterpret_cast<const char*>(queued.report.bytes.data()), queued.report.size));
  queued.message = std::move(message);
  return queued.message;
}

void Talvex::ProcessSendBuffer() {
  // Each message's event follows every later write (or release) of the same drain: events come
  // in reverse write order. Messages are kept for their events only when something observes
  // them.
  auto& center = NotificationCenter::Default();
  const bool announced = center.Observes(messageSent_, Notification::kAllKinds);
  std::vector<ComMessagePtr> sent;
  const auto dev = UsbDev();
  if (dev && dev->WritesOnItsOwnThread()) {
    // The writer takes them when the surface is ready; this thread never waits for it. What is
    // released counts as sent: handed to the connection, as a direct write is.
    bool released = false;
    {
      std::lock_guard lock(bufferQueue);
      released = ReleaseWaiting(announced ? &sent : nullptr);
    }
    if (released) dev->ReportsWaiting();
  } else {
    std::lock_guard drain(drainOrder_);
    QueuedMessage next;
    while (TakeNextMessage(next)) {
      if (!IsAttached()) break;  // detached between choice and write: dropped, no event
      // A failed write said so in one line; it is dropped and not announced as sent.
      if (SendReport(next.report) && announced) sent.push_back(AnnouncedMessage(next));
    }
  }
  for (auto it = sent.rbegin(); it != sent.rend(); ++it)
    center.Post(messageSent_, {{UserInfoKeys::Msg, QVariant::fromValue(*it)}});
}
