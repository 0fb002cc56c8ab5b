/*
 * Mails the current race file through a web relay. Showing the dialog fills the sender and
 * recipient from the stored defaults, and OK stores them back before doing anything else. OK then
 * checks the fields, saves the race, reads the saved file, builds the request body and posts it,
 * stopping at the first step that fails. A panel covers the dialog during the work and has to be
 * hidden on each way out.
 */
#include "mainwindow/ui/EMailRaceFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/ui/SoftwareUpdates.h"
#include "mainwindow/EMailRaceFile.h"
#include "online/KestruneHTTPS.h"
#include "online/MyHTTPPostThreaded.h"
#include "online/ui/About.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "ui_EMailRaceFile.h"

namespace {
const QString kUnit = QStringLiteral("EMailRaceFile");

// Read from the store at each use, so a changed setting takes effect without reopening the dialog.
QString setting(const char* key) { return ReadSetting(SettingsScope::Product, QString::fromLatin1(key)).toString(); }
}  // namespace

TEmailRaceFileForm::TEmailRaceFileForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEmailRaceFileForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ToEdit = ui->ToEdit;
  FromEdit = ui->FromEdit;
  FromNameEdit = ui->FromNameEdit;
  SubjectEdit = ui->SubjectEdit;
  Memo1 = ui->Memo1;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  SpeedButton1 = ui->SpeedButton1;
  SendingPanel = ui->SendingPanel;
  RaceKeyLabel = ui->RaceKeyLabel;
  KeepPlaceWhenHidden(RaceKeyLabel);
  // Not tied straight to accept: the handler decides itself whether the dialog closes.
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

TEmailRaceFileForm::~TEmailRaceFileForm() = default;

void TEmailRaceFileForm::showEvent(QShowEvent* event) {
  // Fills the fields before the base class handles the event.
  FormShow();
  QDialog::showEvent(event);
}

void TEmailRaceFileForm::FormShow() {
  // A subject already typed survives a second showing, unlike the address fields below, which are
  // overwritten from the defaults.
  if (SubjectEdit->text().isEmpty())
    SubjectEdit->setText(QStringLiteral("Kestrune Norrvik Race File: ") + QFileInfo(RaceOptions.FileNameLabel).fileName());
  ToEdit->setText(Defaults.EmailTo);
  FromNameEdit->setText(Defaults.EmailFromName);
  FromEdit->setText(Defaults.EmailFromEmail);
  // The file holds the race's key to the live-results service: the operator
  // must know before it leaves the computer.
  RaceKeyLabel->setVisible(!Race.SKRaceKey.isEmpty());
}

void TEmailRaceFileForm::SpeedButton1Click() { ToEdit->setText(setting(kSupportEmailSetting)); }

void TEmailRaceFileForm::OKButtonClick() {
  try {
    Defaults.EmailTo = ToEdit->text();
    Defaults.EmailFromName = FromNameEdit->text();
    Defaults.EmailFromEmail = FromEdit->text();
    // Comes before the check, so the entries are remembered even when sending is refused.
    SaveDefaultsFile();

    const QString errors = EmailFieldErrors(ToEdit->text(), FromEdit->text(), SubjectEdit->text());
    if (!errors.isEmpty()) {
      MessageDlg(QStringLiteral("The following error(s) will need to be corrected before the file can be sent:\r\r") +
                     errors,
                 TMsgDlgType::mtError, mbOK);
      return;
    }

    // Sized to the whole dialog and raised, so the panel lies over the fields and buttons.
    SendingPanel->setGeometry(rect());
    SendingPanel->raise();
    SendingPanel->show();
    // The save and the post follow in this same handler; without this call the panel might not be
    // painted before they start.
    QCoreApplication::processEvents();
    const QString file = RaceOptions.FileNameLabel;
    // The file mailed is the race as it stands now; a save that fails has
    // told the operator why, and nothing goes.
    if (!SaveRace(file.isEmpty() ? QString() : QFileInfo(file).absolutePath(), QString())) {
      SendingPanel->hide();
      return;
    }
    QString text;
    // Read back from disk after the save, so the mail carries the file's contents as saved.
    if (!EmailReadWholeFile(file, text)) {
      SendingPanel->hide();
      MessageDlg(QStringLiteral("Unable to read the race file: ") + file, TMsgDlgType::mtError, mbOK);
      return;
    }
    const QString body = EmailRaceFileBody(ToEdit->text(), FromEdit->text(), FromNameEdit->text(), SubjectEdit->text(),
                                           Memo1->toPlainText(), QFileInfo(file).fileName(), text);
    // Stays empty when nothing is posted, so a missing or non-HTTPS relay address ends in the same
    // error message as a post without a reply.
    QString reply;
    const QString relay = setting(kEmailRelaySetting);
    // The file holds the race key: it never travels in the clear.
    if (IsHttpsUrl(relay))
      PostFormThreaded(relay, body, reply);
    else if (!relay.isEmpty())
      WriteErrorLog(kUnit, 2, QStringLiteral("Race file not mailed: the e-mail relay address is not HTTPS"));
    SendingPanel->hide();
    // A reply of any kind is shown as it came; its wording is not examined for success.
    if (!reply.isEmpty())
      MessageDlg(reply, TMsgDlgType::mtInformation, mbOK);
    else
      MessageDlg(QStringLiteral("Error sending email\r\rProbably because not online\ror HTML access is not being "
                                "allowed to ") +
                     setting(kMakerWebSiteSetting),
                 TMsgDlgType::mtError, mbOK);
    // Closes the dialog after a missing reply too, once the message is dismissed. The earlier
    // failures return before this and leave it open.
    accept();
  } catch (...) {
    // The exception may come while the panel is up; left there, it would cover the dialog, which
    // stays open.
    SendingPanel->hide();
    LogCurrentException(kUnit, 1);
  }
}
