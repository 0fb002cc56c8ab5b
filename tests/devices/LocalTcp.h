#pragma once
// A port on 127.0.0.1 where nobody listens: a LAN timer that is not there.

#include <QTcpServer>

inline quint16 RefusingLocalPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}
