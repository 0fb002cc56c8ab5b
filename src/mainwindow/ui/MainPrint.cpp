// The main window's print commands: the "&Print" pop-up of the competitors
// page, the File menu's print submenu, the custom report lists and the
// printer set-up. The reports themselves are built and shown by the report
// windows; these handlers choose the block, ask the options and sort.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/Sort.h"
#include "core/XMLFiles.h"
#include "core/ui/SoftwareUpdates.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "reports/EditCustomReport.h"
#include "reports/GraphicsReport.h"
#include "reports/PrintReport.h"
#include "reports/StartListOptions.h"
#include "reports/ui/EditCustomReport.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/PrintOptions.h"
#include "reports/ui/PTBReport.h"
#include "reports/ui/RTManageAttachments.h"
#include "online/SKPage.h"
#include "online/SKRaceAuth.h"
#include "online/ui/About.h"
#include "reports/ui/StartListOptions.h"
#include "timing/ui/SingleCourse.h"
#include "ui_Main.h"

namespace {
// Menu actions lead to handlers that make sure the shared report windows exist, read the block's
// bounds, ask the options, sort if wanted and have PrintReport build the report. Graphics reports
// hand the building and asking steps to RunGraphicsReport as lambdas that capture the handler's
// locals by reference, so they are valid only until the handler returns. Text reports do the same
// steps inline and end by running PrintForm. Custom reports are files in the data folder, listed
// afresh before their menus open. Choices reach the builders through shared objects, so they have
// to be set before a build.
const char* const kUnit = "Main";

// When ExecReportDialog is set it runs the dialog in place of exec, and its return value is used
// in the same way, so it has to answer with QDialog::Accepted for a confirmed dialog.
int execReport(QDialog& dialog) { return ExecReportDialog ? ExecReportDialog(dialog) : dialog.exec(); }

// One missing form is enough to have the set created. Handlers call this first because they
// dereference StartListOptionsForm and PrintForm without a test of their own.
void ensureReportForms(QWidget* parent) {
  if (!PrintForm || !StartListOptionsForm) CreateReportForms(parent);
}

// Ascending by run 1, then run 2, then the final result: the last sort
// decides, the earlier ones break its ties.
void sortByFinalResultTwoRuns(int32_t first, int32_t last) {
  // The order of these calls matters. With equal finals and second runs of 30.10 and 30.90, the
  // 30.10 goes first whatever the first runs were; run 1 counts only when run 2 ties as well.
  SortByRunTime(1, first, last, true);
  SortByRunTime(2, first, last, true);
  SortByRunTime(kFinalRun, first, last, true);
}
}  // namespace

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid for callers.
const QString& CustomReportExtension() {
  static const QString e = QStringLiteral(".NorrvikReport");
  return e;
}

QStringList CustomReportNames(const QString& folder) {
  QStringList names;
  // The extension is matched without regard to case: a file copied in from
  // another system may have lost its capitals.
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& f : files) {
    const QString n = f.fileName();
    // The size test drops a file whose whole name is the extension, which would give an empty
    // report name. "Club.norrvikreport" has 18 characters, 14 of them extension, and is listed as
    // "Club".
    if (n.size() > CustomReportExtension().size() && n.endsWith(CustomReportExtension(), Qt::CaseInsensitive))
      names << n.left(n.size() - CustomReportExtension().size());
  }
  // The folder was sorted with the extensions still on, where "A-1" comes before "A" because "-"
  // precedes ".". Sorting the bare names puts "A" first. Capitals count here, so "Z" comes before
  // "a".
  names.sort();
  return names;
}

// Only a count of 1 gets the singular text. Zero would get the plural, but
// ConfirmMoreThanTwoResults returns before it asks for a text in that case.
QString MorethanTwoResultsWarning(int32_t count) {
  if (count == 1)
    return QStringLiteral("There is 1 competitor with more than 2 results!\r\rContinue? (only the first 2 results will "
                          "be used)");
  return QStringLiteral("There are ") + QString::number(count) + QStringLiteral(" competitors with more than 2 results!") +
         QStringLiteral("\r\r") +
         QStringLiteral(
             "Continue? (only the first 2 results will be used for single course timing or the best from each course "
             "for dual timing)");
}

