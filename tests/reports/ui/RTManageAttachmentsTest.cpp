// The attached-reports window against a local HTTPS service: the list, a
// report fetched into the preview, a delete and a refused delete.

#include <gtest/gtest.h>

#include <QTableWidget>
#include <QUrlQuery>

#include "core/GeneralLib.h"
#include "online/SKRaceAuth.h"
#include "platform/SettingsStore.h"
#include "reports/PrintReport.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/LogoHelp.h"
#include "reports/ui/RTManageAttachments.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"
#include "support/TlsTestServer.h"

namespace {
// Drives the attached-reports window and the logo help link with the service address pointed at a
// local server or a fixed address. The window's requests go to the server, whose canned replyBody
// decides what the window does next, while DialogScript supplies the answers to the message boxes.
// Message answers are queued before the click that needs them. The service setting and
// ExecReportDialog outlive a test, so TearDown clears both.
class RTManageAttachmentsTest : public ::testing::Test {
 protected:
  TlsTestServer tls;
  void SetUp() override {
    ClearRace(Race);
    Race.RTRaceID = 1234;
    Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    if (tls.Start())
      WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
                   tls.server.url(QStringLiteral("/sk")));
  }
  void TearDown() override {
    ExecReportDialog = nullptr;
    WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting), QString());
    ClearRace(Race);
  }
  static QString Field(const QByteArray& body, const char* name) {
    return QUrlQuery(QString::fromLatin1(body)).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
  }
};
}  // namespace

TEST_F(RTManageAttachmentsTest, ListViewAndDeleteAgainstTheService) {
  if (!tls.listening) {
    NORRVIK_REQUIRE_TOOL("openssl");
    GTEST_SKIP();
  }
  TRTManageAttachmentsForm form;
  // After the ** line each line is an id, a comma and a name. Only the first comma divides, so 13
  // keeps the name "Results, final".
  form.ReportList = QStringLiteral("**\n12,Day 1\n13,Results, final");
  form.FormShow();
  ASSERT_EQ(2, form.ReportsGrid->rowCount());
  EXPECT_EQ(QStringLiteral("Results, final"), form.ReportsGrid->item(1, 1)->text());

  // View: the report comes back into the preview.
  QStringList shown;
  // Replaces the modal preview and copies the lines while it is up.
  ExecReportDialog = [&](QDialog&) {
    shown = PrintReport.Lines;
    return int(QDialog::Accepted);
  };
  tls.server.replyBody = "A^^^B^^^*PB*^^^\n";
  form.ReportsGrid->selectRow(0);
  DialogScript::ExpectMessage(
      QStringLiteral("'Day 1'\r\rIt may take a few seconds to retrieve the report.\r\rContinue?"), mrOk);
  form.PrintButtonClick();
  // ^^^ ends each line of the reply; the line break left after the last one becomes the empty
  // fourth entry.
  EXPECT_EQ((QStringList{"A", "B", "*PB*", ""}), shown);
  ASSERT_FALSE(tls.server.requests.isEmpty());
  EXPECT_TRUE(tls.server.requests.last().path.endsWith("/sk/rtattachedreports.php"));

  // A refused delete keeps the row; an accepted one removes it.
  tls.server.replyBody = "error";
  DialogScript::ExpectMessage(QStringLiteral("'Day 1'\r\rThis will Delete the report from Skarvo.\r\rContinue?"), mrOk);
  // The two messages come in this order: the question first, then the outcome once the server has
  // replied.
  DialogScript::ExpectMessage(QStringLiteral("Error connecting to site"));
  form.DeleteButtonClick();
  EXPECT_EQ(2, form.ReportsGrid->rowCount());
  // For a delete, a reply of ** means success.
  tls.server.replyBody = "**";
  DialogScript::ExpectMessage(QStringLiteral("'Day 1'\r\rThis will Delete the report from Skarvo.\r\rContinue?"), mrOk);
  DialogScript::ExpectMessage(QStringLiteral("Report successfully deleted"));
  form.DeleteButtonClick();
  ASSERT_EQ(1, form.ReportsGrid->rowCount());
  // With report 12 gone, report 13 moves up to row 0.
  EXPECT_EQ(QStringLiteral("13"), form.ReportsGrid->item(0, 0)->text());
}

TEST_F(RTManageAttachmentsTest, LogoHelpLinkOpensTheUploadPage) {
  QString opened;
  // The address is captured instead of opened, so no server is needed.
  TLogoHelpForm::OpenAddress = [&](const QString& a) { opened = a; };
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
               QStringLiteral("https://127.0.0.1:9/sk"));
  TLogoHelpForm form;
  EXPECT_EQ(QStringLiteral("Skarvo Logos"), form.windowTitle());
  form.Label2Click();
  // The setting has no slash at its end, yet the result holds /sk/logoupload.php, so SKBaseAddress
  // supplies the slash.
  EXPECT_EQ(SKBaseAddress() + QStringLiteral("logoupload.php"), opened);
  EXPECT_TRUE(opened.endsWith(QStringLiteral("/sk/logoupload.php")));
  // The hook is static and refers to a local string, so it must not outlast the test.
  TLogoHelpForm::OpenAddress = nullptr;
}
