/*
 * Edits the global CustomReport through a dialog and turns it into a preview or a printable
 * report. CopyToScreen fills the controls from the definition, and CopyFromScreen must bring them
 * back before saving, previewing or printing, since those work on the global and not on the
 * controls. GenerateCustomReport lends the core a set of hooks for choosing classes, lets it build
 * the lines, and puts them into the preview memo or into PrintReport for the print window. The
 * class selection and intermediate sort forms are created on first use and then kept in globals.
 */
#include "reports/ui/EditCustomReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "core/XmlLines.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "reports/EditCustomReport.h"
#include "reports/PrintReport.h"
#include "core/ReportFields.h"
#include "reports/ui/CustomReportExplanation.h"
#include "reports/ui/IntermediateSort.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintClassSelection.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "ui_EditCustomReport.h"

namespace {
const char* const kUnit = "EditCustomReport";

// ExecReportDialog, when set, replaces the modal run and supplies the result. Dialogs opened in
// this code go through here so that the replacement reaches them all.
int execDialog(QDialog& dialog) { return ExecReportDialog ? ExecReportDialog(dialog) : dialog.exec(); }

// The combo shows text; a text its list lacks (a hand-edited file) is added
// so that copying back keeps it.
void showText(QComboBox* combo, const QString& text) {
  // No selection reads back as an empty text, so an empty value survives the round trip.
  if (text.isEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  // Case counts: a text that differs from a list entry only in case is added as an item of its
  // own, so it is copied back unchanged. Added items stay in the combo for the life of the form.
  int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) {
    combo->addItem(text);
    i = combo->count() - 1;
  }
  combo->setCurrentIndex(i);
}

void checkItem(QRadioButton* const* items, int count, int index) {
  for (int i = 0; i < count; ++i) items[i]->setChecked(i == index);
}

// The twenty definition lines in the order of the edits.
std::array<QString*, 20> definitionLines(CustomReportType& r) {
  // The pointers lead into the definition passed in and are valid only as long as it is. Five
  // lines per block make index 5 the first NClass line, 10 the first header line and 15 the first
  // competitor line; Edit[7] therefore belongs to NClassLine3. A change of order here moves texts
  // between blocks.
  return {&r.ToPLine1,    &r.ToPLine2,    &r.ToPLine3,    &r.ToPLine4,    &r.ToPLine5,
          &r.NClassLine1, &r.NClassLine2, &r.NClassLine3, &r.NClassLine4, &r.NClassLine5,
          &r.HeaderLine1, &r.HeaderLine2, &r.HeaderLine3, &r.HeaderLine4, &r.HeaderLine5,
          &r.CompLine1,   &r.CompLine2,   &r.CompLine3,   &r.CompLine4,   &r.CompLine5};
}

int itemIndex(QRadioButton* const* items, int count) {
  for (int i = 0; i < count; ++i)
    if (items[i]->isChecked()) return i;
  // With no item checked the result is -1, and CopyFromScreen stores that as it is.
  return -1;
}
}  // namespace

TEditCustomReportForm* EditCustomReportForm = nullptr;

TEditCustomReportForm::TEditCustomReportForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEditCustomReportForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label1 = ui->Label1;
  ReportNameEdit = ui->ReportNameEdit;
  Label2 = ui->Label2;
  SaveButton = ui->SaveButton;
  PrintButton = ui->PrintButton;
  HelpButton = ui->HelpButton;
  PageControl1 = ui->PageControl1;
  ListBox1 = ui->ListBox1;
  PreviewButton = ui->PreviewButton;
  Label4 = ui->Label4;
  SampleBox = ui->SampleBox;
  ReportMemo = ui->ReportMemo;
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  TopOfPageRadio = ui->TopOfPageRadio;
  TopOfPageRadioItems[0] = ui->TopOfPageRadioItem0;
  TopOfPageRadioItems[1] = ui->TopOfPageRadioItem1;
  NumToPLinesCombo = ui->NumToPLinesCombo;
  ToP1Edit = ui->ToP1Edit;
  ClassTeamRadio = ui->ClassTeamRadio;
  ClassTeamRadioItems[0] = ui->ClassTeamRadioItem0;
  ClassTeamRadioItems[1] = ui->ClassTeamRadioItem1;
  ClassTeamRadioItems[2] = ui->ClassTeamRadioItem2;
  ComboBox1 = ui->ComboBox1;
  ComboBox2 = ui->ComboBox2;
  ComboBox3 = ui->ComboBox3;
  Edit[0] = ToP1Edit;
  // Found by object name, "Edit1" to "Edit19". A name missing from the layout gives a null
  // pointer, which CopyToScreen and CopyFromScreen would then dereference, so renaming an edit in
  // the design breaks the form.
  for (int i = 1; i <= 19; ++i) Edit[i] = findChild<QLineEdit*>(QStringLiteral("Edit") + QString::number(i));
  FinalResultOnlyCheckBox = ui->FinalResultOnlyCheckBox;
  SortCheckBox = ui->SortCheckBox;
  Sort1Combo = ui->Sort1Combo;
  Sort2Combo = ui->Sort2Combo;
  Sort3Combo = ui->Sort3Combo;
  Intermediate1Label = ui->Intermediate1Label;
  Intermediate2Label = ui->Intermediate2Label;
  Intermediate3Label = ui->Intermediate3Label;
  LinesPerPageCombo = ui->LinesPerPageCombo;

  // The sort list is the core's, so the editor offers what the generation sorts by.
  for (QComboBox* c : {Sort1Combo, Sort2Combo, Sort3Combo}) c->addItems(CustomReportSortChoices());
  // The filter does not ask which widget it watches, so install it only on controls that are to
  // ignore the keyboard.
  for (QComboBox* c :
       {NumToPLinesCombo, ComboBox1, ComboBox2, ComboBox3, Sort1Combo, Sort2Combo, Sort3Combo, LinesPerPageCombo})
    c->installEventFilter(this);

  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from a choice by the user, not from setCurrentIndex. CopyToScreen
  // can therefore set these combos without clearing the labels or opening the split dialog. It
  // also comes when the same item is picked again, so another split can be chosen.
  connect(Sort1Combo, &QComboBox::activated, this, [this] { Sort1ComboClick(); });
  connect(Sort2Combo, &QComboBox::activated, this, [this] { Sort2ComboChange(); });
  connect(Sort3Combo, &QComboBox::activated, this, [this] { Sort3ComboChange(); });
  FormCreate();
}

