/*
 * Accepts connections on the loopback address, gathers the bytes of each socket until one whole
 * request is there, records it and sends back the scripted answer. Both listen calls hand pending
 * sockets to onConnection, which ties readyRead to onData. buffers_ holds an entry per open socket
 * from onConnection until its disconnected signal. The answer's settings are read as a request
 * completes, so a test sets them before it sends one, and a listen call must come before url.
 */
#include "support/LocalHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

LocalHttpServer::LocalHttpServer() = default;
LocalHttpServer::~LocalHttpServer() {
  // A connection still open (a request never answered) closes with the
  // server; its handlers must not reach this object on the way.
  for (QTcpSocket* socket : buffers_.keys()) socket->disconnect(this);
  server_.reset();
}

bool LocalHttpServer::listen() {
  server_ = std::make_unique<QTcpServer>();
  connect(server_.get(), &QTcpServer::newConnection, this, [this] {
    while (server_->hasPendingConnections()) onConnection(server_->nextPendingConnection());
  });
  return server_->listen(QHostAddress::LocalHost, 0);
}

bool LocalHttpServer::listenTls(const QSslCertificate& cert, const QSslKey& key) {
  {
    auto ssl = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(cert);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    ssl->setSslConfiguration(config);
    // newConnection fires before the handshake; the connection is ready
    // only when it is pending.
    connect(ssl.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (server_->hasPendingConnections()) onConnection(server_->nextPendingConnection());
    });
    // The handler above reads server_, so the move must come before listen lets a client in.
    server_ = std::move(ssl);
    tls_ = true;
  }
  return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const { return server_ ? server_->serverPort() : 0; }

// The path goes in last, so an escape such as %20 in it is not taken for a place marker by a later
// arg.
QString LocalHttpServer::url(const QString& path) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port()).arg(path);
}

void LocalHttpServer::onConnection(QTcpSocket* socket) {
  buffers_[socket] = QByteArray();
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    buffers_.remove(socket);
    socket->deleteLater();
  });
  // Bytes that came before readyRead was connected may give no new signal, so they are read at
  // once.
  if (socket->bytesAvailable() > 0) onData(socket);
}

void LocalHttpServer::onData(QTcpSocket* socket) {
  QByteArray& buf = buffers_[socket];
  buf += socket->readAll();
  const auto headerEnd = buf.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  RecordedRequest req;
  const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  req.method = first.value(0);
  req.path = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const auto colon = lines[i].indexOf(':');
    // "Content-Length: 5" is stored as content-length with 5; trimming also takes the CR that
    // split left, and a repeated name keeps its last value.
    if (colon > 0) req.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  const int length = req.headers.value("content-length").toInt();
  // The body is still short: the bytes stay in buf and the head is parsed again at the next
  // readyRead.
  if (buf.size() - headerEnd - 4 < length) return;
  req.body = buf.mid(headerEnd + 4, length);
  buf.remove(0, headerEnd + 4 + length);
  requests.append(req);
  // Copies, so a responder changes this answer and not the settings for later ones.
  int answerStatus = status;
  QByteArray answerBody = replyBody;
  if (responder) responder(req, answerStatus, answerBody);
  // Tested after the responder, which may just have set it.
  if (neverAnswer) return;
  const QByteArray head = "HTTP/1.1 " + QByteArray::number(answerStatus) + " X\r\nContent-Type: text/plain\r\n" +
                          "Content-Length: " + QByteArray::number(claimedLength >= 0 ? claimedLength : answerBody.size()) +
                          "\r\nConnection: close\r\n" + extraHeaders + "\r\n";
  const int trickle = trickleMs;
  auto send = [socket, head, answerBody, trickle] {
    if (trickle <= 0 || answerBody.isEmpty()) {
      socket->write(head + answerBody);
      socket->disconnectFromHost();
      return;
    }
    socket->write(head);
    // One byte per tick; the timer lives with the socket, so a client that
    // gives up ends the trickle with the connection.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, answerBody, sent] {
      if (socket->state() != QAbstractSocket::ConnectedState) {
        timer->stop();
        return;
      }
      socket->write(answerBody.mid(*sent, 1));
      // With body OK and 50 ms, O goes out at 50 and K at 100, then the connection closes.
      if (++*sent >= answerBody.size()) {
        timer->stop();
        socket->disconnectFromHost();
      }
    });
    timer->start(trickle);
  };
  // The socket is the timer's context, so a delayed answer is dropped when the socket is deleted
  // first.
  if (delayMs > 0)
    QTimer::singleShot(delayMs, socket, send);
  else
    send();
}

TestCertificate MakeTestCertificate(const QString& folder) {
  TestCertificate out;
  const QString keyPath = folder + QStringLiteral("/key.pem");
  const QString certPath = folder + QStringLiteral("/cert.pem");
  QProcess p;
  p.start(QStringLiteral("openssl"),
          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
           QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  // A missing openssl ends the wait with false, so the caller gets a null certificate and key.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return out;
  QFile c(certPath), k(keyPath);
  if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return out;
  out.cert = QSslCertificate(c.readAll());
  out.key = QSslKey(k.readAll(), QSsl::Rsa);
  return out;
}
