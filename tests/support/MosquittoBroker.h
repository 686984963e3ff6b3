#pragma once
// A mosquitto broker of a test's own on a free 127.0.0.1 port, started and ended (by its own
// process id) by the test; it can be killed and started again on the same port.

#include "ChildProcess.h"
#include "Loopback.h"
#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

class MosquittoBroker {
 public:
  // With a user, only that user with that password may connect. settings: lines of the broker's
  // configuration in place of the log of every packet, which a flood would make large and slow.
  explicit MosquittoBroker(const QString& user = {}, const QString& password = {},
                           const QString& settings = QStringLiteral("log_type all\n"))
      : port_(FreeTcpPort()) {
    QString config = QStringLiteral(
                         "listener %1 127.0.0.1\npersistence false\nlog_dest file %2\n"
                         "set_tcp_nodelay true\n")
                         .arg(port_)
                         .arg(dir_.filePath(QStringLiteral("broker.log"))) +
                     settings;
    if (user.isEmpty()) {
      config += QStringLiteral("allow_anonymous true\n");
    } else {
      const QString passwd = dir_.filePath(QStringLiteral("passwd"));
      ChildProcess::Run(QStringLiteral("mosquitto_passwd"),
                        {QStringLiteral("-c"), QStringLiteral("-b"), passwd, user, password});
      config += QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwd);
    }
    // As root the broker would otherwise drop to a user that cannot read the private folder.
    if (::geteuid() == 0) config += QStringLiteral("user root\n");
    QFile file(dir_.filePath(QStringLiteral("mosquitto.conf")));
    if (file.open(QIODevice::WriteOnly)) file.write(config.toUtf8());
  }
  ~MosquittoBroker() { Kill(); }
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  std::uint16_t Port() const { return port_; }

  // Starts the broker and waits until it accepts connections.
  bool Start() {
    Kill();
    process_ = std::make_unique<ChildProcess>(
        QStringLiteral(PONTREL_MOSQUITTO),
        QStringList{QStringLiteral("-c"), dir_.filePath(QStringLiteral("mosquitto.conf"))},
        ChildProcess::Quiet());
    if (!process_->IsStarted()) return false;
    return WaitFor([&] { return Accepts(); });
  }

  // Ends the broker at once (SIGKILL to its own pid), as a crash or a pulled cable would.
  void Kill() { process_.reset(); }

  QString Log() const {
    QFile file(dir_.filePath(QStringLiteral("broker.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

 private:
  bool Accepts() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = LoopbackIPv4(port_);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
  }

  static std::uint16_t FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = LoopbackIPv4(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
  }

  QTemporaryDir dir_;
  const std::uint16_t port_;
  std::unique_ptr<ChildProcess> process_;
};
