// The logo names, addresses, downloads and cache against a local HTTPS
// server standing in for the service's logo folder.

#include <gtest/gtest.h>

#include "online/LogoPreview.h"
#include "support/TlsTestServer.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

// Commas separate the names, and blanks inside the list are kept as part of a name. Only the rest
// after the last comma is dropped when blank; an empty piece before a comma counts as a name.
TEST(LogoPreview, SplitsTheServiceListAsItComes) {
  const struct {
    const char* reply;
    QStringList names;
  } cases[] = {
      {"a.gif,b.jpg,", {"a.gif", "b.jpg"}},
      {"a.gif,b.jpg", {"a.gif", "b.jpg"}},      // no trailing comma: the last name still counts
      {"a.gif, b.jpg, c.gif", {"a.gif", " b.jpg", " c.gif"}},  // blanks kept
      {"a.gif,   ", {"a.gif"}},                // a blank rest adds nothing
      {",a.gif", {"", "a.gif"}},                // an empty name is a name
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLogoList(QString::fromLatin1(c.reply)), c.names) << c.reply;
  // A list of 5003 names is cut off at kMaxLogoNames, which bounds what a long reply can produce.
  QString many;
  for (int i = 0; i < 5003; ++i) many += QStringLiteral("l%1.gif,").arg(i);
  EXPECT_EQ(SplitLogoList(many).size(), kMaxLogoNames);
}

TEST(LogoPreview, NamesAndAddresses) {
  // Only the part after the last slash or backslash is kept. Here that is "x..y.gif", and without
  // its dot pair it becomes "xy.gif".
  EXPECT_EQ(SanitizeLogoName(QStringLiteral("  ../../etc/x..y.gif ")), QStringLiteral("xy.gif"));
  EXPECT_EQ(SanitizeLogoName(QStringLiteral("dir\\sub\\Big\tLogo.jpg")), QStringLiteral("BigLogo.jpg"));
  EXPECT_EQ(UrlEncodeLogoName(QStringLiteral("My Logo~1_a-b.gif")), QStringLiteral("My%20Logo~1_a-b.gif"));
  // The letter is encoded as its single Latin-1 byte, E9; UTF-8 would give %C3%A9 and so a
  // different address.
  EXPECT_EQ(UrlEncodeLogoName(QStringLiteral("é&?")), QStringLiteral("%E9%26%3F"));
  EXPECT_EQ(EnsureTrailingSlash(QStringLiteral("https://h/x")), QStringLiteral("https://h/x/"));
  EXPECT_EQ(EnsureTrailingSlash(QStringLiteral("https://h/x/")), QStringLiteral("https://h/x/"));
  // An empty address stays empty and does not turn into a bare "/".
  EXPECT_EQ(EnsureTrailingSlash(QString()), QString());
  for (const char* n : {"a.gif", "A.JPG", "b.Jpeg"}) EXPECT_TRUE(IsPreviewableLogo(QString::fromLatin1(n))) << n;
  // The ending must be the last one and needs its dot: "a.gif.exe" and a plain "jpg" are both
  // refused.
  for (const char* n : {"a.png", "a.gif.exe", "jpg", ""}) EXPECT_FALSE(IsPreviewableLogo(QString::fromLatin1(n))) << n;
}

// Names from the service never climb out of its logo folder: no "..", no
// control character, whatever was hidden between or around the dots.
TEST(LogoPreview, ASanitizedNameHoldsNoDotPairNorControlCharacter) {
  const struct {
    const char* reply;
    const char* name;
  } cases[] = {
      {".\x01.", ""},
      {".\x01.jpg", "jpg"},
      {"a.\x1f.\x02.b.gif", "a.b.gif"},
      {"....jpg", "jpg"},
      {"...jpg", ".jpg"},
      {".....gif", ".gif"},
      {"x.\t./y.gif", "y.gif"},
      {"\x01 Logo.gif\x7f", "Logo.gif\x7f"},
      {"Team.Logo.jpg", "Team.Logo.jpg"},
  };
  // Control characters have to go before the dot pairs: ".", 0x01, "." would otherwise close up
  // into ".." after the check. Pairs are taken out from what is left, so five dots before "gif"
  // lose two pairs and keep one dot, while four dots before "jpg" lose them all.
  for (const auto& c : cases) {
    const QString name = SanitizeLogoName(QString::fromLatin1(c.reply));
    EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.reply;
    EXPECT_FALSE(name.contains(QLatin1String(".."))) << c.reply;
  }
}

