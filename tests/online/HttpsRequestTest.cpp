// The HTTPS exchange against a real TLS server on 127.0.0.1 whose
// certificate the test trusts as a CA (verification stays on).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include "online/KestruneHTTPS.h"
#include "online/MyHTTPPostThreaded.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {
class HttpsRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NORRVIK_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(dir.isValid());
    tc = MakeTestCertificate(dir.path());
    ASSERT_FALSE(tc.cert.isNull());
    ASSERT_TRUE(server.listenTls(tc.cert, tc.key));
    saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(tc.cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
  }
  void TearDown() override {
    QSslConfiguration::setDefaultConfiguration(saved);
    HttpsConnectTimeoutMs = 10000;
    HttpsResponseTimeoutMs = 15000;
    ShutdownFormPosts();
  }
  // The message of what the call raised; empty when it returned.
  template <typename F>
  static QString Raised(F&& f) {
    try {
      f();
    } catch (const EHttpsError& e) {
      return e.Message();
    }
    return QString();
  }

  QTemporaryDir dir;
  TestCertificate tc;
  LocalHttpServer server;
  QSslConfiguration saved;
};

TEST_F(HttpsRequestTest, GetReturnsTheBodyOfA2xxAnswer) {
  server.replyBody = "12|ABC|";
  QString response;
  // The scheme in capitals is still HTTPS.
  const QString url = server.url(QStringLiteral("/SKIDLookup.php?SKID=ABC")).replace(0, 5, QStringLiteral("HTTPS"));
  EXPECT_EQ(QString(), Raised([&] { HttpsGet(url, response); }));
  EXPECT_EQ(QStringLiteral("12|ABC|"), response);
  ASSERT_EQ(1, server.requests.size());
  EXPECT_EQ("GET", server.requests[0].method.toStdString());
  EXPECT_EQ("/SKIDLookup.php?SKID=ABC", server.requests[0].path.toStdString());

  server.status = 204;
  server.replyBody.clear();
  response = QStringLiteral("old");
  EXPECT_EQ(QString(), Raised([&] { HttpsGet(server.url(QStringLiteral("/empty")), response); }));
  EXPECT_TRUE(response.isEmpty());
}

TEST_F(HttpsRequestTest, PostSendsTheFormAsUtf8WithItsContentType) {
  QString response;
  EXPECT_EQ(QString(), Raised([&] { HttpsPost(server.url(QStringLiteral("/p")), QStringLiteral("name=Åsa"), response); }));
  EXPECT_EQ(QString(), Raised([&] { HttpsPost(server.url(QStringLiteral("/p")), QString(), response); }));
  ASSERT_EQ(2, server.requests.size());
  EXPECT_EQ("POST", server.requests[0].method.toStdString());
  EXPECT_EQ(QByteArray("name=\xc3\x85sa"), server.requests[0].body);
  for (const RecordedRequest& r : server.requests)
    EXPECT_EQ("application/x-www-form-urlencoded", r.headers.value("content-type").toStdString());
}

TEST_F(HttpsRequestTest, EveryOtherOutcomeRaises) {
  QString response = QStringLiteral("untouched");
  EXPECT_EQ(QStringLiteral("HTTPS is required"),
            Raised([&] { HttpsGet(QStringLiteral("http://127.0.0.1:%1/x").arg(server.port()), response); }));
  EXPECT_TRUE(server.requests.isEmpty()) << "nothing is sent to a plain address";

  struct Case {
    int status;
    const char* message;
  };
  for (const Case& c : {Case{302, "HTTPS request failed (HTTP 302)"}, Case{301, "HTTPS request failed (HTTP 301)"},
                        Case{404, "HTTPS request failed (HTTP 404)"}, Case{500, "HTTPS request failed (HTTP 500)"}}) {
    server.status = c.status;
    server.extraHeaders = "Location: " + server.url(QStringLiteral("/elsewhere")).toLatin1() + "\r\n";
    server.requests.clear();
    EXPECT_EQ(QString::fromLatin1(c.message), Raised([&] { HttpsGet(server.url(QStringLiteral("/moved")), response); }));
    EXPECT_EQ(1, server.requests.size()) << "a redirect is never followed";
  }
  EXPECT_EQ(QStringLiteral("untouched"), response);

  // An answer cut short is no answer, whatever its status line said.
  server.status = 200;
  server.extraHeaders.clear();
  server.replyBody = "SKID~Smith~Anna";
  server.claimedLength = 400;
  EXPECT_FALSE(Raised([&] { HttpsGet(server.url(QStringLiteral("/cut")), response); }).isEmpty());
  EXPECT_EQ(QStringLiteral("untouched"), response);
  server.claimedLength = -1;

  // A trusted certificate for another host fails as well: it names
  // 127.0.0.1, the address asks for "localhost".
  server.status = 200;
  server.extraHeaders.clear();
  server.requests.clear();
  QString host = server.url(QStringLiteral("/x"));
  host.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
  const QString why = Raised([&] { HttpsGet(host, response); });
  EXPECT_TRUE(why.contains(QStringLiteral("host name"))) << why.toStdString();
  EXPECT_TRUE(server.requests.isEmpty()) << "nothing goes over a channel to the wrong host";
  EXPECT_EQ(QStringLiteral("untouched"), response);

  // An untrusted certificate fails the handshake.
  QSslConfiguration::setDefaultConfiguration(saved);
  EXPECT_FALSE(Raised([&] { HttpsGet(server.url(QStringLiteral("/x")), response); }).isEmpty());
}

