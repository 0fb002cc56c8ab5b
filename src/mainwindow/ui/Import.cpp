/*
 * Lets the operator pick a delimited text file, say what each of its columns holds, preview the
 * result and import competitors from it. The first show asks for the file; ScanImportFile then
 * counts its columns, fits ColumnUses to that count and rebuilds both grids, and RunImport fills
 * the preview or does the import. A scan has to succeed first, because RunImport refuses to work
 * while the OK button is off. The choices start from the program-wide ImportSettings and go back
 * there on OK or when a settings file is saved.
 */
#include "mainwindow/ui/Import.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "core/DefaultsFile.h"
#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "mainwindow/ImportExport.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_Import.h"

namespace {
// Heads this form's log entries, together with a number that differs for each place that logs.
const QString kUnit = QStringLiteral("Import");
constexpr int kPreviewRows = 7;  // two heads and five data lines

// Marks a column that has no stored use.
QString dash() { return QStringLiteral("--"); }
}  // namespace

TImportForm::TImportForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TImportForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  FieldDefine = ui->FieldDefine;
  Preview = ui->Preview;
  LinesToIgnore = ui->LinesToIgnore;
  OKButton = ui->OKButton;
  // The number only moves by its arrows; typing is ignored.
  if (auto* edit = LinesToIgnore->findChild<QLineEdit*>()) edit->setReadOnly(true);
  FieldDefine->setColumnCount(2);
  FieldDefine->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Used for:")});
  FieldDefine->verticalHeader()->hide();
  FieldDefine->horizontalHeader()->setStretchLastSection(true);
  FieldDefine->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ApplyGridDesign(FieldDefine, 8, 20);
  Preview->setRowCount(kPreviewRows);
  Preview->horizontalHeader()->hide();
  Preview->verticalHeader()->hide();
  Preview->horizontalHeader()->setDefaultSectionSize(80);
  Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ApplyGridDesign(Preview, 8, 18);
  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, &TImportForm::Timer1Timer);
  // clicked comes only from the operator, so the setChecked calls further down and in
  // SetSeparatorIndex start no scan.
  connect(ui->SeparatorRadioGroupItem0, &QRadioButton::clicked, this, &TImportForm::SeparatorRadioGroupClick);
  connect(ui->SeparatorRadioGroupItem1, &QRadioButton::clicked, this, &TImportForm::SeparatorRadioGroupClick);
  connect(LinesToIgnore, &QSpinBox::valueChanged, this, &TImportForm::LinesToIgnoreChange);
  connect(ui->SpeedButton1, &QPushButton::clicked, this, &TImportForm::SpeedButton1Click);
  connect(ui->USCSADownloadHelpButton, &QPushButton::clicked, this, &TImportForm::USCSADownloadHelpButtonClick);
  connect(ui->LoadButton, &QPushButton::clicked, this, &TImportForm::LoadButtonClick);
  connect(ui->SaveButton, &QPushButton::clicked, this, &TImportForm::SaveButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TImportForm::OKButtonClick);
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  ui->SeparatorRadioGroupItem0->setChecked(true);
  ui->DuplicatesRadioItem0->setChecked(true);
  // Stays off until ScanImportFile has found columns; RunImport reads this state as its permission
  // to work.
  OKButton->setEnabled(false);
}

TImportForm::~TImportForm() = default;

void TImportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showing is never reset, so a dialog that is hidden and shown again does not ask for a file a
  // second time.
  if (showing) return;
  showing = true;
  // The file is asked for once the dialog is on screen.
  QTimer::singleShot(0, this, &TImportForm::FormShow);
}

