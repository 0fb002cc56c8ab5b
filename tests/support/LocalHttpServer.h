#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's posts and
// downloads: it records every request and answers as the test says (status,
// body, a delay, or never). With a certificate it speaks HTTPS.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

struct RecordedRequest {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
  QByteArray body;
};

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  LocalHttpServer();
  ~LocalHttpServer() override;

  // Starts listening on a free port of 127.0.0.1.
  bool listen();
  // The same, speaking TLS with this certificate and key.
  bool listenTls(const QSslCertificate& cert, const QSslKey& key);
  quint16 port() const;
  QString url(const QString& path) const;  // http(s)://127.0.0.1:port + path

  int status = 200;
  QByteArray replyBody = "OK";
  int delayMs = 0;          // answer after this long
  bool neverAnswer = false;  // keep the connection open without a reply
  QByteArray extraHeaders;   // more header lines of the answer, each ending in CR LF
  int claimedLength = -1;    // when >= 0, the Content-Length claimed (a cut answer)
  int trickleMs = 0;         // when > 0, the body goes out one byte at a time, this far apart
  // When set, answers each request (after it is recorded): it may change
  // the status and body of this answer, or set neverAnswer.
  std::function<void(const RecordedRequest&, int& status, QByteArray& body)> responder;
  QList<RecordedRequest> requests;

 private:
  void onConnection(QTcpSocket* socket);
  void onData(QTcpSocket* socket);
  std::unique_ptr<QTcpServer> server_;
  QMap<QTcpSocket*, QByteArray> buffers_;
  bool tls_ = false;
};

// A self-signed certificate for 127.0.0.1 made with openssl at test time.
// Empty when openssl is not installed.
struct TestCertificate {
  QSslCertificate cert;
  QSslKey key;
};
TestCertificate MakeTestCertificate(const QString& folder);