// Needs the widgets of ui to exist already. Call it once for a window: a second call would connect
// everything again and run each handler twice for one click.
void TMainForm::CreatePrintCommands() {
  PrintMenu = ui->PrintMenu;
  Print1 = ui->Print1;
  PrintButton = ui->PrintButton;
  UploadUserPDFtoSkarvo1 = ui->UploadUserPDFtoSkarvo1;
  CustomReportPrint = ui->CustomReportPrint;
  CustomReportEdit = ui->CustomReportEdit;
  CustomReportPrint2 = ui->CustomReportPrint2;
  CustomReportEdit2 = ui->CustomReportEdit2;
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(PrintMenu, &QMenu::aboutToShow, this, [this] { PrintMenuPopup(); });
  connect(Print1, &QMenu::aboutToShow, this, [this] { Print1Click(); });
  // Handlers connected through this helper run inside RunLogged under the one code 2701, so most
  // have no wrapper of their own; a direct call from elsewhere has to bring one, as the hooks
  // below do. The handler pointer is captured by value because the parameter is gone by the time
  // the action fires.
  const auto on = [this](QAction* a, void (TMainForm::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { RunLogged(kUnit, 2701, [&] { (this->*handler)(); }); });
  };
  on(ui->StartList4, &TMainForm::StartList4Click);
  on(ui->N2Columns1, &TMainForm::N2Columns1Click);
  on(ui->N3Columns1, &TMainForm::N3Columns1Click);
  on(ui->N4Columns1, &TMainForm::N4Columns1Click);
  on(ui->GraphicsRaceResultsFirst2, &TMainForm::GraphicsRaceResultsFirst2Click);
  on(ui->GraphicsRaceResultsUnlimited, &TMainForm::GraphicsRaceResultsUnlimitedClick);
  on(ui->N0Intermediates1SpeedTrap1, &TMainForm::N0Intermediates1SpeedTrap1Click);
  on(ui->N1Intermediate1, &TMainForm::N1Intermediate1Click);
  on(ui->N1Intermediate1SpeedTrap1, &TMainForm::N1Intermediate1SpeedTrap1Click);
  on(ui->N2Intermediates1, &TMainForm::N2Intermediates1Click);
  on(ui->N2Intermediates1SpeedTrap1, &TMainForm::N2Intermediates1SpeedTrap1Click);
  on(ui->N3Intermediates1, &TMainForm::N3Intermediates1Click);
  on(ui->N3Intermediates1SpeedTrap1, &TMainForm::N3Intermediates1SpeedTrap1Click);
  on(ui->N4Intermediates1, &TMainForm::N4Intermediates1Click);
  on(ui->Other1, &TMainForm::Other1Click);
  on(ui->DualrollingDragRaceReport1, &TMainForm::DualrollingDragRaceReport1Click);
  on(ui->DesignNew1, &TMainForm::DesignNew1Click);
  // Two actions that offer the same report share one handler, here and in the pairs below.
  // TeamResults1 and TeamResults2 are not such a pair: each has its own.
  on(ui->DesignNew2, &TMainForm::DesignNew1Click);
  on(ui->StartList2, &TMainForm::StartList2Click);
  on(ui->StartList3, &TMainForm::StartList2Click);
  on(ui->RaceResult1, &TMainForm::RaceResult1Click);
  on(ui->RaceResult2, &TMainForm::RaceResult1Click);
  on(ui->RaceResultsunlimitedruns1, &TMainForm::RaceResultsunlimitedruns1Click);
  on(ui->RaceResultsunlimitedruns2, &TMainForm::RaceResultsunlimitedruns1Click);
  on(ui->ResultsbyClass1, &TMainForm::ResultsbyClass1Click);
  on(ui->ResultsbyClass2, &TMainForm::ResultsbyClass1Click);
  on(ui->PTBStartList, &TMainForm::PTBStartListClick);
  on(ui->PTBResults, &TMainForm::PTBResultsClick);
  // StartList1 goes to the timer printer along with PTBStartList, not to the handler that
  // StartList2 and StartList3 share. Results1 likewise goes with PTBResults.
  on(ui->StartList1, &TMainForm::PTBStartListClick);
  on(ui->Results1, &TMainForm::PTBResultsClick);
  on(ui->TeamResults1, &TMainForm::TeamResults1Click);
  on(ui->TeamResults2, &TMainForm::TeamResults2Click);
  on(ui->MNTeamResults1, &TMainForm::MNTeamResults1Click);
  on(ui->UploadUserPDFtoSkarvo1, &TMainForm::UploadUserPDFtoSkarvo1Click);
  on(ui->PrinterSetup1, &TMainForm::PrinterSetup1Click);
  // These hooks give the single course window four of the print commands. They bypass the actions,
  // so each wraps its call itself and has its own log code.
  SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click = [this] {
    RunLogged(kUnit, 2702, [&] { GraphicsRaceResultsFirst2Click(); });
  };
  SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick = [this] {
    RunLogged(kUnit, 2703, [&] { GraphicsRaceResultsUnlimitedClick(); });
  };
  SingleCourseWindowHooks.RaceResult1Click = [this] { RunLogged(kUnit, 2790, [&] { RaceResult1Click(); }); };
  SingleCourseWindowHooks.RaceResultsunlimitedruns1Click = [this] {
    RunLogged(kUnit, 2791, [&] { RaceResultsunlimitedruns1Click(); });
  };
  // The hooks hold this window's pointer and would dangle after it is gone. The signal comes from
  // the QObject destructor, when the TMainForm part no longer exists, so the lambda captures
  // nothing and touches only the global hooks.
  connect(this, &QObject::destroyed, [] {
    SingleCourseWindowHooks.GraphicsRaceResultsFirst2Click = nullptr;
    SingleCourseWindowHooks.GraphicsRaceResultsUnlimitedClick = nullptr;
    SingleCourseWindowHooks.RaceResult1Click = nullptr;
    SingleCourseWindowHooks.RaceResultsunlimitedruns1Click = nullptr;
  });
}