int32_t TImportForm::SeparatorIndex() const { return ui->SeparatorRadioGroupItem1->isChecked() ? 1 : 0; }
// Any number but 1 selects the first button, so an odd value from the settings still leaves one
// choice checked.
void TImportForm::SetSeparatorIndex(int32_t index) {
  (index == 1 ? ui->SeparatorRadioGroupItem1 : ui->SeparatorRadioGroupItem0)->setChecked(true);
}
int32_t TImportForm::DuplicatesIndex() const {
  return ui->DuplicatesRadioItem2->isChecked() ? 2 : ui->DuplicatesRadioItem1->isChecked() ? 1 : 0;
}
// Numbers other than 1 and 2 fall back to the first button, matching DuplicatesIndex, which
// answers 0 when neither of the others is checked.
void TImportForm::SetDuplicatesIndex(int32_t index) {
  (index == 2 ? ui->DuplicatesRadioItem2 : index == 1 ? ui->DuplicatesRadioItem1 : ui->DuplicatesRadioItem0)
      ->setChecked(true);
}

// Leaves the closing to Timer1, about 10 ms later, so that FormShow has returned before reject
// runs.
void TImportForm::closeLater() {
  CloseWanted = true;
  Timer1->start();
}

void TImportForm::Timer1Timer() {
  // The timer repeats by nature; stopping it here makes it fire once for each closeLater.
  Timer1->stop();
  if (CloseWanted) reject();
}

