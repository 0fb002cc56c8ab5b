// "Send Race to USCSA": the fields, the enabling, saving and sending to a
// local FTP server.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "../USCSAFixture.h"
#include "core/Defaults.h"
#include "platform/SettingsStore.h"
#include "reports/USCSATransfer.h"
#include "reports/ui/ConnectToUSCSA.h"
#include "support/DialogScript.h"
#include "support/KeyClick.h"

namespace {

class ConnectToUSCSATest : public USCSAFixture {
 public:
  void SetUp() override {
    USCSAFixture::SetUp();
    // Runs after the base SetUp, when the data folder already points into the temporary folder
    // that Defaults.xml is later written to.
    InitDefaults(Defaults);
    USCSATransferTimeoutMs = 5000;
    // Gives the results document one competitor.
    Racer(1, QStringLiteral("A"));
  }
  void TearDown() override {
    for (const char* key : {kUSCSAFtpHostSetting, kUSCSAFtpUserSetting, kUSCSAFtpPasswordSetting})
      RemoveSetting(SettingsScope::Product, QString::fromLatin1(key));
    USCSATransferTimeoutMs = 30'000;
    USCSAFixture::TearDown();
  }
  // Fills in all five inputs that the buttons wait for. The type index may be any real entry; -1
  // would keep the buttons disabled.
  static void Fill(TConnectToUSCSAForm& f) {
    f.Edit1->setText(QStringLiteral("GS-1"));
    f.ComboBox1->setCurrentIndex(2);
    f.Edit2->setText(QStringLiteral("Kim"));
    f.Edit3->setText(QStringLiteral("k@x.org"));
    f.Edit4->setText(QStringLiteral("555"));
  }
  // Empty lines in the box are kept, because the spacing between messages is part of what the
  // tests compare.
  static QStringList Progress(const TConnectToUSCSAForm& f) {
    QStringList lines;
    for (int i = 0; i < f.ProgressBox->count(); ++i) lines << f.ProgressBox->item(i)->text();
    return lines;
  }
};

TEST_F(ConnectToUSCSATest, ShowsTheStoredValuesAndEnablesOnlyWhenAllIsFilledIn) {
  // The globals have to be set before the form is made and shown, because that is when it takes
  // them over.
  Race.USCSARaceCode = QStringLiteral("SL-9");
  Race.USCSARaceType = QStringLiteral("CL");
  Defaults.USCSAName = QStringLiteral("Kim");
  Defaults.USCSAEmail = QStringLiteral("k@x.org");
  Defaults.USCSAPhone = QStringLiteral("555");
  TConnectToUSCSAForm f;
  f.show();
  EXPECT_EQ("Send Race to USCSA", S(f.windowTitle()));
  EXPECT_EQ("SL-9", S(f.Edit1->text()));
  // The race holds the short code "CL", and the form finds the list entry that belongs to it.
  EXPECT_EQ("CL  (Classic - XC)", S(f.ComboBox1->currentText()));
  EXPECT_EQ("Kim", S(f.Edit2->text()));
  EXPECT_TRUE(f.SendButton->isEnabled() && f.SaveButton->isEnabled());
  EXPECT_FALSE(f.CloseButton->isVisible());
  EXPECT_FALSE(f.ProgressBox->isVisible());
  EXPECT_FALSE(f.ProgressLabel->isVisible());

  // Saves a picture when NORRVIK_SHOTS names a folder; without the variable nothing is written.
  const QByteArray shots = qgetenv("NORRVIK_SHOTS");
  if (!shots.isEmpty()) f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/connect-to-uscsa.png"));
  // Blanks count as empty, so this one field is enough to disable both buttons.
  f.Edit4->setText(QStringLiteral("  "));
  EXPECT_FALSE(f.SendButton->isEnabled() || f.SaveButton->isEnabled()) << "a blank phone";
  f.Edit4->setText(QStringLiteral("556"));
  // Index -1 means no choice, and the combo then shows its placeholder instead of an entry.
  f.ComboBox1->setCurrentIndex(-1);
  EXPECT_EQ("select...", S(f.ComboBox1->placeholderText()));
  EXPECT_FALSE(f.SendButton->isEnabled()) << "no race type";
  f.ComboBox1->setCurrentIndex(1);
  EXPECT_TRUE(f.SendButton->isEnabled() && f.SaveButton->isEnabled());
  f.Edit1->setText(QStringLiteral(" SL-10 "));
  f.Edit2->setText(QStringLiteral(" Kim B "));
  // Closing without sending still stores the fields, with the blanks around them trimmed. The type
  // goes back as its code, so entry 1 gives "SL".
  f.reject();
  EXPECT_EQ("SL-10", S(Race.USCSARaceCode));
  EXPECT_EQ("SL", S(Race.USCSARaceType));
  EXPECT_EQ("Kim B", S(Defaults.USCSAName));
  EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("Defaults.xml"))) << "written at once";
}

TEST_F(ConnectToUSCSATest, CancelWithoutATypeLeavesTheTypeEmpty) {
  TConnectToUSCSAForm f;
  f.show();
  EXPECT_EQ(-1, f.ComboBox1->currentIndex());
  // A standard Qt combo box selects an entry by typed letters; here a stray key must not pick a
  // race type.
  TypeKeys(f.ComboBox1, QStringLiteral("gs"));
  EXPECT_EQ(-1, f.ComboBox1->currentIndex()) << "typed keys do not choose a type";
  f.CancelButton->click();
  EXPECT_TRUE(Race.USCSARaceType.isEmpty());
  // A second form shows that the empty type is read back as no choice and not as the first entry.
  TConnectToUSCSAForm again;
  again.show();
  EXPECT_EQ(-1, again.ComboBox1->currentIndex()) << "starts again from select...";
}