void TMainForm::PrintButtonClick() {
  RunLogged(kUnit, 2704, [&] {
    // Opening the pop-up fires PrintMenuPopup, which sets captions and states but not the custom
    // report lists, so those are refilled here first.
    PopulateCustomReportMenus();
    // The pop-up wants a screen position, made from the window's own position, the button's place
    // within the window and a fixed offset. A window at (100, 50) with the button at (20, 30)
    // opens the menu at (128, 176).
    PrintMenu->popup(QPoint(x() + PrintButton->mapTo(this, QPoint(0, 0)).x() + 8,
                            y() + PrintButton->mapTo(this, QPoint(0, 0)).y() + 96));
  });
}

void TMainForm::PrintMenuPopup() {
  RunLogged(kUnit, 2705, [&] {
    const bool single = RaceOptions.RaceTypeRadio == kRaceTypeSingle;
    const int32_t method = RaceOptions.SingleCourseOptionsRadio;
    QString graphics = QStringLiteral("&Race Results (first 2 results)");
    QString text = QStringLiteral("Race Results (2 results)");
    // The method number counts only for a single course race. Another race type that still has 10
    // or 11 in its options keeps the wording for the first 2 results.
    if (single && method == 10) {
      graphics = QStringLiteral("&Race Results (best 1/2 and 3/4)");
      text = QStringLiteral("Race Results (best 1/2 and 3/4)");
    } else if (single && method == 11) {
      graphics = QStringLiteral("Single &Run Results");
      text = QStringLiteral("Single Run Results");
    }
    ui->GraphicsRaceResultsFirst2->setText(graphics);
    ui->RaceResult1->setText(text);
    UploadUserPDFtoSkarvo1->setEnabled(Race.RTRaceID != 0);
    ui->DualrollingDragRaceReport1->setVisible(RaceOptions.RollingDragRaceCheckBox);
  });
}

void TMainForm::Print1Click() { PopulateCustomReportMenus(); }

void TMainForm::PopulateCustomReportMenus() {
  RunLogged(kUnit, 2706, [&] { RefillCustomReportMenus(CustomReportNames(DataFolder)); });
}

// The first action of each menu is a fixed entry that is shown only when there are no reports;
// everything after it is rebuilt. All four menus must therefore hold that entry, since first() is
// not allowed on an empty list.
void TMainForm::RefillCustomReportMenus(const QStringList& names) {
  for (QMenu* m : {CustomReportPrint, CustomReportEdit, CustomReportPrint2, CustomReportEdit2}) {
    const QList<QAction*> items = m->actions();
    for (qsizetype k = 1; k < items.size(); ++k) {
      // Removing an action from the menu does not delete it. It leaves the list at once, while
      // deleteLater puts off the deletion until control is back in the event loop.
      m->removeAction(items[k]);
      items[k]->deleteLater();
    }
    m->actions().first()->setVisible(names.isEmpty());
  }
  AddCustomReportItems(CustomReportPrint, CustomReportEdit, names);
  AddCustomReportItems(CustomReportPrint2, CustomReportEdit2, names);
}

