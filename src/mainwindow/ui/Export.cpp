/*
 * Lets the operator pick and order the columns of a competitor export, previews the first lines
 * and writes the file. The competitors are the slots Start to Fini, both included, which must be
 * set before the form is shown. The two lists hold captions, while ExportSettings holds column
 * keys; FormShow translates keys to captions and Choices translates back. Changes on screen stay
 * in the controls until a finished export copies them to ExportSettings and the defaults file.
 * Preview and export both take their settings from Choices, so they follow the same selection.
 */
#include "mainwindow/ui/Export.h"

#include <QFileInfo>
#include <QRadioButton>

#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "mainwindow/ImportExport.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_Export.h"

namespace {
const QString kUnit = QStringLiteral("Export");
}  // namespace

TExportForm::TExportForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TExportForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Available = ui->Available;
  ToExport = ui->ToExport;
  TextQuoted = ui->TextQuoted;
  HeaderLine = ui->HeaderLine;
  NumberLabel = ui->NumberLabel;
  PreviewBox = ui->PreviewBox;
  PreviewMemo = ui->PreviewMemo;
  connect(ui->Right1Button, &QPushButton::clicked, this, &TExportForm::Right1ButtonClick);
  connect(ui->RightAllButton, &QPushButton::clicked, this, &TExportForm::RightAllButtonClick);
  connect(ui->Left1Button, &QPushButton::clicked, this, &TExportForm::Left1ButtonClick);
  connect(ui->LeftAllButton, &QPushButton::clicked, this, &TExportForm::LeftAllButtonClick);
  connect(ui->UpButton, &QPushButton::clicked, this, &TExportForm::UpButtonClick);
  connect(ui->DownButton, &QPushButton::clicked, this, &TExportForm::DownButtonClick);
  connect(ui->ClearButton, &QPushButton::clicked, this, &TExportForm::ClearButtonClick);
  connect(ui->LoadButton, &QPushButton::clicked, this, &TExportForm::LoadButtonClick);
  connect(ui->SaveButton, &QPushButton::clicked, this, &TExportForm::SaveButtonClick);
  connect(ui->OKButton, &QPushButton::clicked, this, &TExportForm::OKButtonClick);
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // These listen to clicked, which setChecked does not emit, so filling the form does not rebuild
  // the preview once per control.
  const QList<QAbstractButton*> previewers{ui->DelimiterRadioItem0, ui->DelimiterRadioItem1, ui->TimesFormatRadioItem0,
                                           ui->TimesFormatRadioItem1, TextQuoted, HeaderLine};
  for (QAbstractButton* b : previewers)
    connect(b, &QAbstractButton::clicked, this, &TExportForm::RefreshExportPreview);
}

TExportForm::~TExportForm() = default;

void TExportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Set before FormShow, because the preview stays empty until this flag is on.
  showing = true;
  FormShow();
}

int32_t TExportForm::DelimiterIndex() const { return ui->DelimiterRadioItem1->isChecked() ? 1 : 0; }
int32_t TExportForm::TimesFormatIndex() const { return ui->TimesFormatRadioItem1->isChecked() ? 1 : 0; }

ExportType TExportForm::Choices() const {
  ExportType s;
  s.Delimiter = DelimiterIndex();
  s.TimesFormat = TimesFormatIndex();
  s.QuotedTextFields = TextQuoted->isChecked();
  s.IncludeHeaderLine = HeaderLine->isChecked();
  // The row order of the list becomes the column order in the file.
  for (int k = 0; k < ToExport->count(); ++k) s.ExportColumn << ExportColumnKey(ToExport->item(k)->text());
  return s;
}

