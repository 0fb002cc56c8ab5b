// Logo previews in real widgets, the images served over local HTTPS: the
// latest choice wins, a logo is fetched once per run, other names clear.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include "online/LogoPreview.h"
#include "online/ui/LogoPreview.h"
#include "support/TlsTestServer.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {
QByteArray imageBytes(const char* format, QColor color, int w) {
  QImage image(w, 20, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}
// Qt writes no GIF: a 1 x 1 one as every browser knows it.
QByteArray tinyGif() {
  static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                      0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00,
                                      0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                      0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}
}  // namespace

class LogoPreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tls.Start()) {
      NORRVIK_REQUIRE_TOOL("openssl");
      GTEST_SKIP() << "no test certificate";
    }
    ClearLogoCache();
    images["/includes/logos/Red%20Hill.jpg"] = imageBytes("JPEG", Qt::red, 40);
    images["/includes/logos/Blue.gif"] = tinyGif();
    images["/includes/logos/Fake.gif"] = "<html>not an image</html>";
    server.responder = [this](const RecordedRequest& r, int& status, QByteArray& body) {
      server.delayMs = r.path.contains("Red") ? slowMs : 0;
      status = images.contains(r.path) ? 200 : 404;
      body = images.value(r.path, "missing");
    };
    combo.setEditable(true);
    combo.addItems({QStringLiteral("Red Hill.jpg"), QStringLiteral("Blue.gif"), QStringLiteral("Fake.gif"),
                    QStringLiteral("Logo.png")});
  }
  void TearDown() override {
    WaitForLogoLoads();
    ClearLogoCache();
  }
  void choose(const QString& name) {
    combo.setCurrentText(name);
    StartLogoPreview(&combo, &image, server.url(QStringLiteral("/includes/logos")));
  }
  int shownWidth() const { return image.pixmap().isNull() ? 0 : image.pixmap().width(); }

  TlsTestServer tls;
  LocalHttpServer& server = tls.server;
  QMap<QByteArray, QByteArray> images;
  int slowMs = 0;
  QComboBox combo;
  QLabel image;
};

TEST_F(LogoPreviewWindowTest, ALogoChosenTwiceIsFetchedOnce) {
  choose(QStringLiteral("Red Hill.jpg"));
  WaitForLogoLoads();
  EXPECT_EQ(shownWidth(), 40);
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests[0].path, "/includes/logos/Red%20Hill.jpg");
  choose(QStringLiteral("Blue.gif"));
  WaitForLogoLoads();
  EXPECT_EQ(shownWidth(), 1);
  choose(QStringLiteral("Red Hill.jpg"));
  WaitForLogoLoads();
  EXPECT_EQ(shownWidth(), 40);
  EXPECT_EQ(server.requests.size(), 2);
}

TEST_F(LogoPreviewWindowTest, ASlowLogoIsReplacedByALaterChoice) {
  slowMs = 600;
  choose(QStringLiteral("Red Hill.jpg"));
  choose(QStringLiteral("Blue.gif"));
  WaitForLogoLoads();
  EXPECT_EQ(server.requests.size(), 2);
  EXPECT_EQ(shownWidth(), 1);  // the red one came last and was not shown
  EXPECT_EQ(LogoComboTag(&combo), 2);
}

TEST_F(LogoPreviewWindowTest, OtherNamesAndBadBytesShowNothing) {
  choose(QStringLiteral("Blue.gif"));
  WaitForLogoLoads();
  ASSERT_EQ(shownWidth(), 1);
  choose(QStringLiteral("Logo.png"));
  WaitForLogoLoads();
  EXPECT_EQ(shownWidth(), 0);
  EXPECT_EQ(server.requests.size(), 1);  // nothing downloaded for it
  choose(QStringLiteral("Fake.gif"));
  WaitForLogoLoads();
  EXPECT_EQ(shownWidth(), 0);
  // The name cannot climb out of the logo folder.
  choose(QStringLiteral("../../secret/Other.gif"));
  WaitForLogoLoads();
  EXPECT_EQ(server.requests.last().path, "/includes/logos/Other.gif");
  // A JPEG's bytes under a GIF's name are not decoded as a JPEG, and the
  // picture shown stays.
  choose(QStringLiteral("Blue.gif"));
  WaitForLogoLoads();
  ShowLogoBytes(&image, QStringLiteral("x.gif"), images["/includes/logos/Red%20Hill.jpg"]);
  EXPECT_EQ(shownWidth(), 1);
}
