#pragma once
// A serial line made of a socat pseudo-terminal pair: one end linked into
// the port folder as "COM<n>" for the program, the other end for the test,
// which plays the timer. Ending socat is a pulled cable.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStringList>
#include <QThread>
#include <functional>

// Runs the event loop until the condition holds or the time is up: for I/O
// that crosses a process boundary, never for a timer of our own.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

class SocatPair {
 public:
  SocatPair(const QString& folder, int number)
      : link_(folder + QStringLiteral("/COM") + QString::number(number)),
        peerLink_(folder + QStringLiteral("/peer") + QString::number(number)) {}
  ~SocatPair() { Stop(); }

  bool Start() {
    socat_.start(QStringLiteral("socat"), {QStringLiteral("pty,rawer,link=") + link_,
                                           QStringLiteral("pty,rawer,link=") + peerLink_});
    if (!socat_.waitForStarted(5000)) return false;
    if (!WaitFor([this] { return QFileInfo::exists(link_) && QFileInfo::exists(peerLink_); })) return false;
    Peer.setPortName(peerLink_);
    Peer.setBaudRate(9600);
    return Peer.open(QIODevice::ReadWrite);
  }
  // The cable is pulled: socat ends and both links go away.
  void Stop() {
    if (Peer.isOpen()) Peer.close();
    if (socat_.state() != QProcess::NotRunning) {
      socat_.terminate();
      if (!socat_.waitForFinished(3000)) {
        socat_.kill();
        socat_.waitForFinished(3000);
      }
    }
  }
  void Send(const QByteArray& bytes) {
    Peer.write(bytes);
    Peer.waitForBytesWritten(2000);
  }
  // Everything the program wrote, once at least n bytes have arrived.
  QByteArray Receive(int n, int timeoutMs = 3000) {
    WaitFor(
        [&] {
          if (Peer.bytesAvailable() < n) Peer.waitForReadyRead(5);
          return Peer.bytesAvailable() >= n;
        },
        timeoutMs);
    return Peer.readAll();
  }
  QString Link() const { return link_; }

  QSerialPort Peer;

 private:
  QString link_;
  QString peerLink_;
  QProcess socat_;
};
