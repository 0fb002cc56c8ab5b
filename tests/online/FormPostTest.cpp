/*
 * Posts forms through PostFormThreaded to small local servers and checks what went out and what
 * came back. The reply arrives in a string passed by the caller, and failures show there as an
 * empty text, so several tests fill it first to prove that it was overwritten. The length of the
 * wait is the global PostFormTimeoutMs, and PostBusy must be false again once a call has returned.
 * Because a call can give up before its worker is done, each test ends by shutting the posts down.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include "online/MyHTTPPostThreaded.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {
class FormPostTest : public ::testing::Test {
 protected:
  // A wait of 5 s instead of 20 s limits how long a post without an answer can hold up a test.
  void SetUp() override { PostFormTimeoutMs = 5000; }
  void TearDown() override {
    ShutdownFormPosts();
    PostFormTimeoutMs = 20000;
  }
};

TEST_F(FormPostTest, PostsTheFormAsGivenAndReturnsTheReply) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.replyBody = "Thanks";
  QString response;
  // The leading "?" must arrive as "&". FormField encodes the value, so "x&y=z" stays one field:
  // "&" becomes %26, "=" %3D, the blank %20 and the carriage return %0D.
  PostFormThreaded(server.url(QStringLiteral("/errlog.php")),
                   QStringLiteral("?a=1&") + FormField(QStringLiteral("log"), QStringLiteral("x&y=z \r")), response);
  EXPECT_EQ("Thanks", response.toStdString());
  ASSERT_EQ(1, server.requests.size());
  EXPECT_EQ("POST", server.requests[0].method.toStdString());
  EXPECT_EQ("/errlog.php", server.requests[0].path.toStdString());
  EXPECT_EQ("&a=1&log=x%26y%3Dz%20%0D", server.requests[0].body.toStdString());
  EXPECT_EQ("application/x-www-form-urlencoded", server.requests[0].headers.value("content-type").toStdString());
  EXPECT_FALSE(PostBusy);
}

TEST_F(FormPostTest, FailuresGiveAnEmptyReply) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.status = 500;
  QString response = QStringLiteral("old");
  PostFormThreaded(server.url(QStringLiteral("/x")), QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty());
  QString dead;
  {
    // The inner block ends the server's life while its address is kept, so the next post goes to a
    // port where this server no longer listens.
    LocalHttpServer gone;
    ASSERT_TRUE(gone.listen());
    dead = gone.url(QStringLiteral("/x"));
  }
  PostFormThreaded(dead, QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty());
  // An address that is neither HTTP nor HTTPS also ends in an empty reply.
  PostFormThreaded(QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty());
}

// A plain page that answers with a redirect does not get to send the form
// (the error log, the race file) on to another address.
TEST_F(FormPostTest, APlainPostNeverFollowsARedirect) {
  LocalHttpServer elsewhere;
  ASSERT_TRUE(elsewhere.listen());
  elsewhere.replyBody = "Taken";
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  // 307 and 308 matter most here: they ask a client to repeat the same method and body at the new
  // address, which would hand over the whole form.
  for (int status : {301, 302, 307, 308}) {
    server.status = status;
    server.extraHeaders = "Location: " + elsewhere.url(QStringLiteral("/other.php")).toLatin1() + "\r\n";
    // Cleared in each round so that the count of one below covers this status alone.
    server.requests.clear();
    QString response = QStringLiteral("old");
    PostFormThreaded(server.url(QStringLiteral("/errlog.php")), QStringLiteral("log=secret"), response);
    EXPECT_TRUE(response.isEmpty()) << status;
    EXPECT_EQ(1, server.requests.size()) << status;
    EXPECT_TRUE(elsewhere.requests.isEmpty()) << status;
  }
}

TEST_F(FormPostTest, GivesUpAfterTheWaitAndALateReplyNeverReachesTheNextCall) {
  LocalHttpServer slow;
  ASSERT_TRUE(slow.listen());
  slow.delayMs = 800;
  slow.replyBody = "late";
  // The wait ends after 200 ms while the reply comes after 800 ms, so the call returns with its
  // worker still waiting for "late".
  PostFormTimeoutMs = 200;
  QString response = QStringLiteral("old");
  QElapsedTimer t;
  t.start();
  PostFormThreaded(slow.url(QStringLiteral("/slow")), QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty());
  EXPECT_LT(t.elapsed(), 700);  // returned at the end of its wait, not with the reply
  EXPECT_FALSE(PostBusy);

  LocalHttpServer fast;
  ASSERT_TRUE(fast.listen());
  // The late reply is due roughly 600 ms into this second call, which gets its own at about 900
  // ms. If the two shared a result, "late" would turn up here instead of "mine".
  fast.delayMs = 900;  // the stale worker finishes while this call waits
  fast.replyBody = "mine";
  PostFormTimeoutMs = 3000;
  PostFormThreaded(fast.url(QStringLiteral("/fast")), QStringLiteral("b=2"), response);
  EXPECT_EQ("mine", response.toStdString());
}

TEST_F(FormPostTest, ASecondPostDuringTheWaitReturnsEmptyAtOnce) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.delayMs = 300;
  QString inner = QStringLiteral("untouched");
  bool innerRan = false;
  // The timer fires at 50 ms, inside the 300 ms wait of the outer post, which works only because
  // that wait keeps handling events. The inner call finds a post under way, empties its reply and
  // sends nothing, hence one request at the server. The captured locals are still alive because
  // the outer call has not returned.
  QTimer::singleShot(50, [&] {
    PostFormThreaded(server.url(QStringLiteral("/second")), QStringLiteral("c=3"), inner);
    innerRan = true;
  });
  QString outer;
  PostFormThreaded(server.url(QStringLiteral("/first")), QStringLiteral("d=4"), outer);
  EXPECT_TRUE(innerRan);
  EXPECT_TRUE(inner.isEmpty());
  EXPECT_EQ("OK", outer.toStdString());
  EXPECT_EQ(1, server.requests.size());
}

TEST_F(FormPostTest, HttpsChecksTheServerCertificate) {
  NORRVIK_REQUIRE_TOOL("openssl");
  QTemporaryDir dir;
  const TestCertificate tc = MakeTestCertificate(dir.path());
  ASSERT_FALSE(tc.cert.isNull());
  LocalHttpServer server;
  ASSERT_TRUE(server.listenTls(tc.cert, tc.key));
  server.replyBody = "secure";

  QString response = QStringLiteral("old");
  PostFormThreaded(server.url(QStringLiteral("/s")), QStringLiteral("a=1"), response);
  EXPECT_TRUE(response.isEmpty()) << "an untrusted certificate must be refused";

  // The default configuration holds for the whole process, so the test's CA is added for one post
  // and taken out before the result is checked.
  const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = saved;
  trusting.addCaCertificate(tc.cert);
  QSslConfiguration::setDefaultConfiguration(trusting);
  PostFormThreaded(server.url(QStringLiteral("/s")), QStringLiteral("a=1"), response);
  QSslConfiguration::setDefaultConfiguration(saved);
  EXPECT_EQ("secure", response.toStdString());
}
}  // namespace
