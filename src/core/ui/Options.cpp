/*
 * Edits the data folder, autosave interval and backup settings held in the global Defaults and
 * DataFolder. FormShow fills the controls when the dialog is shown, the buttons and key filters
 * change only the controls, and OKButtonClick checks the values and writes them back. The folder
 * under choice lives in Label2 until OK, where a real change must also be confirmed before
 * ChangeDataFolder is called.
 */
#include "core/ui/Options.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/SetDataPath.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_Options.h"

namespace {
const QString kUnit = QStringLiteral("Options");
// Stands for "Unlimited" in BackupsToKeep; FormShow and OKButtonClick translate between the number
// and the word.
constexpr int32_t kUnlimitedBackups = 999;
// Two typed digits reach at most 99, so typing a count cannot produce kUnlimitedBackups by
// accident.
constexpr int kKeepCountMaxTyped = 2;

// Shift is not tested, so Shift+Tab still moves backwards; with Alt or Ctrl held, no key counts as
// a dialog key.
bool IsDialogKey(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}
}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TOptionsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PageControl1 = ui->PageControl1;
  TabSheet1 = ui->TabSheet1;
  TabSheet2 = ui->TabSheet2;
  Label1 = ui->Label1;
  Label2 = ui->Label2;
  ChangeButton = ui->ChangeButton;
  SecondsPerSaveEdit = ui->SecondsPerSaveEdit;
  ComboBox2 = ui->ComboBox2;
  ComboBox3 = ui->ComboBox3;
  SpeedButton1 = ui->SpeedButton1;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  // Only the list may choose: a typed interval would bypass it.
  ComboBox2->installEventFilter(this);
  // The limit holds for typing only, so the list can still put "Unlimited"
  // into the box (a maximum length on the edit would cut it short).
  ComboBox3->lineEdit()->installEventFilter(this);

  connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::showEvent(QShowEvent* event) {
  // A spontaneous show event, such as restoring the window, must not reload the controls and
  // discard edits not yet confirmed with OK.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    // The keys that move between controls and answer the dialog still do:
    // without them the keyboard could not leave the interval list.
    if (watched == ComboBox2) return event->type() == QEvent::KeyPress && !IsDialogKey(*static_cast<QKeyEvent*>(event));
    if (watched == ComboBox3->lineEdit() && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const QString typed = key->text();
      // Backspace, Delete and the arrow keys have no printable text, so they are not held to the
      // limit.
      if (!typed.isEmpty() && typed.at(0).isPrint()) {
        const QLineEdit* edit = ComboBox3->lineEdit();
        // Selected text is about to be replaced, so it does not count. With "10" in the box and
        // nothing selected, typing 5 gives 2 - 0 + 1 = 3 and is refused; with "10" selected it
        // gives 2 - 2 + 1 = 1 and is accepted.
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
    // Zero has no number to look up; it is shown as the first item of the list.
    if (Defaults.MinutesPerBackup == 0) {
      ComboBox2->setCurrentIndex(0);
    } else {
      // An interval that is not in the list is shown all the same, as the
      // settings file holds it.
      const QString minutes = QString::number(Defaults.MinutesPerBackup);
      // Added only when missing, so showing the dialog again does not repeat the item. An interval
      // of 7 that is not in the list is appended, and the search below then finds it.
      if (ComboBox2->findText(minutes) < 0) ComboBox2->addItem(minutes);
      ComboBox2->setCurrentIndex(ComboBox2->findText(minutes));
    }
    // A stored 0 is shown as 10, so pressing OK without touching the box hands 10 on as the new
    // count.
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

// Changes only the label. DataFolder stays as it is until OK, and cancelling the chooser keeps the
// folder shown before.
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
    // Both ends are allowed. With 0 or 3601 the previous SecondsPerSave stays in force, and the
    // box shows it again.
    if (seconds >= 1 && seconds <= 3600) {
      Defaults.SecondsPerSave = seconds;
    } else {
      MessageDlg(QStringLiteral("Save time must be in the range of 1 to 3600 seconds!"), TMsgDlgType::mtError, mbOK);
      SecondsPerSaveEdit->setText(QString::number(Defaults.SecondsPerSave));
    }
    Defaults.MinutesPerBackup = StrToIntSafe(ComboBox2->currentText());
    // The word must match exactly, including its capital, to be stored as kUnlimitedBackups; other
    // text is read as a number.
    Defaults.BackupsToKeep = ComboBox3->currentText() == QLatin1String("Unlimited")
                                 ? kUnlimitedBackups
                                 : StrToIntSafe(ComboBox3->currentText());
    const QString newFolder = Label2->text();
    // The chooser gives a folder without the separator that the default
    // data folder ends with; that is no change of folder.
    if (QDir::cleanPath(newFolder) != QDir::cleanPath(DataFolder)) {
      // Declining keeps the old folder only; the autosave and backup values above are already
      // stored.
      if (MessageDlg(QStringLiteral("Change the data folder from:\r\r") + DataFolder + QStringLiteral("\r\r") +
                         QStringLiteral("to:") + QStringLiteral("\r\r") + newFolder + QStringLiteral("\r\r") +
                         QStringLiteral("Are you sure?"),
                     TMsgDlgType::mtConfirmation, mbOKCancel) == mrOk)
        ChangeDataFolder(newFolder);
    }
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
  // Reached after a logged exception too, so the dialog closes in every case.
  accept();
}
