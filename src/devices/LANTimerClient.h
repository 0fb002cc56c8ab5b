#pragma once
// The LAN timer's TCP connection. Connecting makes at most MaxTries tries,
// each allowed ConnectTimeoutMs; a try that fails or runs out of time
// counts, and once the tries are used up the status is "Not Connected".
// Nothing reconnects by itself. The tries run on the event loop of the GUI
// thread, so the status text changes where the window can show it and the
// window never waits on a try.
//
// The status text is the connection state the hub's code reads: one of
// "Not Connected", "Connecting...", "Connected".

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpSocket;
class QTimer;

class TLANTimerClient : public QObject {
  Q_OBJECT
 public:
  explicit TLANTimerClient(QObject* parent = nullptr);
  ~TLANTimerClient() override;

  static const QString kNotConnected;
  static const QString kConnecting;
  static const QString kConnected;

  QString Host;
  quint16 Port = 0;
  int ConnectTimeoutMs = 10000;
  int MaxTries = 5;

  // Starts the tries (a running attempt starts over).
  void Connect();
  // Drops the connection or the tries; the status becomes "Not Connected".
  void Disconnect();
  bool Connected() const;
  const QString& Status() const { return status_; }
  // Tries made by the last Connect.
  int Tries() const { return tries_; }
  // Bytes received and not yet taken. The event loop has read them off the
  // socket already, so the poll never holds up the window. Bytes that came
  // before the connection was lost are still given once, and on their own:
  // while a connection that ended is not yet handed over, its last bytes
  // come first and *connectionEnded is set, so that the taker can drop a
  // line it cut; the next call gives what followed.
  QByteArray TakeReceived(bool* connectionEnded = nullptr);
  void Write(const QByteArray& bytes);

  // The status text changed (on the GUI thread).
  std::function<void(const QString&)> StatusChanged;

 private:
  void setStatus(const QString& s);
  void nextTry();
  void tryFailed();
  QTcpSocket* socket_ = nullptr;
  QTimer* tryTimer_ = nullptr;
  QString status_;
  // Once per connection that went down and is not handed over yet: what
  // it received and was not taken (possibly nothing), oldest first.
  void connectionEnded();
  QList<QByteArray> ended_;
  int tries_ = 0;
  bool open_ = false;        // connected, and its end not yet put away
  bool connecting_ = false;  // the tries of one Connect are running
  bool trying_ = false;      // one try is waiting for its answer
  int round_ = 0;            // a try left over from an earlier Connect does not run
};
