#include "devices/LANTimerClient.h"

#include <QTcpSocket>
#include <QTimer>

#include "core/ErrorLog.h"

namespace {
const QString kUnit = QStringLiteral("TimingTest");
}

const QString TLANTimerClient::kNotConnected = QStringLiteral("Not Connected");
const QString TLANTimerClient::kConnecting = QStringLiteral("Connecting...");
const QString TLANTimerClient::kConnected = QStringLiteral("Connected");

TLANTimerClient::TLANTimerClient(QObject* parent)
    : QObject(parent), socket_(new QTcpSocket(this)), tryTimer_(new QTimer(this)), status_(kNotConnected) {
  tryTimer_->setSingleShot(true);
  // A try that runs out of its time counts as failed, as one the socket refuses.
  connect(tryTimer_, &QTimer::timeout, this, [this] { tryFailed(); });
  connect(socket_, &QTcpSocket::connected, this, [this] {
    open_ = true;
    tryTimer_->stop();
    trying_ = false;
    connecting_ = false;
    setStatus(kConnected);
  });
  connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { tryFailed(); });
  connect(socket_, &QTcpSocket::disconnected, this, [this] {
    connectionEnded();
    if (!connecting_) setStatus(kNotConnected);
  });
}

TLANTimerClient::~TLANTimerClient() {
  StatusChanged = nullptr;
  socket_->disconnect(this);
  socket_->abort();
}

void TLANTimerClient::connectionEnded() {
  // What the timer sent before it went away is kept for the next poll. An
  // abort may report the end of the connection it closes as well: that
  // connection has been put away already.
  if (!open_) return;
  open_ = false;
  ended_.append(socket_->readAll());
}

void TLANTimerClient::setStatus(const QString& s) {
  if (status_ == s) return;
  status_ = s;
  if (StatusChanged) StatusChanged(s);
}

void TLANTimerClient::Connect() {
  try {
    tryTimer_->stop();
    connecting_ = false;
    trying_ = false;
    ++round_;
    connectionEnded();
    socket_->abort();
    tries_ = 0;
    connecting_ = true;
    setStatus(kConnecting);
    nextTry();
  } catch (...) {
    LogCurrentException(kUnit, 150);
  }
}

void TLANTimerClient::nextTry() {
  ++tries_;
  trying_ = true;
  tryTimer_->start(ConnectTimeoutMs);
  socket_->connectToHost(Host, Port);
}

void TLANTimerClient::tryFailed() {
  // Once per try: the abort below may raise the socket's own error as well.
  if (!connecting_ || !trying_) return;
  trying_ = false;
  tryTimer_->stop();
  socket_->abort();
  if (tries_ < MaxTries) {
    // Out of the socket's own error handler before it is used again.
    QTimer::singleShot(0, this, [this, round = round_] {
      if (connecting_ && round == round_) nextTry();
    });
    return;
  }
  connecting_ = false;
  setStatus(kNotConnected);
}

void TLANTimerClient::Disconnect() {
  tryTimer_->stop();
  connecting_ = false;
  trying_ = false;
  ++round_;
  connectionEnded();
  socket_->abort();
  setStatus(kNotConnected);
}

bool TLANTimerClient::Connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

QByteArray TLANTimerClient::TakeReceived(bool* connectionEnded) {
  if (connectionEnded) *connectionEnded = false;
  if (!ended_.isEmpty()) {
    if (connectionEnded) *connectionEnded = true;
    return ended_.takeFirst();
  }
  return Connected() ? socket_->readAll() : QByteArray();
}

void TLANTimerClient::Write(const QByteArray& bytes) {
  if (Connected()) socket_->write(bytes);
}
