#pragma once
// An HTTP server on 127.0.0.1 for tests: every request gets the one canned response set last,
// and the connection is closed after it. Runs on the test's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

class CannedHttpServer {
 public:
  CannedHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request_ += socket->readAll();
          if (!request_.contains("\r\n\r\n")) return;
          requestLines_ << QString::fromLatin1(request_.left(request_.indexOf("\r\n")));
          request_.clear();
          socket->write(response_);
          socket->disconnectFromHost();
        });
      }
    });
  }

  bool IsListening() const { return server_.isListening(); }
  QString Endpoint() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
  }

  void Answer(int status, const QByteArray& contentType, const QByteArray& body) {
    response_ = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    if (!contentType.isEmpty()) response_ += "Content-Type: " + contentType + "\r\n";
    response_ += "Content-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
  }

  // The request lines received so far ("GET /update.php HTTP/1.1").
  QStringList RequestLines() const { return requestLines_; }

 private:
  QTcpServer server_;
  QByteArray response_;
  QByteArray request_;
  QStringList requestLines_;
};
