#pragma once
// A minimal HTTP server on 127.0.0.1 for the tests of the program's web access: plain HTTP or,
// with a certificate, HTTPS. One answer per connection, shaped by `mode`; every request's head is
// kept for the test to look at.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace swt::testing {

class TestHttpServer {
 public:
  enum class Mode {
    Length,        // 200 with the body and its length, sent in paced pieces
    Chunked,       // 200 with the body in chunks
    CloseMidBody,  // half the announced body, then the connection closes
    Stall,         // the head and 100 bytes of the body, then nothing
    NotFound,      // 404 with notFoundBody
    CloseAtOnce,   // the connection closes without any answer
    Silent,        // the request is read and never answered
  };

  // Plain HTTP.
  TestHttpServer();
  // HTTPS with `cert` offered in `protocol`.
  TestHttpServer(const QSslCertificate& cert, const QSslKey& key, QSsl::SslProtocol protocol);
  ~TestHttpServer();

  bool started() const { return started_; }
  QString BaseUrl() const;

  Mode mode = Mode::Length;
  QByteArray body;
  QByteArray contentType = "application/zip";
  QByteArray notFoundBody = "Not found";
  QByteArray extraHeaders;  // lines added to every answer's head, each ending in "\r\n"

  int requests = 0;
  QByteArray lastRequestLine;
  std::vector<QByteArray> requestHeads;  // every request's head, in order
  QSsl::SslProtocol lastProtocol = QSsl::UnknownProtocol;

 private:
  void Listen();
  void Serve(QTcpSocket* s);
  void Answer(QTcpSocket* s);
  void SendPaced(QTcpSocket* s, qsizetype at);

  std::unique_ptr<QTcpServer> server_;
  bool tls_ = false;
  bool started_ = false;
};

}  // namespace swt::testing
