// The competitor list download from a local HTTP server and the results
// upload to a local FTP server.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "USCSAFixture.h"
#include "core/SetDataPath.h"
#include "platform/SettingsStore.h"
#include "reports/USCSALib.h"
#include "reports/USCSATransfer.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {

// The tests compare the saved file with these bytes. The text is plain ASCII with \r\n line ends,
// so code page conversion leaves it as it is.
const QByteArray kList =
    "USCSA#,Gender,Last,First,Birth,Year,Team,Conf,Status\r\n"
    "1001,M,\"Smith, Jr.\",John,,,uvm,,\r\n"
    "1002,F,Berg,Ann,,,Mid,,\r\n";

class USCSATransferTest : public USCSAFixture {
 public:
  void SetUp() override {
    USCSAFixture::SetUp();
    // Five seconds in place of the thirty that TearDown puts back, so a transfer that hangs fails
    // the test sooner.
    USCSATransferTimeoutMs = 5000;
  }
  void TearDown() override {
    // The host setting is stored outside the fixture's own members, so it has to be removed or the
    // next test would start with it.
    for (const char* key : {kUSCSAListHostSetting, kUSCSAFtpHostSetting, kUSCSAFtpUserSetting, kUSCSAFtpPasswordSetting})
      RemoveSetting(SettingsScope::Product, QString::fromLatin1(key));
    USCSATransferTimeoutMs = 30'000;
    USCSAFixture::TearDown();
  }
  // An ASSERT that fails in here returns from this helper and not from the calling test.
  static void SetHost(const QString& host) {
    ASSERT_TRUE(WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAListHostSetting), host));
  }
};

TEST_F(USCSATransferTest, ListUrlComesFromThePlainHostSetting) {
  // A host without a port gets 8080, and a given port is kept. A path, a user name or a scheme in
  // the setting gives an empty URL, so the setting can hold no more than host and port.
  const struct {
    const char *host, *url;
  } cases[] = {
      {"", ""},
      {"results.example.org", "http://results.example.org:8080/RaceNetData/CompetitorList/"},
      {"127.0.0.1:9000", "http://127.0.0.1:9000/RaceNetData/CompetitorList/"},
      {"evil.org/x?", ""},
      {"user@host", ""},
      {"http://host", ""},
  };
  for (const auto& c : cases) {
    SetHost(QString::fromUtf8(c.host));
    EXPECT_EQ(c.url, S(USCSAListUrl())) << c.host;
  }
}

TEST_F(USCSATransferTest, DownloadsSavesAndLoadsTheList) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.replyBody = kList;
  SetHost(QStringLiteral("127.0.0.1:%1").arg(server.port()));
  ASSERT_TRUE(DownloadUSCSAListFile());
  // ASSERT guards the indexing of the first request below.
  ASSERT_EQ(1, server.requests.size());
  EXPECT_EQ("GET", server.requests[0].method.toStdString());
  EXPECT_EQ("/RaceNetData/CompetitorList/", server.requests[0].path.toStdString());
  // The header line of the reply is not counted as a competitor.
  ASSERT_EQ(2, USCSACount);
  EXPECT_EQ("Smith, Jr.", S(USCSAList[1].LastName));
  QFile f(USCSAListFileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(kList, f.readAll());
}

TEST_F(USCSATransferTest, AFailedDownloadKeepsTheOldFileAndTable) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.replyBody = kList;
  SetHost(QStringLiteral("127.0.0.1:%1").arg(server.port()));
  // This good download sets the state that the failures below must leave alone: two entries and a
  // file equal to kList.
  ASSERT_TRUE(DownloadUSCSAListFile());

  // The 404 case sends a valid list, so the status alone has to reject it. The second body has
  // nothing but blank lines, and the third is one byte over the limit.
  const struct {
    const char* what;
    int status;
    QByteArray body;
  } cases[] = {
      {"HTTP error", 404, kList},
      {"empty answer", 200, " \r\n \r\n"},
      {"over the size cap", 200, QByteArray(kMaxUSCSAListBytes + 1, 'x')},
  };
  for (const auto& c : cases) {
    server.status = c.status;
    server.replyBody = c.body;
    // Cleared for each case, so the message found below can't come from an earlier one.
    ErrorLogText.clear();
    EXPECT_FALSE(DownloadUSCSAListFile()) << c.what;
    EXPECT_EQ(2, USCSACount) << c.what;
    QFile f(USCSAListFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(kList, f.readAll()) << c.what;
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("download failed"))) << c.what;
  }
  SetHost(QString());
  EXPECT_FALSE(DownloadUSCSAListFile()) << "no host set";
  // The good download and the three failures make four requests, and less the first that is 3. A
  // request sent without a host would make it 4.
  EXPECT_EQ(3, server.requests.size() - 1) << "nothing was asked without a host";
}

TEST_F(USCSATransferTest, UploadsTheFileByteForByteAndHidesTheLogin) {
  NORRVIK_REQUIRE_PYFTPDLIB();
  QTemporaryDir ftpRoot;
  ASSERT_TRUE(ftpRoot.isValid());
  LocalFtpServer ftp;
  ASSERT_TRUE(ftp.Start(ftpRoot.path(), QStringLiteral("racecrew"), QStringLiteral("S3cret-pw!")));

  int32_t s = Racer(1, QStringLiteral("A"));
  Race.Comps[s].Bib = QStringLiteral("A&B");
  Race.Comps[s].FirstName = QStringLiteral("\u00C5sa");
  const QByteArray doc = USCSAResultsDocument({QStringLiteral("GS-1"), QStringLiteral("GS"), QStringLiteral("Kim"),
                                               QStringLiteral("k@x.org"), QStringLiteral("555")});
  USCSAFtpAccount account{QStringLiteral("127.0.0.1:%1").arg(ftp.port), QStringLiteral("racecrew"),
                          QStringLiteral("S3cret-pw!")};
  QString error;
  ASSERT_TRUE(USCSAFtpUpload(account, QStringLiteral("GS-1.xml"), doc, error)) << S(error);
  QFile arrived(ftpRoot.path() + QStringLiteral("/GS-1.xml"));
  ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
  EXPECT_EQ(doc, arrived.readAll()) << "byte for byte";

  // A refused login: reported, without the password or the user anywhere.
  ErrorLogText.clear();
  // Just the password changes, so the refusal comes from the login and not from the address or the
  // user.
  account.Password = QStringLiteral("wrong-pw-77");
  error.clear();
  EXPECT_FALSE(USCSAFtpUpload(account, QStringLiteral("GS-2.xml"), doc, error));
  EXPECT_FALSE(error.isEmpty());
  // Both the text returned to the caller and the log are searched, since either could carry the
  // login out.
  for (const QString& text : {error, ErrorLogText}) {
    EXPECT_FALSE(text.contains(QStringLiteral("wrong-pw-77"))) << S(text);
    EXPECT_FALSE(text.contains(QStringLiteral("racecrew"))) << S(text);
  }
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("Results upload failed"))) << S(ErrorLogText);
  EXPECT_FALSE(QFile::exists(ftpRoot.path() + QStringLiteral("/GS-2.xml")));

  // No server set: nothing is tried.
  error.clear();
  // An empty account has no host, and the error must say so.
  EXPECT_FALSE(USCSAFtpUpload({}, QStringLiteral("x.xml"), doc, error));
  EXPECT_TRUE(error.contains(QStringLiteral("no results server")));
}

}  // namespace