// Only appends, so earlier items have to be cleared beforehand, as RefillCustomReportMenus does
// for the main menus. A report "R&D" gets the caption "R&&D", which the menu draws as "R&D", while
// the lambdas keep a copy of the plain name for finding the file.
void TMainForm::AddCustomReportItems(QMenu* print, QMenu* edit, const QStringList& names) {
  for (const QString& name : names) {
    // A report name may hold "&"; it is shown as it is.
    const QString caption = QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
    connect(print->addAction(caption), &QAction::triggered, this, [this, name] { PrintCustomReport(name); });
    connect(edit->addAction(caption), &QAction::triggered, this, [this, name] { EditCustomReport(name); });
  }
}

void TMainForm::PopulateScreenCustomReportMenus(QMenu* print, QMenu* edit) {
  RunLogged(kUnit, 2710, [&] {
    // One look at the data folder for the main menus and the screen's.
    const QStringList names = CustomReportNames(DataFolder);
    RefillCustomReportMenus(names);
    AddCustomReportItems(print, edit, names);
  });
}

bool TMainForm::LoadCustomReportNamed(const QString& name) {
  // The list found the file under its own spelling of the extension.
  const QDir dir(DataFolder);
  // The whole file name is compared without regard to case, and the first match is loaded under
  // the spelling it has on disk.
  for (const QString& n : dir.entryList(QDir::Files))
    if (n.compare(name + CustomReportExtension(), Qt::CaseInsensitive) == 0)
      return LoadCustomReportFile(dir.filePath(n));
  // With no match, for instance when the file was deleted after the menu was filled, the usual
  // spelling is still tried and LoadCustomReportFile decides the result.
  return LoadCustomReportFile(dir.filePath(name + CustomReportExtension()));
}

void TMainForm::PrintCustomReport(const QString& name) {
  RunLogged(kUnit, 2707, [&] {
    // This handler never runs the editor as a dialog; it uses it only as the object that prints.
    // The loaded report is not passed as an argument, so CopyToScreen has to come after the load
    // and before PrintButtonClick. A failed load ends the command.
    TEditCustomReportForm editor(this);
    if (!LoadCustomReportNamed(name)) return;
    editor.ReportNameEdit->setText(name);
    editor.CopyToScreen();
    editor.PrintButtonClick();
  });
}

void TMainForm::EditCustomReport(const QString& name) {
  RunLogged(kUnit, 2708, [&] {
    TEditCustomReportForm editor(this);
    if (!LoadCustomReportNamed(name)) return;
    editor.ReportNameEdit->setText(name);
    editor.CopyToScreen();
    execReport(editor);
  });
}

void TMainForm::DesignNew1Click() {
  TEditCustomReportForm editor(this);
  // The shared CustomReport is initialised before it is copied to the editor, so that a new design
  // does not start from the report loaded last.
  InitCustomReport(CustomReport);
  editor.CopyToScreen();
  execReport(editor);
}

// ---------------------------------------------------------------- graphics

void TMainForm::GraphicsStartList(int32_t kind) {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  // kind is also the number of columns, 1 to 4 as the four handlers below pass it. Only the single
  // column list has the plain title.
  const QString title = kind == 1 ? QStringLiteral("Start List") : QStringLiteral("Condensed Start List");
  RunGraphicsReport(
      title, [&] { PrintReport.StartList(first, last, kind); },
      [&] {
        StartListOptionsForm->NumColumns = kind;
        return execReport(*StartListOptionsForm) == QDialog::Accepted;
      });
}

void TMainForm::StartList4Click() { GraphicsStartList(1); }
void TMainForm::N2Columns1Click() { GraphicsStartList(2); }
void TMainForm::N3Columns1Click() { GraphicsStartList(3); }
void TMainForm::N4Columns1Click() { GraphicsStartList(4); }

// Returns false on cancel and then leaves both sort and the Include choice untouched, so callers
// set sort to false beforehand.
bool TMainForm::AskSortByFinalResult(const QString& caption, bool& sort) {
  TPrintOptionsForm options(this);
  options.SortCheckBox->setText(caption);
  if (execReport(options) != QDialog::Accepted) return false;
  sort = options.SortCheckBox->isChecked();
  // The builders read the Include choice for every competitor.
  PrintReport.PrintIncludeRadio = options.PrintIncludeIndex();
  return true;
}