TEditCustomReportForm::~TEditCustomReportForm() = default;

void TEditCustomReportForm::FormCreate() { PageControl1->setCurrentIndex(0); }

bool TEditCustomReportForm::eventFilter(QObject* watched, QEvent* event) {
  // Applies to all watched objects and to all keys, Tab and Escape included. Mouse and wheel
  // events still pass.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return true;
  return QDialog::eventFilter(watched, event);
}

// Overwrites the controls with the definition, dropping edits not yet copied back. The report name
// is not part of it and stays as it is.
void TEditCustomReportForm::CopyToScreen() {
  try {
    const CustomReportType& r = CustomReport;
    checkItem(TopOfPageRadioItems, 2, r.ToPTopOfFirst);
    checkItem(ClassTeamRadioItems, 3, r.NClassInsertClassTeam);
    showText(NumToPLinesCombo, QString::number(r.ToPNumLines));
    showText(ComboBox1, QString::number(r.NClassNumLines));
    showText(ComboBox2, QString::number(r.HeaderNumLines));
    showText(ComboBox3, QString::number(r.CompNumLines));
    showText(LinesPerPageCombo, QString::number(r.OtherLinesPerPage));
    // Takes the global and not the const reference above, because definitionLines needs a
    // definition it may hand out writable pointers to.
    const std::array<QString*, 20> lines = definitionLines(CustomReport);
    for (int i = 0; i < 20; ++i) Edit[i]->setText(*lines[size_t(i)]);
    showText(Sort1Combo, r.Sort1);
    showText(Sort2Combo, r.Sort2);
    showText(Sort3Combo, r.Sort3);
    Intermediate1Label->setText(r.ISelection1);
    Intermediate2Label->setText(r.ISelection2);
    Intermediate3Label->setText(r.ISelection3);
    FinalResultOnlyCheckBox->setChecked(r.FinalResultOnly);
    SortCheckBox->setChecked(r.SortWanted);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

// The reverse of CopyToScreen: a field added to one must be added to the other, or it is lost or
// goes stale on the way through the form.
void TEditCustomReportForm::CopyFromScreen() {
  try {
    CustomReportType& r = CustomReport;
    r.ToPTopOfFirst = itemIndex(TopOfPageRadioItems, 2);
    r.NClassInsertClassTeam = itemIndex(ClassTeamRadioItems, 3);
    r.ToPNumLines = StrToIntSafe(NumToPLinesCombo->currentText());
    r.NClassNumLines = StrToIntSafe(ComboBox1->currentText());
    r.HeaderNumLines = StrToIntSafe(ComboBox2->currentText());
    r.CompNumLines = StrToIntSafe(ComboBox3->currentText());
    r.OtherLinesPerPage = StrToIntSafe(LinesPerPageCombo->currentText());
    const std::array<QString*, 20> lines = definitionLines(r);
    // Writes through the pointers straight into CustomReport, in the same order in which
    // CopyToScreen read them.
    for (int i = 0; i < 20; ++i) *lines[size_t(i)] = Edit[i]->text();
    r.Sort1 = Sort1Combo->currentText();
    r.Sort2 = Sort2Combo->currentText();
    r.Sort3 = Sort3Combo->currentText();
    r.ISelection1 = Intermediate1Label->text();
    r.ISelection2 = Intermediate2Label->text();
    r.ISelection3 = Intermediate3Label->text();
    r.FinalResultOnly = FinalResultOnlyCheckBox->isChecked();
    r.SortWanted = SortCheckBox->isChecked();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TEditCustomReportForm::SaveButtonClick() {
  try {
    // The name becomes a file name: a pasted line break is one blank.
    QString name;
    AppendOnOneLine(name, ReportNameEdit->text());
    name = TrimText(name);
    // Tested after trimming, so a name of blanks is refused too. The refusal comes before
    // CopyFromScreen and leaves CustomReport untouched.
    if (name.isEmpty()) {
      MessageDlg(QStringLiteral("Can't save a Custom Report without a Report Name\r\r") +
                     QStringLiteral("Please give a Report Name at the top of the screen."),
                 TMsgDlgType::mtWarning, mbOK);
      return;
    }
    CopyFromScreen();
    SaveCustomReportFile(DataFolder, name);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TEditCustomReportForm::BitBtn1Click() {
  SaveButtonClick();
  // Set whether or not the save went through, since SaveButtonClick reports nothing back.
  LastChangeStamp = ReadPerformanceCounter();
  accept();
}

void TEditCustomReportForm::PreviewButtonClick() {
  try {
    // The core builds from CustomReport, so unsaved edits must go there first. A preview thus
    // changes the definition in memory, but not the saved file.
    CopyFromScreen();
    GenerateCustomReport(this, false);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void TEditCustomReportForm::PrintButtonClick() {
  try {
    // As with the preview, the report is built from what the screen shows, saved or not.
    CopyFromScreen();
    GenerateCustomReport(this, true);
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void TEditCustomReportForm::HelpButtonClick() {
  TCustomReportExplanationForm form(this);
  execDialog(form);
}

void TEditCustomReportForm::sortComboChosen(QComboBox* combo, QLabel* label) {
  try {
    // Cleared first, so a split code from an earlier choice does not stay beside another sort, nor
    // after the split dialog ends without OK.
    label->clear();
    if (combo->currentText() != QLatin1String("Intermediate")) return;
    if (!IntermediateSortForm) IntermediateSortForm = new TIntermediateSortForm(window());
    // Only the code is wanted here: the block is sorted when the report is.
    IntermediateSortForm->CancelButton->hide();
    // The dialog can still end without OK although its button is hidden; the label then stays
    // empty.
    if (execDialog(*IntermediateSortForm) == QDialog::Accepted) label->setText(IntermediateSortForm->SortSelection);
    // The form is kept and used again, so the button has to be put back for the next user of it.
    IntermediateSortForm->CancelButton->show();
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void TEditCustomReportForm::Sort1ComboClick() { sortComboChosen(Sort1Combo, Intermediate1Label); }
void TEditCustomReportForm::Sort2ComboChange() { sortComboChosen(Sort2Combo, Intermediate2Label); }
void TEditCustomReportForm::Sort3ComboChange() { sortComboChosen(Sort3Combo, Intermediate3Label); }

void GenerateCustomReport(TEditCustomReportForm* Editor, bool ToPrinter) {
  // The hooks know this editor: they must not outlive the call.
  struct ResetHooks {
    // Runs on each way out, early returns and exceptions included, and puts the default hooks
    // back.
    ~ResetHooks() { CustomReportHooks = CustomReportHooksType{}; }
  } resetHooks;
  try {
    // Shows the class selection during the build. The form is kept after it closes because the two
    // hooks below read the user's choices from it.
    CustomReportHooks.SelectClasses = [Editor] {
      if (!PrintClassSelectionForm) PrintClassSelectionForm = new TPrintClassSelectionForm(Editor);
      return execDialog(*PrintClassSelectionForm) == QDialog::Accepted;
    };
    // Without a selection form no class is printed.
    CustomReportHooks.PrintClass = [](const QString& c) {
      return PrintClassSelectionForm && PrintClassSelectionForm->PrintClass(c);
    };
    CustomReportHooks.NumToPrint = [] {
      // Without a form the answer is "All"; otherwise it is the text of the combo, not a number.
      return PrintClassSelectionForm ? PrintClassSelectionForm->NumToPrintCombo->currentText() : QStringLiteral("All");
    };
    QStringList lines;
    // On false the preview and PrintReport keep what they held before.
    if (!BuildCustomReport(lines)) return;
    if (!ToPrinter) {
      // The preview needs an editor, so Editor may be null only when ToPrinter is true; the check
      // for null further down serves that case.
      Editor->ReportMemo->setPlainText(lines.join(QLatin1Char('\n')));
      return;
    }
    PrintReport.Lines = lines;
    PrintReport.PageCount = CustomPageNumber;
    // Stops the print window from opening, but PrintReport already holds the new lines by then. A
    // preview has returned earlier and shows its lines despite a definition error.
    if (DefinitionError) return;
    // Creates the print window on first use, under the editor's window when there is one; it must
    // be set before the lines below use it.
    if (!PrintForm) CreateReportForms(Editor ? Editor->window() : nullptr);
    // An earlier report whose window was never shown must not pad this one.
    PrintReport.LineCount = 0;
    execDialog(*PrintForm);
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
}