// Asks for the file, puts the stored settings into the controls and shows the first preview. A
// cancelled choice or a locked file closes the dialog. The settings must be in the controls before
// the scan, which reads the separator and the skipped lines from there.
void TImportForm::FormShow() {
  try {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.title = QStringLiteral("Import from...");
    r.filter = QStringLiteral("CSV files (*.csv)|*.csv|Text files (*.txt)|*.txt|Any File (*.*)|*.*");
    r.initialDir = MainForm ? MainForm->ImportDataPath : QString();
    if (!ExecuteFileDialog(r) || r.fileName.isEmpty()) return closeLater();
    if (IsFileLocked(r.fileName)) {
      MessageDlg(r.fileName + QStringLiteral("\r\r") + QStringLiteral("File is locked by another application!"),
                 TMsgDlgType::mtWarning, mbOK);
      return closeLater();
    }
    FileName = r.fileName;
    if (MainForm) MainForm->ImportDataPath = QFileInfo(FileName).absolutePath();
    SetSeparatorIndex(ImportSettings.Delimiter);
    {
      // setValue emits valueChanged, which would ask for a preview before the columns have been
      // scanned.
      const QSignalBlocker block(LinesToIgnore);
      LinesToIgnore->setValue(ImportSettings.LinesToIgnore);
    }
    SetDuplicatesIndex(ImportSettings.Overwrite);
    if (ScanImportFile()) RunImport(1);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// Gives every entry of ColumnUses one row with a new combo box; the table owns the boxes and
// deletes the one a cell held before.
void TImportForm::rebuildFieldRows() {
  const QStringList pick = ImportColumnPickList();
  FieldDefine->setRowCount(int(ColumnUses.size()));
  for (int k = 0; k < ColumnUses.size(); ++k) {
    FieldDefine->setItem(k, 0, new QTableWidgetItem(QStringLiteral("Column ") + QString::number(k + 1)));
    auto* combo = new QComboBox(FieldDefine);
    combo->setMaxVisibleItems(30);
    combo->addItems(pick);
    // A stored use that is not on the pick list is added to this box alone; without it
    // setCurrentText would find no match and the box would show another use than the one in force.
    if (combo->findText(ColumnUses[k]) < 0) combo->addItem(ColumnUses[k]);
    combo->setCurrentText(ColumnUses[k]);
    // textActivated comes only from the operator's pick, so filling the box does not call back.
    // The row number is captured by value and equals the index in ColumnUses.
    connect(combo, &QComboBox::textActivated, this, [this, k](const QString& v) { FieldDefineSetEditText(k, v); });
    FieldDefine->setCellWidget(k, 1, combo);
  }
}

// Writes both head cells of one column, counted from 0, so column 0 reads "Column 1". The scan
// calls it for all columns, a new pick for just its own.
void TImportForm::setPreviewHead(int32_t column) {
  // The two head rows look fixed, as grid titles do.
  const QBrush fixed = Preview->palette().button();
  auto* name = new QTableWidgetItem(QStringLiteral("  Column ") + QString::number(column + 1));
  auto* use = new QTableWidgetItem(QStringLiteral("   ") + ColumnUses.value(column));
  name->setBackground(fixed);
  use->setBackground(fixed);
  Preview->setItem(0, column, name);
  Preview->setItem(1, column, use);
}

bool TImportForm::ScanImportFile() {
  try {
    // Switched off first, so every early return or exception below leaves the import barred.
    OKButton->setEnabled(false);
    NumColumns = 0;
    QStringList lines;
    QString error;
    if (!LoadImportFileLines(FileName, lines, &error)) {
      WriteErrorLog(kUnit, 2, error);
      return false;
    }
    NumColumns = ScanImportColumns(lines, LinesToIgnore->value(), SeparatorIndex());
    if (NumColumns == 0) {
      MessageDlg(QStringLiteral("File is empty or doesn't contain any data"), TMsgDlgType::mtError, mbOK);
      return false;
    }
    // The operator's picks survive a new scan; new columns take the stored uses.
    while (ColumnUses.size() > NumColumns) ColumnUses.removeLast();
    // With 3 picks kept and 5 columns found, entries 3 and 4 are taken from ImportSettings, or
    // become dashes where it holds no more than 3.
    while (ColumnUses.size() < NumColumns) {
      const qsizetype k = ColumnUses.size();
      ColumnUses << (k < ImportSettings.ColumnUse.size() ? ImportUseDisplay(ImportSettings.ColumnUse[k]) : dash());
    }
    rebuildFieldRows();
    // clear empties the cells, heads included, but keeps the row count, so only the columns are
    // set again and the heads rewritten.
    Preview->clear();
    Preview->setColumnCount(NumColumns);
    for (int32_t k = 0; k < NumColumns; ++k) setPreviewHead(k);
    OKButton->setEnabled(true);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    return false;
  }
}

void TImportForm::FieldDefineSetEditText(int32_t row, const QString& value) {
  try {
    const QString v = value.trimmed();
    // A blank or unchanged pick is dropped, and so is a row outside the list.
    if (row < 0 || row >= ColumnUses.size() || v.isEmpty() || v == ColumnUses[row].trimmed()) return;
    ColumnUses[row] = v;
    setPreviewHead(row);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// Mode 1 fills the preview, any other mode imports. The file is read again on each call, so a
// change made to it in between is picked up.
bool TImportForm::RunImport(int32_t mode) {
  try {
    if (!OKButton->isEnabled() || NumColumns < 1) return false;
    QStringList lines;
    if (!LoadImportFileLines(FileName, lines)) return false;
    if (mode == 1) {
      // Blank cells go in first, since a shorter line would otherwise leave the previous text
      // standing beside its own.
      for (int r = 2; r < kPreviewRows; ++r)
        for (int c = 0; c < Preview->columnCount(); ++c) Preview->setItem(r, c, new QTableWidgetItem());
      int r = 2;
      // With one line to ignore, lines[1] to lines[5] land in rows 2 to 6; a shorter file leaves
      // the last rows blank.
      for (qsizetype k = LinesToIgnore->value(); k < lines.size() && r < kPreviewRows; ++k, ++r) {
        const QStringList fields = SplitImportLine(lines[k], SeparatorIndex());
        for (int c = 0; c < fields.size() && c < Preview->columnCount(); ++c)
          Preview->setItem(r, c, new QTableWidgetItem(fields[c]));
      }
      return true;
    }
    ImportType s;
    s.Delimiter = SeparatorIndex();
    s.LinesToIgnore = LinesToIgnore->value();
    s.Overwrite = DuplicatesIndex();
    // The uses go in as displayed, not in the stored form that StoreImportSettings makes.
    s.ColumnUse = ColumnUses;
    const ImportOutcome out = RunCompetitorImport(lines, s);
    // False keeps the dialog open, because OKButtonClick accepts only after a completed import.
    if (!out.Completed) return false;
    MessageDlg(out.Summary, TMsgDlgType::mtInformation, mbOK);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 5);
    return false;
  }
}

// Another separator can change the number of columns, so a full scan comes before the preview.
void TImportForm::SeparatorRadioGroupClick() {
  if (ScanImportFile()) RunImport(1);
}

void TImportForm::LinesToIgnoreChange() {
  if (showing) RunImport(1);
}

void TImportForm::SpeedButton1Click() {
  try {
    // The scan keeps entries that already exist, so the dashes must be in the list before it
    // rebuilds the boxes and heads from them.
    for (QString& use : ColumnUses) use = dash();
    ScanImportFile();
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void TImportForm::USCSADownloadHelpButtonClick() {
  MessageDlg(QStringLiteral(
                 "Before the switch to unlimited runs (Norrvik Velbrand!) there\rwere two options to import times, "
                 "one for each run. But, to\rdeal with unlimited runs it was changed:\r\rWhen set to Single Course "
                 "there's just one option 'Result'\rthat may be used as many times as needed depending how\rmany "
                 "results need to be imported for each competitor.\r\rWhen set to Dual there are two options 'Crs 1 "
                 "Result' and\r'Crs 2 Result' which correspond to the Left and Right\rcourses. As with single course "
                 "these may be used multiple\rtimes if needed to import multiple results into each course."),
             TMsgDlgType::mtInformation, mbOK);
}

// Copies the choices into ImportSettings, turning each use from its displayed into its stored
// form, and writes the defaults file.
void TImportForm::StoreImportSettings() {
  try {
    ImportSettings.Delimiter = SeparatorIndex();
    ImportSettings.LinesToIgnore = LinesToIgnore->value();
    ImportSettings.Overwrite = DuplicatesIndex();
    ImportSettings.ColumnUse.clear();
    for (const QString& use : ColumnUses) ImportSettings.ColumnUse << ImportUseStored(use);
    SaveDefaultsFile();
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
}

// The choices are stored before the import runs, so they are kept even when it fails.
void TImportForm::OKButtonClick() {
  StoreImportSettings();
  if (RunImport(2)) accept();
}

void TImportForm::LoadButtonClick() {
  try {
    QString settingsFile;
    if (!ChooseSettingsFile(false, QStringLiteral("Import"), settingsFile)) return;
    if (!ReadImportSettingsFile(settingsFile, ImportSettings)) {
      MessageDlg(QStringLiteral("Unable to Read File"), TMsgDlgType::mtError, mbOK);
      return;
    }
    SetSeparatorIndex(ImportSettings.Delimiter);
    {
      // The old columns are still in the grid here; an unblocked change would refill the preview
      // with them.
      const QSignalBlocker block(LinesToIgnore);
      LinesToIgnore->setValue(ImportSettings.LinesToIgnore);
    }
    SetDuplicatesIndex(ImportSettings.Overwrite);
    // Emptied so that the scan takes every use from the settings just read; otherwise the earlier
    // picks would survive.
    ColumnUses.clear();
    FieldDefine->setRowCount(0);
    if (ScanImportFile()) RunImport(1);
  } catch (...) {
    LogCurrentException(kUnit, 8);
  }
}

void TImportForm::SaveButtonClick() {
  try {
    StoreImportSettings();
    QString settingsFile;
    if (!ChooseSettingsFile(true, QStringLiteral("Import"), settingsFile)) return;
    // Caught apart from the outer handler, so that the operator is told when the file could not be
    // written.
    try {
      WriteImportSettingsFile(settingsFile, ImportSettings);
    } catch (...) {
      LogCurrentException(kUnit, 9);
      MessageDlg(QStringLiteral("Unable to Save Import Settings File"), TMsgDlgType::mtError, mbOK);
    }
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}
