#pragma once
// Receives OSC datagrams on one UDP port (IPv6 and IPv4) on a thread of its own, which is the
// receiver's serial queue: every message of every datagram is handed to the message handler
// there, in order. Datagrams that do not decode are dropped without a word.
//
// What the handler posts to the main thread counts in the receiver's backlog until it has run.
// While that weighs more than its bound, the receive thread takes no datagram: they wait in the
// socket's buffer, which drops what overflows, so a sender faster than the main thread costs no
// memory beyond the bound and the buffer. Nothing is reordered or merged.

#include "MainBacklog.h"
#include "OSCMessage.h"
#include "UdpSocket.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class OSCReceiver {
 public:
  using MessageHandler = std::function<void(const OSCMessagePtr&)>;

  // The backlog's bound: some 15,000 short messages, a fraction of a second of the main thread's
  // work, or about 64 of the largest datagrams. Once past it, the receive thread takes
  // datagrams again when the backlog has halved.
  static constexpr std::size_t kMaxBacklogBytes = std::size_t{4} << 20;
  // What one post weighs beside its share of its datagram's bytes: the queued task, the
  // notification's payload and the decoded message.
  static constexpr std::size_t kPostBytes = 256;

  explicit OSCReceiver(std::uint16_t port) : port_(port) {}
  ~OSCReceiver() { Stop(); }
  OSCReceiver(const OSCReceiver&) = delete;
  OSCReceiver& operator=(const OSCReceiver&) = delete;

  // The port it was made for.
  std::uint16_t Port() const { return port_; }
  // The port bound now; 0 while not receiving.
  std::uint16_t BoundPort() const;
  bool IsReceiving() const { return thread_.joinable(); }

  // Closes the socket, binds the port on all local interfaces and begins receiving. On failure
  // error carries a description and nothing is received.
  bool Start(QString* error);
  // Closes the socket; returns when the receive thread has ended, also when it was waiting for
  // the main thread.
  void Stop();
  // Until a handler is set, decoded messages go nowhere.
  void SetMessageHandler(MessageHandler handler);

  // What the posts of the handler, since the last start, still weigh on the main thread.
  const MainBacklog& Backlog() const { return *backlog_; }
  // Tests lower the bound to see the receive thread wait.
  void SetBacklogBound(std::size_t bytes) { backlogBound_.store(bytes); }

 private:
  void Receive(const std::shared_ptr<MainBacklog>& backlog);

  const std::uint16_t port_;
  UdpSocket socket_;
  int wake_ = -1;  // eventfd that ends the receive thread's wait
  // A fresh one for each start: the posts of a stopped thread may still be queued.
  std::shared_ptr<MainBacklog> backlog_ = std::make_shared<MainBacklog>();
  std::atomic<std::size_t> backlogBound_{kMaxBacklogBytes};
  std::thread thread_;
  mutable std::mutex handlerMutex_;
  std::shared_ptr<const MessageHandler> handler_;
};
