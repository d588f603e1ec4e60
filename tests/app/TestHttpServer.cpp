#include "TestHttpServer.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace swt::testing {

TestHttpServer::TestHttpServer() : server_(std::make_unique<QTcpServer>()) { Listen(); }

TestHttpServer::TestHttpServer(const QSslCertificate& cert, const QSslKey& key, QSsl::SslProtocol protocol)
    : tls_(true) {
  auto server = std::make_unique<QSslServer>();
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setLocalCertificate(cert);
  conf.setPrivateKey(key);
  conf.setProtocol(protocol);
  // VerifyNone means the server asks the client for no certificate.
  conf.setPeerVerifyMode(QSslSocket::VerifyNone);
  server->setSslConfiguration(conf);
  server_ = std::move(server);
  Listen();
}

TestHttpServer::~TestHttpServer() = default;

void TestHttpServer::Listen() {
  // The signal is connected before listen() so no connection is missed, and each firing drains
  // every connection waiting.
  QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
    while (QTcpSocket* s = server_->nextPendingConnection()) Serve(s);
  });
  // Port 0 lets the system choose one. On failure started_ is false, and BaseUrl then shows
  // whatever serverPort() reports.
  started_ = server_->listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::BaseUrl() const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(server_->serverPort());
}

void TestHttpServer::Serve(QTcpSocket* s) {
  auto* request = new QByteArray;
  // The buffer lives exactly as long as its socket: destroying the socket frees it.
  QObject::connect(s, &QObject::destroyed, [request] { delete request; });
  QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
    request->append(s->readAll());
    // Only the head matters; any request body is ignored. The buffer is cleared afterwards, so a
    // second request on the same connection starts fresh.
    const qsizetype end = request->indexOf("\r\n\r\n");
    if (end < 0) return;
    ++requests;
    if (auto* ssl = qobject_cast<QSslSocket*>(s)) lastProtocol = ssl->sessionProtocol();
    lastRequestLine = request->left(request->indexOf("\r\n"));
    // end + 2 keeps the last header line's CRLF and drops the blank line.
    requestHeads.push_back(request->left(end + 2));
    request->clear();
    Answer(s);
  });
}

void TestHttpServer::Answer(QTcpSocket* s) {
  // CloseMidBody and Stall announce this full length but send less: a 1000-byte body gets 500 or
  // 100 bytes.
  const QByteArray length = QByteArray::number(body.size());
  switch (mode) {
    case Mode::Length:
      s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + length + "\r\n" +
               extraHeaders + "Connection: close\r\n\r\n");
      SendPaced(s, 0);
      break;
    case Mode::Chunked: {
      s->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nTransfer-Encoding: chunked\r\n" +
               extraHeaders + "Connection: close\r\n\r\n");
      // 5000-byte chunks with hex sizes: a 12000-byte body goes as 1388, 1388 and 7D0, then the 0
      // terminator.
      for (qsizetype at = 0; at < body.size(); at += 5000) {
        const QByteArray piece = body.mid(at, 5000);
        s->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
      }
      s->write("0\r\n\r\n");
      s->disconnectFromHost();
      break;
    }
    case Mode::CloseMidBody:
      s->write("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n" + extraHeaders + "\r\n");
      s->write(body.left(body.size() / 2));
      s->disconnectFromHost();
      break;
    case Mode::Stall:
      s->write("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n" + extraHeaders + "\r\n");
      // No disconnect: the client waits on an open connection with an incomplete body.
      s->write(body.left(100));
      break;
    case Mode::NotFound:
      s->write("HTTP/1.1 404 Not Found\r\nContent-Length: " + QByteArray::number(notFoundBody.size()) + "\r\n" +
               extraHeaders + "Connection: close\r\n\r\n" + notFoundBody);
      s->disconnectFromHost();
      break;
    case Mode::CloseAtOnce:
      s->disconnectFromHost();
      break;
    case Mode::Silent:
      break;
  }
}

// The body in pieces a few milliseconds apart, so that the client sees it arrive.
void TestHttpServer::SendPaced(QTcpSocket* s, qsizetype at) {
  // An empty body closes right after the head.
  if (at >= body.size()) {
    s->disconnectFromHost();
    return;
  }
  s->write(body.mid(at, 16000));
  // QPointer turns null if the socket is deleted (it is deleted after disconnect) before the 5 ms
  // timer fires.
  QPointer<QTcpSocket> alive(s);
  QTimer::singleShot(5, s, [this, alive, at] {
    if (alive) SendPaced(alive, at + 16000);
  });
}

}  // namespace swt::testing