void TExportForm::FormShow() {
  try {
    // Both ends count: slots 5 to 8 give 4 competitors.
    const int32_t n = Fini - Start + 1;
    NumberLabel->setText(QString::number(n) + Pluralize(QStringLiteral(" Competitor"), n) +
                         QStringLiteral(" to Export"));
    setWindowTitle(QStringLiteral("Export ") + QString::number(n) + Pluralize(QStringLiteral(" Competitor"), n));
    (ExportSettings.Delimiter == 1 ? ui->DelimiterRadioItem1 : ui->DelimiterRadioItem0)->setChecked(true);
    (ExportSettings.TimesFormat == 1 ? ui->TimesFormatRadioItem1 : ui->TimesFormatRadioItem0)->setChecked(true);
    TextQuoted->setChecked(ExportSettings.QuotedTextFields);
    HeaderLine->setChecked(ExportSettings.IncludeHeaderLine);
    Available->clear();
    ToExport->clear();
    // Starts from the full list of columns; the loop below then takes out those already chosen, so
    // a column is not offered twice.
    Available->addItems(AvailableExportColumns());
    for (const QString& key : ExportSettings.ExportColumn) {
      const QString caption = ExportColumnCaption(key);
      ToExport->addItem(caption);
      const auto found = Available->findItems(caption, Qt::MatchExactly);
      // takeItem hands the item over to the caller, so it has to be deleted here.
      if (!found.isEmpty()) delete Available->takeItem(Available->row(found.first()));
    }
    RefreshExportPreview();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TExportForm::RefreshExportPreview() {
  try {
    PreviewMemo->clear();
    PreviewBox->setTitle(DelimiterIndex() == 1 ? QStringLiteral("Preview (columns with tabs may not line up in preview)")
                                               : QStringLiteral("Preview"));
    if (!showing) return;
    const ExportType s = Choices();
    // The preview has six lines in all: six competitors, or the header and five.
    int32_t m = 6;
    QStringList lines;
    if (s.IncludeHeaderLine) {
      lines << BuildHeaderLine(s);
      m = 5;
    }
    // Stops at Fini for short ranges: with slots 10 to 12 and a header, the preview is the header
    // and three lines.
    for (int32_t slot = Start; slot < Start + m && slot <= Fini; ++slot) lines << BuildExportLine(s, slot);
    PreviewMemo->setPlainText(lines.join(QLatin1Char('\n')));
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

// Moves entries to the end of the other list. takeItem releases the item and addItem takes it
// over, so nothing is copied or deleted.
void TExportForm::moveItem(QListWidget* from, QListWidget* to, bool all) {
  try {
    if (all) {
      while (from->count() > 0) to->addItem(from->takeItem(0));
    } else if (from->currentRow() >= 0 && from->currentItem()->isSelected()) {
      to->addItem(from->takeItem(from->currentRow()));
    }
    RefreshExportPreview();
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TExportForm::Right1ButtonClick() { moveItem(Available, ToExport, false); }
void TExportForm::RightAllButtonClick() { moveItem(Available, ToExport, true); }
void TExportForm::Left1ButtonClick() { moveItem(ToExport, Available, false); }
void TExportForm::LeftAllButtonClick() { moveItem(ToExport, Available, true); }

// Moves the selected column by step rows. Taking row 2 out and inserting it at row 1 pushes the
// former row 1 down to 2, which amounts to a swap.
void TExportForm::swapSelected(int step) {
  try {
    const int row = ToExport->currentRow();
    const int to = row + step;
    // Does nothing without a current row (-1), at the top when moving up, or at the bottom when
    // moving down.
    if (row < 0 || to < 0 || to >= ToExport->count()) return;
    QListWidgetItem* item = ToExport->takeItem(row);
    ToExport->insertItem(to, item);
    // The selection follows the moved column, so pressing the button repeatedly carries the same
    // one on.
    ToExport->setCurrentRow(to);
    RefreshExportPreview();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void TExportForm::UpButtonClick() { swapSelected(-1); }
void TExportForm::DownButtonClick() { swapSelected(1); }

void TExportForm::ClearButtonClick() {
  try {
    if (MessageDlg(QStringLiteral("This will clear 'Fields to Export' and set the\r'Available Fields' back to their "
                                  "default order.\r\rContinue?"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    // Resets the settings in memory only; the defaults file is not written here. FormShow then
    // rebuilds both lists and the options from them.
    ExportSettings = ExportType{};
    FormShow();
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

// Asks for a file, writes it and then keeps the choices. Leaving the file dialog or declining to
// overwrite also closes the form as accepted, with nothing written and ExportSettings unchanged,
// so the dialog result does not tell whether a file was made.
void TExportForm::OKButtonClick() {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.title = QStringLiteral("Export to . . .");
    r.initialDir = MainForm ? MainForm->ExportDataPath : QString();
    // Index 0 is the comma; only then is the csv filter and extension offered.
    const bool comma = DelimiterIndex() == 0;
    r.filter = comma ? QStringLiteral("CSV File  (*.csv)|*.csv|Any File  (*.*)|*.*") : QStringLiteral("Any File (*.*)|*.*");
    r.defaultExt = comma ? QStringLiteral("csv") : QString();
    if (!ExecuteFileDialog(r) || r.fileName.isEmpty()) return accept();
    const QString fileName = r.fileName;
    if (QFileInfo::exists(fileName) &&
        MessageDlg(fileName + QStringLiteral(" already exists") + QStringLiteral("\r\r") +
                       QStringLiteral("Do you want to overwrite this file ?"),
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return accept();
    // Taken once, so the settings kept afterwards are the ones the file was written with.
    const ExportType s = Choices();
    try {
      // The folder is remembered before writing, so the next export starts there even if this one
      // fails.
      if (MainForm) MainForm->ExportDataPath = QFileInfo(fileName).absolutePath();
      WriteExportFile(s, Start, Fini, fileName);
      const int32_t n = Fini - Start + 1;
      MessageDlg(QString::number(n) + Pluralize(QStringLiteral(" competitor"), n) + QStringLiteral(" written to:") +
                     QStringLiteral("\r\r") + fileName,
                 TMsgDlgType::mtInformation, mbOK);
    } catch (const std::exception& e) {
      LogCurrentException(kUnit, 6);
      MessageDlg(QStringLiteral("Export failed.\r\r") + QString::fromUtf8(e.what()), TMsgDlgType::mtError, mbOK);
      // Returns before the settings are stored, so a failed export leaves the defaults as they
      // were.
      return accept();
    }
    // Has its own try because the file is already written and reported: trouble saving the
    // defaults is logged but not shown as a failed export.
    try {
      ExportSettings = s;
      SaveDefaultsFile();
    } catch (...) {
      LogCurrentException(kUnit, 7);
    }
    accept();
  } catch (...) {
    LogCurrentException(kUnit, 8);
    accept();
  }
}

void TExportForm::LoadButtonClick() {
  try {
    QString fileName;
    // Cancelling the choice leaves settings and lists alone.
    if (!ChooseSettingsFile(false, QStringLiteral("Export"), fileName)) return;
    if (!ReadExportSettingsFile(fileName, ExportSettings)) {
      MessageDlg(QStringLiteral("Unable to Read File"), TMsgDlgType::mtError, mbOK);
      return;
    }
    // The file was read into ExportSettings, so the form is filled again from there, replacing
    // choices made on screen.
    FormShow();
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}

void TExportForm::SaveButtonClick() {
  try {
    QString fileName;
    if (!ChooseSettingsFile(true, QStringLiteral("Export"), fileName)) return;
    try {
      // Saves what is on screen now, not ExportSettings, which may still hold the choices of an
      // earlier export.
      WriteExportSettingsFile(fileName, Choices());
    } catch (...) {
      // The inner catch tells the operator that nothing could be saved; the outer one only logs.
      LogCurrentException(kUnit, 10);
      MessageDlg(QStringLiteral("Unable to Save Export Settings File"), TMsgDlgType::mtError, mbOK);
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
}
