#pragma once
// A local HTTPS server that the program's network clients trust for the
// length of one test: a certificate made once per test program, added to
// the default TLS configuration until the object goes.

#include <QSslConfiguration>
#include <QTemporaryDir>

#include "support/LocalHttpServer.h"

struct TlsTestServer {
  LocalHttpServer server;
  QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
  bool listening = false;

  // False when no certificate could be made (openssl missing).
  bool Start() {
    static QTemporaryDir dir;
    static TestCertificate cert = MakeTestCertificate(dir.path());
    if (cert.cert.isNull()) return false;
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(cert.cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    listening = server.listenTls(cert.cert, cert.key);
    return listening;
  }
  ~TlsTestServer() { QSslConfiguration::setDefaultConfiguration(saved); }
};
