/*
 * Shows the dialog that collects race code, race type and sender, then uploads the results
 * document or saves it to a chosen file. The fields are filled from Race and Defaults when the
 * form is shown and written back whenever the dialog ends. Both actions build the document with
 * WriteUSCSAResultsFile from the current fields; sending goes through a local file, which is read
 * back and handed to the upload. One change handler keeps both action buttons disabled until all
 * fields are filled.
 */
#include "reports/ui/ConnectToUSCSA.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/SetDataPath.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "reports/USCSATransfer.h"
#include "ui_ConnectToUSCSA.h"

namespace {
const QString kUnit = QStringLiteral("ConnectToUSCSA");

}  // namespace

TConnectToUSCSAForm::TConnectToUSCSAForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TConnectToUSCSAForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // The public pointers only borrow the widgets, which belong to the dialog through their Qt
  // parents.
  Edit1 = ui->Edit1;
  ComboBox1 = ui->ComboBox1;
  Edit2 = ui->Edit2;
  Edit3 = ui->Edit3;
  Edit4 = ui->Edit4;
  SendButton = ui->SendButton;
  SaveButton = ui->SaveButton;
  CancelButton = ui->CancelButton;
  CloseButton = ui->CloseButton;
  ProgressLabel = ui->ProgressLabel;
  ProgressBox = ui->ProgressBox;
  for (QWidget* w : {static_cast<QWidget*>(SendButton), static_cast<QWidget*>(CancelButton),
                     static_cast<QWidget*>(ProgressLabel), static_cast<QWidget*>(ProgressBox)})
    KeepPlaceWhenHidden(w);
  CloseButton->hide();
  ProgressLabel->hide();
  ProgressBox->hide();
  // Also fires when FormShow sets the texts, not just when the user types.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) connect(e, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1Change(); });
  // Only an item of the list is a race type: typed keys are not.
  ComboBox1->installEventFilter(this);
  connect(SendButton, &QPushButton::clicked, this, [this] { SendButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because deleting the unique_ptr's object needs the complete Ui type from the
// generated header.
TConnectToUSCSAForm::~TConnectToUSCSAForm() = default;

bool TConnectToUSCSAForm::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the key. Arrow keys carry no text and pass, while letters, digits and
  // Backspace do carry text and stop here.
  if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Opening the list and moving in it stay; letters would pick an item.
    if (!static_cast<QKeyEvent*>(event)->text().isEmpty() && key != Qt::Key_Space && key != Qt::Key_Return &&
        key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_Tab)
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TConnectToUSCSAForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TConnectToUSCSAForm::done(int result) {
  // accept, reject and closing the window all end in done, so the fields are stored after Cancel
  // too.
  FormClose();
  QDialog::done(result);
}

QString TConnectToUSCSAForm::RaceTypeText() const { return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(); }

USCSASenderType TConnectToUSCSAForm::Sender() const {
  // Passed by position. The type goes in with its full text here, while FormClose keeps just its
  // first two characters.
  return {Edit1->text(), RaceTypeText(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TConnectToUSCSAForm::FormShow() {
  try {
    // Undoes the look left by a successful send, so the same form can be shown again.
    SendButton->show();
    SaveButton->show();
    CancelButton->show();
    CloseButton->hide();
    ProgressLabel->hide();
    ProgressBox->hide();
    Edit1->setText(Race.USCSARaceCode);
    // Compares two characters because that is all FormClose stores of the type.
    if (!Race.USCSARaceType.isEmpty()) {
      for (int i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemText(i).left(2) == Race.USCSARaceType) ComboBox1->setCurrentIndex(i);
    } else {
      ComboBox1->setCurrentIndex(-1);
    }
    Edit2->setText(Defaults.USCSAName);
    Edit3->setText(Defaults.USCSAEmail);
    Edit4->setText(Defaults.USCSAPhone);
    // Called directly because setText signals nothing when the text stays the same, and the
    // buttons must be right in that case too.
    Edit1Change();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TConnectToUSCSAForm::FormClose() {
  try {
    Race.USCSARaceCode = Edit1->text().trimmed();
    // With no item selected this stores an empty type, which FormShow turns back into no
    // selection.
    Race.USCSARaceType = RaceTypeText().left(2);
    Defaults.USCSAName = Edit2->text().trimmed();
    Defaults.USCSAEmail = Edit3->text().trimmed();
    Defaults.USCSAPhone = Edit4->text().trimmed();
    SaveDefaultsFile();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TConnectToUSCSAForm::Edit1Change() {
  bool ok = ComboBox1->currentIndex() >= 0;
  // A field of blanks counts as empty, in line with the trimming in FormClose.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) ok = ok && !e->text().trimmed().isEmpty();
  SendButton->setEnabled(ok);
  SaveButton->setEnabled(ok);
}

void TConnectToUSCSAForm::SaveButtonClick() {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.title = QStringLiteral("Save USCSA XML File");
    r.defaultExt = QStringLiteral("xml");
    r.filter = QStringLiteral("XML files (*.xml)|*.xml");
    r.initialDir = CurrentDataFolder;
    // Goes into the dialog as the suggested name; afterwards the same field is used as the path to
    // write.
    r.fileName = USCSASafeRaceCode(Edit1->text()) + QStringLiteral(".xml");
    if (!ExecuteFileDialog(r)) return;
    QString error;
    if (!WriteUSCSAResultsFile(Sender(), r.fileName, &error)) {
      MessageDlg(QStringLiteral("The file could not be saved:\r\r") + r.fileName + QStringLiteral("\r\r") + error,
                 TMsgDlgType::mtError, mbOK);
      return;
    }
    MessageDlg(QStringLiteral("File Saved to\r\r") + r.fileName, TMsgDlgType::mtInformation, mbOK);
    // Reached only after a successful write; a cancelled dialog or a failed write leaves the form
    // open for another try.
    accept();
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TConnectToUSCSAForm::progress(const QString& line) {
  ProgressBox->addItem(line);
  ProgressBox->scrollToBottom();
  // Lets the new line be painted although the click handler is still running. User input is held
  // back, so a second click on Send cannot start another upload inside this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TConnectToUSCSAForm::SendButtonClick() {
  try {
    ProgressLabel->show();
    ProgressBox->show();
    ProgressBox->clear();
    const QString local = JoinPath(CurrentDataFolder, QStringLiteral("USCSA.txt"));
    // Taken once, so the document and the remote file name come from the same values even though
    // events are processed in between.
    const USCSASenderType sender = Sender();
    QString error;
    // A file that was not written whole is never sent.
    if (!WriteUSCSAResultsFile(sender, local, &error)) {
      progress(QStringLiteral("The results file could not be written"));
      MessageDlg(QStringLiteral("The results file could not be written:\r\r") + local + QStringLiteral("\r\r") + error,
                 TMsgDlgType::mtError, mbOK);
      return;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
      progress(QStringLiteral("The results file could not be read"));
      return;
    }
    // Read whole and closed before the upload, which takes the bytes from memory; the later
    // removal then does not meet an open file.
    const QByteArray bytes = file.readAll();
    file.close();
    progress(QStringLiteral("Connecting to USCSA..."));
    if (!USCSAFtpUpload(USCSAFtpAccountFromSettings(), USCSASafeRaceCode(sender.RaceCode) + QStringLiteral(".xml"),
                        bytes, error))
      return;  // the reason is in the error log; the file stays for a manual save
    progress(QString());
    progress(QStringLiteral("Sending"));
    progress(QString());
    progress(QStringLiteral("Race successfully sent to USCSA"));
    progress(QString());
    progress(QStringLiteral("Thank You"));
    // The local copy is dropped only after the upload has reported success.
    QFile::remove(local);
    // Leaves Close as the one button, so the race is not sent again from this showing; FormShow
    // brings the others back.
    SendButton->hide();
    CancelButton->hide();
    SaveButton->hide();
    CloseButton->show();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}
