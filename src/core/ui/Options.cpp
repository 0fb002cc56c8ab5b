#include "core/ui/Options.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/SetDataPath.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("Options");
constexpr int32_t kUnlimitedBackups = 999;
constexpr int kKeepCountMaxTyped = 2;

QLabel* note(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}
}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Options"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  layout->addWidget(PageControl1);

  TabSheet1 = new QWidget(PageControl1);
  auto* folderPage = new QVBoxLayout(TabSheet1);
  Label1 = new QLabel(QStringLiteral("Default Folder for Data Files (races):"), TabSheet1);
  Label2 = new QLabel(TabSheet1);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ChangeButton = new QPushButton(QStringLiteral("Change"), TabSheet1);
  folderPage->addWidget(Label1);
  folderPage->addWidget(Label2);
  folderPage->addWidget(ChangeButton, 0, Qt::AlignLeft);
  folderPage->addStretch();
  PageControl1->addTab(TabSheet1, QStringLiteral("Default Folder"));

  TabSheet2 = new QWidget(PageControl1);
  auto* savePage = new QVBoxLayout(TabSheet2);
  auto* secondsRow = new QHBoxLayout;
  SecondsPerSaveEdit = new QLineEdit(QStringLiteral("60"), TabSheet2);
  SecondsPerSaveEdit->setObjectName(QStringLiteral("SecondsPerSaveEdit"));
  secondsRow->addWidget(new QLabel(QStringLiteral("Save every"), TabSheet2));
  secondsRow->addWidget(SecondsPerSaveEdit);
  secondsRow->addWidget(new QLabel(QStringLiteral("seconds"), TabSheet2));
  secondsRow->addStretch();
  savePage->addLayout(secondsRow);
  savePage->addWidget(note(QStringLiteral("It can be set as low as 1 second, but be very careful when below 10 seconds."),
                           TabSheet2));
  savePage->addWidget(note(QStringLiteral("The auto save feature cannot be turned off but can be set as high as "
                                          "3600 seconds (1 hour)"),
                           TabSheet2));
  savePage->addWidget(note(QStringLiteral("The race data is automatically saved whenever the software is closed"),
                           TabSheet2));

  auto* backupRow = new QHBoxLayout;
  ComboBox2 = new QComboBox(TabSheet2);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItem(QStringLiteral("never"));
  for (int m = 1; m <= 10; ++m) ComboBox2->addItem(QString::number(m));
  for (int m : {15, 20, 25, 30, 35, 40, 45, 60}) ComboBox2->addItem(QString::number(m));
  // Only the list may choose: a typed interval would bypass it.
  ComboBox2->installEventFilter(this);
  backupRow->addWidget(new QLabel(QStringLiteral("Backup every"), TabSheet2));
  backupRow->addWidget(ComboBox2);
  backupRow->addWidget(new QLabel(QStringLiteral("minutes"), TabSheet2));
  backupRow->addStretch();
  savePage->addLayout(backupRow);

  auto* keepRow = new QHBoxLayout;
  ComboBox3 = new QComboBox(TabSheet2);
  ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
  ComboBox3->setEditable(true);
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  ComboBox3->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                       QStringLiteral("Unlimited")});
  // The limit holds for typing only, so the list can still put "Unlimited"
  // into the box (a maximum length on the edit would cut it short).
  ComboBox3->lineEdit()->installEventFilter(this);
  keepRow->addWidget(new QLabel(QStringLiteral("Number of Backups to keep"), TabSheet2));
  keepRow->addWidget(ComboBox3);
  keepRow->addStretch();
  savePage->addLayout(keepRow);
  SpeedButton1 = new QPushButton(QStringLiteral("About Backups"), TabSheet2);
  savePage->addWidget(SpeedButton1, 0, Qt::AlignLeft);
  savePage->addStretch();
  PageControl1->addTab(TabSheet2, QStringLiteral("Save / Backup Time"));

  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TOptionsForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    if (watched == ComboBox2) return event->type() == QEvent::KeyPress;
    if (watched == ComboBox3->lineEdit() && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString typed = key->text();
      if (!typed.isEmpty() && typed.at(0).isPrint()) {
        const QLineEdit* edit = ComboBox3->lineEdit();
        if (edit->text().size() - edit->selectedText().size() + typed.size() > kKeepCountMaxTyped) return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TOptionsForm::FormShow() {
  try {
    PageControl1->setCurrentIndex(0);
    Label2->setText(DataFolder);
    SecondsPerSaveEdit->setText(QString::number(Defaults.SecondsPerSave));
    if (Defaults.MinutesPerBackup == 0) {
      ComboBox2->setCurrentIndex(0);
    } else {
      // An interval that is not in the list is shown all the same, as the
      // settings file holds it.
      const QString minutes = QString::number(Defaults.MinutesPerBackup);
      if (ComboBox2->findText(minutes) < 0) ComboBox2->addItem(minutes);
      ComboBox2->setCurrentIndex(ComboBox2->findText(minutes));
    }
    if (Defaults.BackupsToKeep == 0)
      ComboBox3->setEditText(QStringLiteral("10"));
    else if (Defaults.BackupsToKeep == kUnlimitedBackups)
      ComboBox3->setEditText(QStringLiteral("Unlimited"));
    else
      ComboBox3->setEditText(QString::number(Defaults.BackupsToKeep));
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TOptionsForm::ChangeButtonClick() {
  try {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Folder;
    request.title = QStringLiteral("Default Folder for Data Files (races):");
    request.initialDir = Label2->text();
    if (ExecuteFileDialog(request)) Label2->setText(request.fileName);
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TOptionsForm::SpeedButton1Click() {
  MessageDlg(QStringLiteral(
                 "Automatic Backups:\r\rThis option will periodically make a backup of the current race file.\r\r"
                 "Backups are created in a sub folder of the Default Folder called\r'Backups'. A sequence number is "
                 "added to the file name as backups\rare created.\r\rBackups are only made if the data has changed "
                 "since the last backup.\rYou may select how many backups will be kept for each file.\r\rIf a backup "
                 "is needed simply open it from the Backups folder. To work\rout which file to use it may be useful "
                 "to look at the date and time\rthe file was created, or the file size."),
             TMsgDlgType::mtInformation, mbOK);
}

void TOptionsForm::OKButtonClick() {
  try {
    const int32_t seconds = StrToIntSafe(SecondsPerSaveEdit->text());
    if (seconds >= 1 && seconds <= 3600) {
      Defaults.SecondsPerSave = seconds;
    } else {
      MessageDlg(QStringLiteral("Save time must be in the range of 1 to 3600 seconds!"), TMsgDlgType::mtError, mbOK);
      SecondsPerSaveEdit->setText(QString::number(Defaults.SecondsPerSave));
    }
    Defaults.MinutesPerBackup = StrToIntSafe(ComboBox2->currentText());
    Defaults.BackupsToKeep = ComboBox3->currentText() == QLatin1String("Unlimited")
                                 ? kUnlimitedBackups
                                 : StrToIntSafe(ComboBox3->currentText());
    const QString newFolder = Label2->text();
    // The chooser gives a folder without the separator that the default
    // data folder ends with; that is no change of folder.
    if (QDir::cleanPath(newFolder) != QDir::cleanPath(DataFolder)) {
      if (MessageDlg(QStringLiteral("Change the data folder from:\r\r") + DataFolder + QStringLiteral("\r\r") +
                         QStringLiteral("to:") + QStringLiteral("\r\r") + newFolder + QStringLiteral("\r\r") +
                         QStringLiteral("Are you sure?"),
                     TMsgDlgType::mtConfirmation, mbOKCancel) == mrOk)
        ChangeDataFolder(newFolder);
    }
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
  accept();
}