TEST_F(HttpsRequestTest, AServerThatNeverAnswersRunsOutOfTime) {
  server.neverAnswer = true;
  HttpsResponseTimeoutMs = 300;
  QString response;
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(QStringLiteral("HTTPS request timed out waiting for the answer"),
            Raised([&] { HttpsGet(server.url(QStringLiteral("/silent")), response); }));
  EXPECT_LT(t.elapsed(), 5000);

  // A port where nobody completes the handshake: the connection time-out.
  QTcpServer mute;
  ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
  HttpsConnectTimeoutMs = 300;
  EXPECT_EQ(QStringLiteral("HTTPS request timed out while connecting"),
            Raised([&] { HttpsGet(QStringLiteral("https://127.0.0.1:%1/").arg(mute.serverPort()), response); }));
}

// The answer time-out is one deadline for the whole answer: a server that
// sends a byte now and then does not hold the caller past it. An answer in
// time is read whole, however it arrives.
TEST_F(HttpsRequestTest, AnAnswerTrickledPastTheDeadlineIsRefused) {
  HttpsResponseTimeoutMs = 1500;
  server.replyBody = "12|ABC|";
  server.trickleMs = 50;  // 7 bytes in about 350 ms
  QString response;
  EXPECT_EQ(QString(), Raised([&] { HttpsGet(server.url(QStringLiteral("/slow")), response); }));
  EXPECT_EQ(QStringLiteral("12|ABC|"), response);

  server.replyBody = QByteArray(40, 'x');
  server.trickleMs = 250;  // 10 s in all, a byte well inside each time-out
  response = QStringLiteral("untouched");
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(QStringLiteral("HTTPS request timed out waiting for the answer"),
            Raised([&] { HttpsPost(server.url(QStringLiteral("/trickle")), QStringLiteral("a=1"), response); }));
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(QStringLiteral("untouched"), response);
}

// Each caller says how much answer it can use; more is refused, whether the
// answer announces its length or only grows past the limit.
TEST_F(HttpsRequestTest, AnAnswerLargerThanTheCallerCanUseIsRefused) {
  QString response;
  server.replyBody = QByteArray(1000, 'a');
  EXPECT_EQ(QString(), Raised([&] { HttpsGet(server.url(QStringLiteral("/fits")), response, nullptr, 1000); }));
  EXPECT_EQ(1000, response.size());

  response = QStringLiteral("untouched");
  server.replyBody = QByteArray(1001, 'a');
  EXPECT_EQ(QStringLiteral("HTTPS answer too large"),
            Raised([&] { HttpsGet(server.url(QStringLiteral("/big")), response, nullptr, 1000); }));
  // The general limit stands without a word from the caller.
  server.replyBody = QByteArray(kHttpsAnswerMaxBytes + 1, 'a');
  EXPECT_EQ(QStringLiteral("HTTPS answer too large"),
            Raised([&] { HttpsPost(server.url(QStringLiteral("/huge")), QStringLiteral("a=1"), response); }));
  EXPECT_EQ(QStringLiteral("untouched"), response);
}

TEST_F(HttpsRequestTest, TheFormPostTakesHttpsAddressesThroughTheSameExchange) {
  PostFormTimeoutMs = 5000;
  server.replyBody = "posted";
  QString response;
  PostFormThreaded(server.url(QStringLiteral("/errlog.php")), QStringLiteral("?a=1"), response);
  EXPECT_EQ(QStringLiteral("posted"), response);
  ASSERT_EQ(1, server.requests.size());
  EXPECT_EQ("&a=1", server.requests[0].body.toStdString());

  // A redirect is a failure there too: an empty reply.
  server.status = 302;
  server.extraHeaders = "Location: " + server.url(QStringLiteral("/other")).toLatin1() + "\r\n";
  PostFormThreaded(server.url(QStringLiteral("/errlog.php")), QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty());
  EXPECT_EQ(2, server.requests.size());
  PostFormTimeoutMs = 20000;
}
}  // namespace