void TMainForm::GraphicsRaceResultsFirst2Click() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  // The asking lambda writes this flag and the building lambda reads it, both by reference. The
  // choice takes effect only if the question is asked before the report is built.
  bool sort = false;
  RunGraphicsReport(
      QStringLiteral("Race Results"),
      [&] {
        if (sort) sortByFinalResultTwoRuns(first, last);
        PrintReport.RaceResults(first, last, false);
      },
      [&] { return AskSortByFinalResult(QStringLiteral("Sort by Final Result before printing"), sort); });
}

// Looks at the whole race, not just the block, with competitors numbered from 1. Record counts of
// 1, 3, 2 and 4 give n = 2; when n is 0 the answer is yes without a dialog.
bool TMainForm::ConfirmMoreThanTwoResults() {
  int32_t n = 0;
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (TimeRecordCount(Race.Comps[i]) > 2) ++n;
  if (n == 0) return true;
  return MessageDlg(MorethanTwoResultsWarning(n), TMsgDlgType::mtWarning, mbOKCancel) == mrOk;
}

void TMainForm::GraphicsRaceResultsUnlimitedClick() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  bool sort = false;
  RunGraphicsReport(
      QStringLiteral("Race Results"),
      [&] {
        // One pass by the final result only; unlike the two-run report, runs 1 and 2 are not used
        // to settle ties.
        if (sort) SortByRunTime(kFinalRun, first, last, true);
        PrintReport.RaceResultsUnlimited(first, last, false);
      },
      [&] {
        // Cancelling the warning ends the questions here, and the options dialog does not appear.
        return ConfirmMoreThanTwoResults() &&
               AskSortByFinalResult(QStringLiteral("Sort by Final Result before printing"), sort);
      });
}

void TMainForm::GraphicsIntermediateReport(int32_t kind) {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  RunGraphicsReport(
      QStringLiteral("Intermediate Report"), [&] { PrintReport.GraphicsIntermediateReports(kind, first, last); },
      [&] {
        // PrintReport is shared between reports, so a yes given for an earlier one has to be
        // cleared before this one asks.
        PrintReport.IntermediatesGraphicsIncludeSpeeds = false;
        // Odd kinds are the reports without a speed trap, so only they offer to add the data, and
        // only if the race has a trap. By the handlers below, kinds 5 and 6 both have three
        // intermediates, and kind 6 already includes one trap.
        if (kind % 2 == 1 && Race.Intermediates.NumST > 0)
          PrintReport.IntermediatesGraphicsIncludeSpeeds =
              MessageDlg(QStringLiteral("Add speed trap data?"), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
        // Answering no leaves the speeds out but does not cancel the report.
        return true;
      });
}

void TMainForm::N0Intermediates1SpeedTrap1Click() { GraphicsIntermediateReport(0); }
void TMainForm::N1Intermediate1Click() { GraphicsIntermediateReport(1); }
void TMainForm::N1Intermediate1SpeedTrap1Click() { GraphicsIntermediateReport(2); }
void TMainForm::N2Intermediates1Click() { GraphicsIntermediateReport(3); }
void TMainForm::N2Intermediates1SpeedTrap1Click() { GraphicsIntermediateReport(4); }
void TMainForm::N3Intermediates1Click() { GraphicsIntermediateReport(5); }
void TMainForm::N3Intermediates1SpeedTrap1Click() { GraphicsIntermediateReport(6); }
void TMainForm::N4Intermediates1Click() { GraphicsIntermediateReport(7); }

void TMainForm::Other1Click() {
  MessageDlg(QStringLiteral("If you need an Intermediate Report other than those\r"
                            "listed please let me know (ideally in advance).\r"
                            "It should be a relatively simple process to add more\r"
                            "options to this list...\r\r") +
                 QStringLiteral("Kestrune Timing") + QStringLiteral("\r") +
                 ReadSetting(SettingsScope::Product, QString::fromLatin1(kSupportEmailSetting)).toString(),
             TMsgDlgType::mtInformation, mbOK);
}

void TMainForm::DualrollingDragRaceReport1Click() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  // There is no asking step, so the block goes to the builder in its present order.
  RunGraphicsReport(QStringLiteral("Dual Rolling Drag Race Report"),
                    [&] { PrintReport.DualRollingDragRaceReport(first, last); });
}

// ---------------------------------------------------------------- text