TEST(LogoPreview, CacheKeepsTheFirstImageOfAnAddress) {
  ClearLogoCache();
  QByteArray bytes;
  EXPECT_FALSE(TryGetCachedLogo(QStringLiteral("u"), bytes));
  // Empty bytes are not stored and do not count as the first image, so "one" can still take the
  // place afterwards.
  CacheLogo(QStringLiteral("u"), QByteArray());
  EXPECT_FALSE(TryGetCachedLogo(QStringLiteral("u"), bytes));
  CacheLogo(QStringLiteral("u"), "one");
  // A second image for the same address is ignored; replacing one takes ClearLogoCache first.
  CacheLogo(QStringLiteral("u"), "two");
  ASSERT_TRUE(TryGetCachedLogo(QStringLiteral("u"), bytes));
  EXPECT_EQ(bytes, "one");
  ClearLogoCache();
}

// The server member is just another name for the one inside tls, so tls is declared before it. The
// download time-out is a global that one test shortens, and TearDown puts it back.
class LogoDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tls.Start()) {
      NORRVIK_REQUIRE_TOOL("openssl");
      // A skip in SetUp keeps the test body from running, so the downloads are not tried without a
      // certificate.
      GTEST_SKIP() << "no test certificate";
    }
  }
  void TearDown() override { LogoDownloadTimeoutMs = 15000; }
  TlsTestServer tls;
  LocalHttpServer& server = tls.server;
};

TEST_F(LogoDownloadTest, BodiesUpToTheCapAreBytes) {
  QByteArray bytes;
  server.replyBody = QByteArray(1000, 'x');
  // The address is already encoded, and "%20" must reach the server unchanged, neither decoded nor
  // encoded again as "%2520".
  ASSERT_TRUE(DownloadUrlToBytes(server.url(QStringLiteral("/includes/logos/a%20b.gif")), bytes));
  EXPECT_EQ(bytes.size(), 1000);
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests[0].path, "/includes/logos/a%20b.gif");
  EXPECT_EQ(server.requests[0].headers.value("user-agent"), "SkarvoLogoPreview");

  // An error page is what the server sent; the decoder decides later.
  server.status = 404;
  server.replyBody = "<html>not found</html>";
  ASSERT_TRUE(DownloadUrlToBytes(server.url(QStringLiteral("/x.gif")), bytes));
  EXPECT_EQ(bytes, "<html>not found</html>");

  server.status = 200;
  server.replyBody = QByteArray();
  // A 200 answer without a body counts as a failure, since it holds no image.
  EXPECT_FALSE(DownloadUrlToBytes(server.url(QStringLiteral("/empty.gif")), bytes));

  // One byte over kMaxLogoBytes fails the whole download and leaves no cut-off image behind.
  server.replyBody = QByteArray(int(kMaxLogoBytes) + 1, 'y');
  EXPECT_FALSE(DownloadUrlToBytes(server.url(QStringLiteral("/huge.gif")), bytes));
  EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(LogoDownloadTest, FailuresAndOtherSchemes) {
  QByteArray bytes;
  server.neverAnswer = true;
  LogoDownloadTimeoutMs = 300;
  EXPECT_FALSE(DownloadUrlToBytes(server.url(QStringLiteral("/slow.gif")), bytes));
  EXPECT_FALSE(DownloadUrlToBytes(QStringLiteral("https://127.0.0.1:1/a.gif"), bytes));
  // A file address is refused rather than read from the disk.
  EXPECT_FALSE(DownloadUrlToBytes(QStringLiteral("file:///etc/hostname"), bytes));
}
