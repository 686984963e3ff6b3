#pragma once
// Receives OSC datagrams on one UDP port (IPv6 and IPv4) on a thread of its own, which is the
// receiver's serial queue: every message of every datagram is handed to the message handler
// there, in order. Datagrams that do not decode are dropped without a word. The thread takes
// datagrams as they come, whatever the main thread is doing: what it hands on is bounded by its
// taker (the engine keeps the last message of each address).

#include "OSCMessage.h"
#include "UdpSocket.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class OSCReceiver {
 public:
  using MessageHandler = std::function<void(const OSCMessagePtr&)>;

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
  // Closes the socket; returns when the receive thread has ended.
  void Stop();
  // Until a handler is set, decoded messages go nowhere.
  void SetMessageHandler(MessageHandler handler);

 private:
  void Receive();

  const std::uint16_t port_;
  UdpSocket socket_;
  int wake_ = -1;  // eventfd that ends the receive thread's wait
  std::thread thread_;
  mutable std::mutex handlerMutex_;
  std::shared_ptr<const MessageHandler> handler_;
};
