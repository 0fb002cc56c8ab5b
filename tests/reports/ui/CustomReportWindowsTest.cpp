// The custom report editor and its two dialogs on the offscreen platform:
// the controls against the definition, saving to real files, the split and
// class dialogs, and the sample definitions printed and compared with
// golden text files.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "../ReportsFixture.h"
#include "core/FileToolsLibOxby.h"
#include "core/SetDataPath.h"
#include "core/Sort.h"
#include "core/XMLFiles.h"
#include "mainwindow/ui/Main.h"
#include "reports/EditCustomReport.h"
#include "core/ReportFields.h"
#include "reports/ui/CustomReportExplanation.h"
#include "reports/ui/EditCustomReport.h"
#include "reports/ui/IntermediateSort.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintClassSelection.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "support/DialogScript.h"
#include "support/KeyClick.h"

namespace {
// The path comes from the source tree at build time, so golden files are read, and rewritten on
// request, where they are kept with the sources.
const QString kGolden = QStringLiteral(NORRVIK_SOURCE_DIR "/tests/reports/golden/");

class CustomWindows : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    savedDataFolder = DataFolder;
    DataFolder = dir.path() + QLatin1Char('/');
    // The editor shows the global CustomReport, so the global has to be reset before CopyToScreen
    // runs below.
    InitCustomReport(CustomReport);
    DefinitionError = false;
    // Fixes the default locale, so that text formatted with it doesn't depend on the machine
    // running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    editor = std::make_unique<TEditCustomReportForm>();
    editor->CopyToScreen();  // as the main window opens it for a new definition
  }
  void TearDown() override {
    // The tests install lambdas that capture their own locals by reference. Those locals are gone
    // by now, so the hook is cleared before anything else.
    ExecReportDialog = nullptr;
    // The dialogs made on demand go with the editor's window.
    editor.reset();
    // Destroying the editor must also reset these two globals. A pointer left behind would lead
    // the next test to a deleted form.
    EXPECT_EQ(IntermediateSortForm, nullptr);
    EXPECT_EQ(PrintClassSelectionForm, nullptr);
    CustomReportHooks = CustomReportHooksType{};
    QLocale::setDefault(QLocale::c());
    DataFolder = savedDataFolder;
    DefinitionError = false;
    ReportsFixture::TearDown();
  }
  // The sample definition as the main window writes it, loaded for the editor.
  void LoadSample(const QString& name) {
    for (const auto& [file, lines] : TMainForm::SampleCustomReports()) {
      if (file != name + QStringLiteral(".NorrvikReport")) continue;
      const QString path = dir.filePath(file);
      SaveStringsAtomic(lines, path);
      ASSERT_TRUE(LoadCustomReportFile(path));
      editor->ReportNameEdit->setText(name);
      editor->CopyToScreen();
      return;
    }
    // Reached when no sample has this name, since a match returns from inside the loop.
    FAIL() << "no sample " << S(name);
  }
  // A small race with classes, teams and two runs, some without a result.
  static void SampleRace() {
    RaceOptions.SingleCourseOptionsRadio = 1;  // combined of 2 runs
    const char* cls[] = {"U14", "U16", "U14", "U16", "U14", "U16"};
    const char* team[] = {"Pine", "Ridge", "Ridge", "Pine", "Pine", "Ridge"};
    for (int i = 1; i <= 6; ++i) {
      // The remainder spreads the times between 58'000 and 64'999: bib 3 gets 58'000 + 5193 =
      // 63'193 and bib 4 gets 58'000 + 6924 = 64'924. The calls after the loop replace the runs of
      // 5 and 6.
      const int32_t s = Racer(i, QLatin1String(cls[i - 1]), 58'000 + (i * 1731) % 7000);
      Race.Comps[s].Team = QLatin1String(team[i - 1]);
    }
    // Bib 5 has a time in the first run but doesn't finish the second, and bib 6 has no runs, so
    // the reports also have to print racers without a combined time.
    SetRuns(5, {T(61'250), DNF()});
    SetRuns(6, {});
  }
  static QStringList Golden(const QString& name) {
    QStringList lines;
    // EXPECT is used because ASSERT can't stand in a function that returns a value. An unreadable
    // file gives an empty list, which then fails on the line count.
    EXPECT_TRUE(LoadFileLines(kGolden + name, lines)) << S(name);
    return lines;
  }
  // Compares line by line so a failure names the line.
  static void ExpectGolden(const QStringList& got, const QString& name) {
    // With this variable set, the golden file is overwritten by the current output and then
    // compared with itself. Such a run passes whatever was printed, so read the changed files
    // before keeping them.
    if (qEnvironmentVariableIsSet("NORRVIK_WRITE_GOLDEN")) SaveStringsAtomic(got, kGolden + name);
    const QStringList want = Golden(name);
    // Has to stop here when the counts differ, because the loop below indexes both lists with the
    // same number.
    ASSERT_EQ(got.size(), want.size()) << S(name);
    for (qsizetype i = 0; i < got.size(); ++i) EXPECT_EQ(S(got[i]), S(want[i])) << S(name) << " line " << i + 1;
  }
  QTemporaryDir dir;
  QString savedDataFolder;
  std::unique_ptr<TEditCustomReportForm> editor;
};

TEST_F(CustomWindows, ANewDefinitionOnScreen) {
  InitCustomReport(CustomReport);
  editor->CopyToScreen();
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Edit Custom Report"));
  EXPECT_EQ(editor->size(), QSize(1008, 682));
  EXPECT_EQ(editor->PageControl1->currentIndex(), 0);
  EXPECT_EQ(editor->PageControl1->tabText(3), QStringLiteral("Competitor Line(s)"));
  for (QComboBox* c : {editor->NumToPLinesCombo, editor->ComboBox1, editor->ComboBox2})
    EXPECT_EQ(c->currentText(), QStringLiteral("3"));
  EXPECT_EQ(editor->ComboBox3->currentText(), QStringLiteral("1"));
  EXPECT_EQ(editor->LinesPerPageCombo->currentText(), QStringLiteral("64"));
  // Both ends count: 100 - 12 + 1 = 89 entries.
  EXPECT_EQ(editor->LinesPerPageCombo->count(), 89);  // 12 .. 100
  EXPECT_TRUE(editor->TopOfPageRadioItems[0]->isChecked());
  EXPECT_TRUE(editor->ClassTeamRadioItems[0]->isChecked());
  EXPECT_FALSE(editor->SortCheckBox->isChecked());
  for (QComboBox* c : {editor->Sort1Combo, editor->Sort2Combo, editor->Sort3Combo}) {
    EXPECT_TRUE(c->currentText().isEmpty());
    EXPECT_EQ(c->count(), 64);
  }
  for (QLabel* l : {editor->Intermediate1Label, editor->Intermediate2Label, editor->Intermediate3Label})
    EXPECT_TRUE(l->text().isEmpty());
  // The doubled "&" shows as a single one; Qt would take a lone "&" as the mark of a shortcut key.
  EXPECT_EQ(editor->BitBtn1->text(), QStringLiteral("OK (Save && Close)"));
  EXPECT_EQ(editor->ReportMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(editor->ListBox1->findItems(QStringLiteral("(RankFinalClass)"), Qt::MatchExactly).size() == 1);
  EXPECT_EQ(editor->Edit[0]->font().family(), editor->Edit[19]->font().family());
  // QFontInfo describes the font really in use, not the one asked for, so a proportional
  // substitute would fail here.
  EXPECT_TRUE(QFontInfo(editor->Edit[5]->font()).fixedPitch());

  // Typed keys change none of the count, size or sort combos.
  for (QComboBox* c : {editor->NumToPLinesCombo, editor->ComboBox3, editor->LinesPerPageCombo, editor->Sort2Combo}) {
    // A standard combo box would move to another entry on a matching letter or the Down key.
    // Comparing with the text from before keeps the check independent of the default.
    const QString before = c->currentText();
    TypeKeys(c, QStringLiteral("5R1"));
    KeyClick(c, Qt::Key_Down);
    EXPECT_EQ(c->currentText(), before);
  }
}

TEST_F(CustomWindows, ControlsAndDefinitionRoundTrip) {
  // The fields get values that differ from a new definition. Some lines lie beyond the number in
  // use, such as HeaderLine4 with HeaderNumLines 0, because text in unused lines must survive as
  // well.
  CustomReportType r;
  r.ToPTopOfFirst = 1;
  r.ToPNumLines = 2;
  r.ToPLine2 = QStringLiteral("'top'");
  r.NClassInsertClassTeam = 2;
  r.NClassLine5 = QStringLiteral("Team");
  r.HeaderNumLines = 0;
  r.HeaderLine4 = QStringLiteral("'h'");
  r.CompNumLines = 5;
  r.CompLine3 = QStringLiteral("Bib");
  r.OtherLinesPerPage = 12;
  r.FinalResultOnly = r.SortWanted = true;
  r.Sort1 = QStringLiteral("Intermediate");
  r.ISelection1 = QStringLiteral("2AFD");
  // The combo has no such entry, yet the text must come back unchanged, or opening and saving a
  // file would lose its sort.
  r.Sort3 = QStringLiteral("Total / Best Descending");  // from a file; not in the list
  CustomReport = r;
  editor->CopyToScreen();
  // Resetting the global between the two copies makes a field that CopyFromScreen forgets show up
  // as its default.
  InitCustomReport(CustomReport);
  editor->CopyFromScreen();
  // Comparing the XML covers whatever the writer puts out, with no field by field list to maintain
  // here.
  EXPECT_EQ(WriteCustomReportXml(CustomReport), WriteCustomReportXml(r));
}

TEST_F(CustomWindows, SavingNeedsANameAndWritesUnderIt) {
  editor->ReportNameEdit->setText(QStringLiteral("   "));
  const QString warning = QStringLiteral(
      "Can't save a Custom Report without a Report Name\r\rPlease give a Report Name at the top of the screen.");
  DialogScript::ExpectMessage(warning);
  editor->SaveButtonClick();
  // A name of blanks counts as no name, and the refused save must leave the folder empty.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  // Edit[15] is the first competitor line; its text is read back below as CompLine1.
  editor->Edit[15]->setText(QStringLiteral("[Bib,L,4]"));
  editor->ReportNameEdit->setText(QStringLiteral("Finish List"));
  editor->SaveButtonClick();
  ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Finish List.NorrvikReport"))));
  // Renamed and saved: a new file; the old one stays as it was.
  editor->ReportNameEdit->setText(QStringLiteral("Finish List 2"));
  editor->Edit[15]->setText(QStringLiteral("[Bib,R,4]"));
  editor->SaveButtonClick();
  // Loading the first file again after the second save shows that the new name didn't rename or
  // change it.
  ASSERT_TRUE(LoadCustomReportFile(dir.filePath(QStringLiteral("Finish List.NorrvikReport"))));
  EXPECT_EQ(CustomReport.CompLine1, QStringLiteral("[Bib,L,4]"));
  ASSERT_TRUE(LoadCustomReportFile(dir.filePath(QStringLiteral("Finish List 2.NorrvikReport"))));
  EXPECT_EQ(CustomReport.CompLine1, QStringLiteral("[Bib,R,4]"));
  // A pasted line break in the name or a line is one blank in the file.
  editor->ReportNameEdit->setText(QStringLiteral("Two\r\nLines"));
  editor->Edit[15]->setText(QStringLiteral("[Bib,R,4]\r\n+ Class"));
  editor->SaveButtonClick();
  ASSERT_TRUE(LoadCustomReportFile(dir.filePath(QStringLiteral("Two Lines.NorrvikReport"))));
  EXPECT_EQ(CustomReport.CompLine1, QStringLiteral("[Bib,R,4] + Class"));
  EXPECT_EQ(CustomReport.OtherLinesPerPage, 64);

  // OK with no name: the warning, then the window closes all the same.
  editor->ReportNameEdit->clear();
  editor->show();
  // The stamp has to rise even though nothing was saved: closing with OK counts as a change of its
  // own.
  const int64_t before = LastChangeStamp;
  DialogScript::ExpectMessage(warning);
  editor->BitBtn1->click();
  EXPECT_EQ(editor->result(), QDialog::Accepted);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_GT(LastChangeStamp, before);
}

TEST_F(CustomWindows, PreviewShowsTheChangedLineWithoutSaving) {
  Racer(1);
  editor->ReportNameEdit->setText(QStringLiteral("Kept"));
  editor->Edit[15]->setText(QStringLiteral("'first' + Bib"));
  editor->SaveButtonClick();
  // The screen and the saved file now differ. The preview must take the screen, where 'second' +
  // Bib gives "second1" for bib 1.
  editor->Edit[15]->setText(QStringLiteral("'second' + Bib"));
  editor->PreviewButton->click();
  EXPECT_TRUE(editor->ReportMemo->toPlainText().contains(QStringLiteral("second1")));
  editor->BitBtn2->click();
  // After BitBtn2 the file still holds the line from the earlier save, so neither the preview nor
  // leaving the window wrote the new text.
  ASSERT_TRUE(LoadCustomReportFile(dir.filePath(QStringLiteral("Kept.NorrvikReport"))));
  EXPECT_EQ(CustomReport.CompLine1, QStringLiteral("'first' + Bib"));
}

TEST_F(CustomWindows, TheIntermediateChoiceStoresASplitCode) {
  int asked = 0;
  bool cancelVisible = true;
  bool answer = false;
  // Stands in for running the dialog: it gets the form, acts as the user would and returns the
  // result. The first call gives up and the second, with answer set, makes a choice.
  ExecReportDialog = [&](QDialog& d) {
    auto* split = dynamic_cast<TIntermediateSortForm*>(&d);
    EXPECT_NE(split, nullptr);
    if (!split) return int(QDialog::Rejected);
    ++asked;
    // The form is never shown here, so isVisible() is false whatever the button's state.
    // isHidden() tells whether the button itself was hidden.
    cancelVisible = split->CancelButton->isVisible() || !split->CancelButton->isHidden();
    if (!answer) return int(QDialog::Rejected);  // closed with the window's close box
    // Run 1 gives "2", From 10 gives "A", To 10 gives "F" and order 1 gives "D", together "2AFD".
    // The run and the order count from 0.
    split->SetRun(1);
    split->SetFrom(10);
    split->SetTo(10);
    split->SetOrder(1);
    split->SortButtonClick();
    return int(QDialog::Accepted);
  };
  editor->Sort2Combo->setCurrentText(QStringLiteral("Intermediate"));
  editor->Sort2ComboChange();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(cancelVisible);
  // Giving up leaves the label empty, and the combo's choice alone stores no code.
  EXPECT_TRUE(editor->Intermediate2Label->text().isEmpty());
  // The editor hides Cancel while it uses the dialog and must bring it back afterwards, because
  // the same form object is kept.
  EXPECT_FALSE(IntermediateSortForm->CancelButton->isHidden());
  answer = true;
  editor->Sort2ComboChange();
  EXPECT_EQ(editor->Intermediate2Label->text(), QStringLiteral("2AFD"));
  // Another choice clears the code and asks nothing.
  editor->Sort2Combo->setCurrentText(QStringLiteral("Bib Ascending"));
  editor->Sort2ComboChange();
  EXPECT_TRUE(editor->Intermediate2Label->text().isEmpty());
  // Still 2, so choosing a plain sort didn't open the dialog.
  EXPECT_EQ(asked, 2);
}

TEST_F(CustomWindows, SplitDialogKeepsFromBeforeTo) {
  TIntermediateSortForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Intermediate Sort"));
  // The section always runs forward: From choice i is point i, To choice j
  // point j + 1, so To follows From up to the same index and back.
  f.SetTo(1);    // "Int 2"
  f.SetFrom(3);  // "Int 3": To becomes "Int 4"
  EXPECT_EQ(f.ToIndex(), 3);
  EXPECT_EQ(f.ToRadioItems[3]->text(), QStringLiteral("Int 4"));
  f.ToRadioItems[0]->click();  // "Int 1": From becomes "Start"
  EXPECT_EQ(f.FromIndex(), 0);
  EXPECT_EQ(f.FromRadioItems[1]->text(), QStringLiteral("Int 1"));
  // The code is run, From, To and order, one character each. For {0, 3, 8, 0} that is run "1",
  // From "3", To index 8 as point "9", and "A" for ascending: "139A".
  struct Case {
    int run, from, to, order;
    const char* code;
  };
  for (const Case c : {Case{1, 10, 10, 1, "2AFD"}, Case{0, 0, 0, 0, "1S1A"}, Case{0, 3, 8, 0, "139A"}}) {
    // The form keeps its choices from case to case. From is set before To, because a larger From
    // pushes To up: in the last case From 3 moves To from 0 to 3, and SetTo then makes it 8.
    f.SetRun(c.run);
    f.SetFrom(c.from);
    f.SetTo(c.to);
    f.SetOrder(c.order);
    f.SortButtonClick();
    EXPECT_EQ(f.SortSelection, QLatin1String(c.code));
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
}

TEST_F(CustomWindows, ClassDialogListsEachClassOnce) {
  // The last A stands apart from the first two, so comparing neighbours alone would list the class
  // twice.
  for (const char* c : {"A", "A", "B", "A"}) Racer(Race.NumComps + 1, QLatin1String(c));
  TPrintClassSelectionForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Classes to Print"));
  EXPECT_EQ(f.NumToPrintCombo->currentText(), QStringLiteral("All"));
  EXPECT_EQ(f.NumToPrintCombo->count(), 24);
  // The class list is read after show(), which is when the form has it filled.
  f.show();
  ASSERT_EQ(f.ClassSelection->count(), 2);
  EXPECT_EQ(f.ClassSelection->item(0)->text(), QStringLiteral("A"));
  EXPECT_EQ(f.ClassSelection->item(1)->text(), QStringLiteral("B"));
  // Nothing is ticked at first, so no class prints until the user chooses.
  EXPECT_FALSE(f.PrintClass(QStringLiteral("A")));
  // SpeedButton1 ticks all the classes, and SpeedButton2 further down clears them again.
  f.SpeedButton1->click();
  EXPECT_TRUE(f.PrintClass(QStringLiteral("A")));
  EXPECT_TRUE(f.PrintClass(QStringLiteral("B")));
  // A class that isn't in the list is refused even with everything ticked, and so is one that
  // differs in case.
  EXPECT_FALSE(f.PrintClass(QStringLiteral("C")));
  EXPECT_FALSE(f.PrintClass(QStringLiteral("a")));
  f.SpeedButton2->click();
  EXPECT_FALSE(f.PrintClass(QStringLiteral("B")));
}

TEST_F(CustomWindows, SamplesPrintAsTheirGoldenFiles) {
  SampleRace();
  // A fixed date and time in the footer; with the real clock the output would differ from the
  // golden files on each run.
  TPrintReport::FooterDateTime = [] { return QStringLiteral("12/26/2026 10:00:00 AM"); };
  struct Case {
    const char* sample;
    const char* golden;
  };
  int shown = 0;
  QStringList ticked;
  // Answers two kinds of dialog: the class selection, which is ticked and accepted, and otherwise
  // the print window, which is counted.
  ExecReportDialog = [&](QDialog& d) {
    if (auto* classes = dynamic_cast<TPrintClassSelectionForm*>(&d)) {
      classes->show();
      // The ticks are set after show(), because the list has no items to tick before that.
      for (int i = 0; i < classes->ClassSelection->count(); ++i)
        if (ticked.contains(classes->ClassSelection->item(i)->text()))
          classes->ClassSelection->item(i)->setCheckState(Qt::Checked);
      classes->NumToPrintCombo->setCurrentText(QStringLiteral("2"));
      return int(QDialog::Accepted);
    }
    EXPECT_EQ(&d, PrintForm);
    ++shown;
    // The print window isn't really run here, so its FormShow is called by hand to fill the
    // preview text that is compared later.
    PrintForm->FormShow();
    return int(QDialog::Accepted);
  };
  // Creates the print window that the handler compares its dialog with, so it has to come before
  // the first print.
  CreateReportForms(nullptr);
  for (const Case c : {Case{"Sample - Basic Results", "basic-results.txt"},
                       Case{"Sample - Results By Class", "results-by-class.txt"}}) {
    // One class of the two is ticked, so the golden file for results by class also shows that the
    // choice is respected.
    ticked = QStringList{QStringLiteral("U16")};
    // Class breaks want the block in class order, as the sort menu leaves it.
    if (QLatin1String(c.golden) == QLatin1String("results-by-class.txt")) SortByClass(1, Race.NumComps, true);
    LoadSample(QLatin1String(c.sample));
    // The window is opened for printing with the report as built, unpadded.
    PrintReport.LineCount = 30;
    editor->PrintButton->click();
    // A definition error would leave no report worth comparing, so the test stops here and names
    // the sample.
    ASSERT_FALSE(DefinitionError) << c.sample;
    ExpectGolden(PrintReport.Lines, QLatin1String(c.golden));
    EXPECT_EQ(PrintForm->PrintPreviewEdit->toPlainText(), PrintReport.Lines.join(QLatin1Char('\n')));
    editor->PreviewButton->click();
    // The preview has to give the same lines as the print, although it takes another path through
    // the editor.
    EXPECT_EQ(editor->ReportMemo->toPlainText(), PrintReport.Lines.join(QLatin1Char('\n')));
  }
  // One print window for each of the two samples; the previews open none.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Race.Comps[1].Bib, QStringLiteral("1"));
}

TEST_F(CustomWindows, AnErrorOpensNoPrintWindow) {
  Racer(1);
  // ADD_FAILURE records the failure and goes on. FAIL would not compile here, because it returns
  // without a value from a lambda that has to give an int.
  ExecReportDialog = [](QDialog&) {
    ADD_FAILURE() << "no window after a definition error";
    return int(QDialog::Rejected);
  };
  CreateReportForms(nullptr);
  editor->Edit[15]->setText(QStringLiteral("Bib Class"));
  DialogScript::ExpectMessage(
      QStringLiteral("Invalid Text in Report Definition\r\rBib Class\r\rFrom Competitor Line(s) Line 1"));
  editor->PrintButtonClick();
  // The flag stays set after the message, so the caller can tell that no report was built.
  EXPECT_TRUE(DefinitionError);
}

TEST_F(CustomWindows, TheExplanationWindow) {
  TCustomReportExplanationForm f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Custom Report Explanation"));
  const QString text = f.Memo1->toPlainText();
  EXPECT_TRUE(f.Memo1->isReadOnly());
  // Looks for the section headings instead of comparing the whole text, so the wording in between
  // can change without touching the test.
  for (const char* heading : {"CUSTOM REPORTS", "TEXT AND DATA", "FORMATTING", "PUTTING THE PIECES TOGETHER",
                              "DATA DESCRIPTIONS", "NOTES ABOUT RESULTS AND RANKS:", "DATA DESCRIPTIONS - Generic Times",
                              "DATA DESCRIPTIONS - Team Data", "SORTING"})
    EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
  // The closing words show that the text was loaded to its end and not cut short.
  EXPECT_TRUE(text.endsWith(QStringLiteral("Have Fun!!!")));
}
}  // namespace