TEST_F(ConnectToUSCSATest, SavesTheDocumentOrReportsTheFailure) {
  TConnectToUSCSAForm f;
  f.show();
  Fill(f);
  f.Edit1->setText(QStringLiteral("GS/1"));
  const QString bad = dir.path() + QStringLiteral("/missing/GS_1.xml");
  // The scripted answers are queued before the click, because the click runs the file dialog and
  // the message to their end. The folder in this path doesn't exist, so the write fails after the
  // path was chosen.
  DialogScript::ExpectFile(FileDialogRequest::Save, bad);
  DialogScript::ExpectMessagePrefix(QStringLiteral("The file could not be saved:\r\r") + bad);
  f.SaveButton->click();
  EXPECT_TRUE(f.isVisible()) << "the dialog stays for another try";

  const QString good = dir.path() + QStringLiteral("/GS_1.xml");
  DialogScript::ExpectFile(FileDialogRequest::Save, good);
  DialogScript::ExpectMessage(QStringLiteral("File Saved to\r\r") + good);
  // The same form is used again with a path that works, and this time it closes itself.
  f.SaveButton->click();
  EXPECT_FALSE(f.isVisible());
  QFile saved(good);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Sender() still gives the entered values after the form has closed, so the expected document
  // can be built from it.
  EXPECT_EQ(USCSAResultsDocument(f.Sender()), saved.readAll());
}

TEST_F(ConnectToUSCSATest, SendsToTheServerAndKeepsTheFileWhenRefused) {
  NORRVIK_REQUIRE_PYFTPDLIB();
  QTemporaryDir ftpRoot;
  ASSERT_TRUE(ftpRoot.isValid());
  LocalFtpServer ftp;
  ASSERT_TRUE(ftp.Start(ftpRoot.path(), QStringLiteral("crew"), QStringLiteral("pw-123456")));
  // The account comes from these settings, while the sender's details come from the form. The
  // password starts out wrong so that the first attempt is refused.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpHostSetting), QStringLiteral("127.0.0.1:%1").arg(ftp.port));
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpUserSetting), QStringLiteral("crew"));
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpPasswordSetting), QStringLiteral("wrong-one"));

  TConnectToUSCSAForm f;
  f.show();
  Fill(f);
  // The results are written to this file before the upload starts. A refused login leaves it in
  // place and the later success removes it.
  const QString local = dir.path() + QStringLiteral("/USCSA.txt");
  f.SendButton->click();
  // The progress ends at the connecting line, and the Send and Save buttons stay for another
  // attempt.
  EXPECT_EQ(QStringList{QStringLiteral("Connecting to USCSA...")}, Progress(f)) << "stops after its last line";
  EXPECT_TRUE(QFile::exists(local));
  EXPECT_TRUE(f.SendButton->isVisible() && f.SaveButton->isVisible());
  EXPECT_FALSE(ErrorLogText.contains(QStringLiteral("wrong-one")));

  // The password is changed while the form is open, so the second click must read the settings
  // again.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAFtpPasswordSetting), QStringLiteral("pw-123456"));
  f.SendButton->click();
  // There is one connecting line and not two, because a new attempt clears the list first.
  EXPECT_EQ((QStringList{QStringLiteral("Connecting to USCSA..."), QString(), QStringLiteral("Sending"), QString(),
                         QStringLiteral("Race successfully sent to USCSA"), QString(), QStringLiteral("Thank You")}),
            Progress(f));
  // The name on the server is the race code with .xml added, unlike the local USCSA.txt.
  QFile arrived(ftpRoot.path() + QStringLiteral("/GS-1.xml"));
  ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
  EXPECT_EQ(USCSAResultsDocument(f.Sender()), arrived.readAll());
  EXPECT_FALSE(QFile::exists(local)) << "removed after the upload";
  // After a success the three action buttons give way to Close, so the race can't be sent a second
  // time from this window.
  EXPECT_FALSE(f.SendButton->isVisible() || f.SaveButton->isVisible() || f.CancelButton->isVisible());
  EXPECT_TRUE(f.CloseButton->isVisible());
  const QByteArray shots = qgetenv("NORRVIK_SHOTS");
  if (!shots.isEmpty()) f.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/connect-to-uscsa-sent.png"));
  f.CloseButton->click();
}

TEST_F(ConnectToUSCSATest, AFailedWriteStopsTheSend) {
  // The folder doesn't exist, so the local results file can't be written. The send has to stop
  // there, before any connection, which is why this test needs no server.
  DataFolder = CurrentDataFolder = dir.path() + QStringLiteral("/no-such-folder/");
  TConnectToUSCSAForm f;
  f.show();
  Fill(f);
  // A prefix is enough, as the text after the colon depends on the path and the system's error.
  DialogScript::ExpectMessagePrefix(QStringLiteral("The results file could not be written:"));
  f.SendButton->click();
  // "Connecting to USCSA..." must not appear, since the write comes before the connection.
  EXPECT_EQ(QStringList{QStringLiteral("The results file could not be written")}, Progress(f));
  EXPECT_TRUE(f.SendButton->isVisible());
  DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
}

}  // namespace