void TMainForm::StartList2Click() {
  ensureReportForms(this);
  // The text list always has one column, and the options dialog is told so before it runs. The
  // block is read only after that dialog is accepted.
  StartListOptionsForm->NumColumns = 1;
  if (execReport(*StartListOptionsForm) != QDialog::Accepted) return;
  PrintReport.StartList(::StartOfBlock(), ::EndOfBlock(), 1);
  execReport(*PrintForm);
}

void TMainForm::RaceResult1Click() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  bool sort = false;
  // A cancel returns before the sort, so the competitors keep their order.
  if (!AskSortByFinalResult(QStringLiteral("Sort by Final Result before printing"), sort)) return;
  if (sort) sortByFinalResultTwoRuns(first, last);
  PrintReport.RaceResults(first, last, false);
  execReport(*PrintForm);
}

void TMainForm::RaceResultsunlimitedruns1Click() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  bool sort = false;
  if (!AskSortByFinalResult(QStringLiteral("Sort by Final Result before printing"), sort)) return;
  if (sort) SortByRunTime(kFinalRun, first, last, true);
  PrintReport.RaceResultsUnlimited(first, last, false);
  execReport(*PrintForm);
}

void TMainForm::ResultsbyClass1Click() {
  ensureReportForms(this);
  const int32_t first = ::StartOfBlock(), last = ::EndOfBlock();
  // The per-class sort below relies on each class being one unbroken run of competitors. Declining
  // the class sort therefore abandons the report.
  if (!IsGroupedByClass(Race.Comps, first, last)) {
    if (MessageDlg(QStringLiteral("Competitors are not currently sorted by Class!\r\rSort now?"),
                   TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
      return;
    // This happens before the options are asked, so cancelling those leaves the block sorted by
    // class.
    SortByClass(first, last, true);
  }
  bool sort = false;
  if (!AskSortByFinalResult(QStringLiteral("Sort by Final Result within each class"), sort)) return;
  if (sort) {
    int32_t from = first;
    // Sorts each class on its own so that classes stay together. Classes A A B C C C in slots 1 to
    // 6 give the ranges 1-2, 3 and 4-6, and the single B is skipped. Slot to + 1 is read only
    // while to is below last, which keeps the scan inside the block.
    while (from <= last) {
      int32_t to = from;
      while (to < last && Race.Comps[to + 1].Class == Race.Comps[from].Class) ++to;
      if (to > from) sortByFinalResultTwoRuns(from, to);
      from = to + 1;
    }
  }
  PrintReport.RaceResults(first, last, true);
  execReport(*PrintForm);
}

void TMainForm::PrinterSetup1Click() {
  QPrinter printer;
  QPageSetupDialog dialog(&printer, this);
  execReport(dialog);
}

// ---------------------------------------------------------------- timer printer

void TMainForm::PTBStartListClick() {
  // The form is local and filled before it is shown, so neither the shared report windows nor an
  // options dialog is needed.
  TPTBReportForm form(this);
  form.PTBStartList(::StartOfBlock(), ::EndOfBlock());
  execReport(form);
}

void TMainForm::PTBResultsClick() {
  TPTBReportForm form(this);
  form.PTBResults(::StartOfBlock(), ::EndOfBlock());
  execReport(form);
}

// ---------------------------------------------------------------- attached reports

void TMainForm::SKManageReportsButtonClick() {
  // This handler is not among the actions connected above, so it brings its own RunLogged.
  RunLogged(kUnit, 2709, [&] {
    if (MessageDlg(QStringLiteral("The names of all reports attached to this race will first be fetched from ") +
                       ReadSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsWebSiteSetting)).toString() +
                       QStringLiteral("\r\rThis may take a few seconds.\r\rContinue?"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    QString reply;
    SKPostWaiting(SKBaseAddress() + QStringLiteral("rtattachedreports.php"),
                  QStringLiteral("?R=") + QString::number(Race.RTRaceID), Race.SKRaceKey, reply, kSKReportMaxBytes);
    // The list is recognised by "**" in the reply. A reply without it, an empty one included, is
    // reported as no attached reports.
    if (!reply.contains(QStringLiteral("**"))) {
      MessageDlg(QStringLiteral("No Attached Reports found for this race"), TMsgDlgType::mtInformation, mbOK);
      return;
    }
    TRTManageAttachmentsForm form(this);
    // The form gets the reply as it came and must have it before it runs.
    form.ReportList = reply;
    execReport(form);
  });
}
