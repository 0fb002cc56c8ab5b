// The print commands of the main window: the File menu's place for them,
// the custom report lists, the warnings and options of the results
// reports, and the graphics reports started from the single-course screen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "core/Defaults.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceFixture.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "mainwindow/ui/Main.h"
#include "reports/GraphicsReport.h"
#include "reports/PrintReport.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/PrintOptions.h"
#include "support/DialogScript.h"
#include "timing/ui/SingleCourse.h"

namespace {
// Gives each test an empty temporary data folder, a cleared race and a fresh main window. The
// report code works on globals, so SetUp and TearDown both reset them, and ExecReportDialog stands
// in for running report dialogs so that none waits for a user.
class PrintMenuTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;
  QStringList dialogs;  // the report dialogs shown, by class

  void SetUp() override {
    // Both folder globals end in a slash and point at the temporary folder, where Touch also
    // creates its files.
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = SaveHold = false;
    InitDefaults(Defaults);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    form = std::make_unique<TMainForm>();
    // Every report dialog is cancelled unless a test says otherwise.
    ExecReportDialog = [this](QDialog& d) {
      dialogs << QString::fromLatin1(d.metaObject()->className());
      return int(QDialog::Rejected);
    };
  }
  void TearDown() override {
    // The hook captures this, and in some tests locals of the test body as well, so it must be
    // gone before those objects can be used again.
    ExecReportDialog = nullptr;
    form.reset();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }
  // Creates an empty file. A failed ASSERT here leaves only this helper; the calling test runs on
  // with the failure recorded.
  void Touch(const QString& name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  static QStringList Captions(QMenu* m) {
    QStringList c;
    for (QAction* a : m->actions())
      if (a->isVisible()) c << a->text();
    return c;
  }
  QList<QMenu*> CustomMenus() {
    return {form->CustomReportPrint, form->CustomReportEdit, form->CustomReportPrint2, form->CustomReportEdit2};
  }
  // Competitors are counted from 1: the increment comes first, so the first one added is
  // Race.Comps[1]. With runs at 0 no time record is appended, and the test can fill Results
  // itself.
  void AddCompWithRuns(const char* bib, int runs) {
    CompType& c = Race.Comps[++Race.NumComps];
    c.Bib = QString::fromLatin1(bib);
    for (int k = 0; k < runs; ++k) AppendTimeRecord(c);
  }
};
}  // namespace

TEST_F(PrintMenuTest, FileMenuHoldsPrintAndPrinterSetupThenTheRecentRacesBeforeExit) {
  // Slot 1 does not appear in the expected menu: numbering starts with slot 2, so One.xml gets &1
  // and Two.xml gets &2.
  Defaults.RecentRace[1] = QStringLiteral("/races/Now.xml");
  Defaults.RecentRace[2] = QStringLiteral("/races/One.xml");
  Defaults.RecentRace[3] = QStringLiteral("/races/Two.xml");
  form->RebuildRecentRaceMenu();
  QStringList order;
  for (QAction* a : form->File1->actions()) order << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const qsizetype email = order.indexOf(QStringLiteral("Email Race File"));
  // Stops here if the entry is missing, since the index is used below to cut the list and to reach
  // into the actions.
  ASSERT_GE(email, 0);
  EXPECT_EQ((QStringList{QStringLiteral("Email Race File"), QStringLiteral("-"), QStringLiteral("&Print"),
                         QStringLiteral("P&rinter Setup"), QStringLiteral("-"), QStringLiteral("&1  /races/One.xml"),
                         QStringLiteral("&2  /races/Two.xml"), QStringLiteral("-"), QStringLiteral("E&xit")}),
            order.mid(email));
  // The menu's own 15 items, the recent races not counted.
  EXPECT_EQ(15, form->FileMenuOriginalSize);
  // Two past the email entry skips the separator. The index fits because order holds one text per
  // action.
  EXPECT_EQ(form->Print1->menuAction(), form->File1->actions()[email + 2]);
}

TEST_F(PrintMenuTest, CustomReportMenusListTheReportFilesOrSayNoneFound) {
  form->PopulateCustomReportMenus();
  for (QMenu* m : CustomMenus()) EXPECT_EQ(QStringList{QStringLiteral("none found (use 'New')")}, Captions(m)) << m->objectName().toStdString();

  Touch(QStringLiteral("Sample - Basic Results.NorrvikReport"));
  Touch(QStringLiteral("Club & Co.norrvikreport"));  // the extension's case does not matter
  Touch(QStringLiteral("Notes.txt"));
  form->PopulateCustomReportMenus();
  form->PopulateCustomReportMenus();  // refilling does not add twice
  // The ampersand in the file name is doubled so that the menu shows it instead of taking it as a
  // shortcut mark. Club comes first although its file was made second, and Notes.txt is left out.
  for (QMenu* m : CustomMenus())
    EXPECT_EQ((QStringList{QStringLiteral("Club && Co"), QStringLiteral("Sample - Basic Results")}), Captions(m))
        << m->objectName().toStdString();
  // Opening the File menu's submenu refills it.
  QFile::remove(dir.filePath(QStringLiteral("Club & Co.norrvikreport")));
  form->Print1Click();
  EXPECT_EQ(QStringList{QStringLiteral("Sample - Basic Results")}, Captions(form->CustomReportPrint2));
}

TEST_F(PrintMenuTest, MoreThanTwoResultsWarningTexts) {
  const struct {
    int count;
    const char* text;
  } rows[] = {
      {1, "There is 1 competitor with more than 2 results!\r\rContinue? (only the first 2 results will be used)"},
      {2, "There are 2 competitors with more than 2 results!\r\rContinue? (only the first 2 results will be used for "
          "single course timing or the best from each course for dual timing)"},
      {37, "There are 37 competitors with more than 2 results!\r\rContinue? (only the first 2 results will be used for "
           "single course timing or the best from each course for dual timing)"},
  };
  for (const auto& r : rows) EXPECT_EQ(QString::fromLatin1(r.text), MorethanTwoResultsWarning(r.count)) << r.count;
}

TEST_F(PrintMenuTest, UnlimitedResultsWarnsAndCancelEndsWithGraphicsModeOff) {
  // Three runs exceed the limit of two, but exactly two do not, so the warning below counts 1
  // competitor.
  AddCompWithRuns("1", 3);
  AddCompWithRuns("2", 2);
  ExecReportDialog = [this](QDialog& d) {
    dialogs << QString::fromLatin1(d.metaObject()->className());
    return int(QDialog::Accepted);  // the graphics options are accepted
  };
  DialogScript::ExpectMessage(MorethanTwoResultsWarning(1), mrCancel);
  form->GraphicsRaceResultsUnlimitedClick();
  // One entry means the cancelled warning ended the command after the options, with no further
  // report dialog.
  EXPECT_EQ(QStringList{QStringLiteral("TPrintGraphicsNewForm")}, dialogs);
  EXPECT_FALSE(GraphicsReportMode);
}

TEST_F(PrintMenuTest, SingleCourseResultsButtonsOpenTheGraphicsResults) {
  TSingleCourseForm screen;
  screen.Results2RunsUnlimited->click();
  EXPECT_EQ(QStringList{QStringLiteral("TPrintGraphicsNewForm")}, dialogs);
  EXPECT_EQ(QStringLiteral("Race Results"), GraphicsReportTitle);
  EXPECT_FALSE(GraphicsReportMode);
  // Emptied so that the next check sees just the second button's dialog.
  dialogs.clear();
  screen.ResultsUnlimitedButton->click();
  EXPECT_EQ(QStringList{QStringLiteral("TPrintGraphicsNewForm")}, dialogs);
  EXPECT_FALSE(GraphicsReportMode);
}

TEST_F(PrintMenuTest, ResultsOptionsCaptionAndCancelPrintsNothing) {
  QString caption;
  ExecReportDialog = [&](QDialog& d) {
    // The cast gives null for other dialog classes, so caption can come only from the options
    // form.
    if (auto* o = qobject_cast<TPrintOptionsForm*>(&d)) caption = o->SortCheckBox->text();
    dialogs << QString::fromLatin1(d.metaObject()->className());
    return int(QDialog::Rejected);
  };
  form->RaceResult1Click();
  EXPECT_EQ(QStringLiteral("Sort by Final Result before printing"), caption);
  EXPECT_EQ(QStringList{QStringLiteral("TPrintOptionsForm")}, dialogs);  // no preview after a cancel

  // Not grouped by class and the answer No: nothing is shown.
  AddCompWithRuns("1", 1);
  AddCompWithRuns("2", 1);
  AddCompWithRuns("3", 1);
  // Classes run B, A, B, so the two B competitors are not next to each other and the question
  // about sorting appears.
  Race.Comps[1].Class = QStringLiteral("B");
  Race.Comps[2].Class = QStringLiteral("A");
  Race.Comps[3].Class = QStringLiteral("B");
  dialogs.clear();
  DialogScript::ExpectMessage(QStringLiteral("Competitors are not currently sorted by Class!\r\rSort now?"), mrNo);
  form->ResultsbyClass1Click();
  EXPECT_TRUE(dialogs.isEmpty());
  // Bib 1 still in first place shows that No left the order alone; a sort by class would have put
  // bib 2, in class A, ahead of it.
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
}

// The results commands print whom the print options' Include choice names:
// a finisher, a DNF and a racer without a run, item by item.
TEST_F(PrintMenuTest, ResultsReportsIncludeWhomThePrintOptionsChoose) {
  AddCompWithRuns("1", 0);
  Race.Comps[1].Results = {T(30'000), T(31'000)};
  AddCompWithRuns("2", 0);
  Race.Comps[2].Results = {DNF()};
  AddCompWithRuns("3", 0);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined of two runs
  struct Case {
    int include;
    QStringList bibs;
  };
  // Each choice widens the one before: 0 takes the finisher, 1 adds the DNF, 2 adds the racer with
  // no results.
  const Case cases[] = {{0, {"1"}}, {1, {"1", "2"}}, {2, {"1", "2", "3"}}};
  for (const Case& c : cases) {
    // Both commands go through the same cases by member pointer, giving six runs in all.
    for (void (TMainForm::*command)() : {&TMainForm::RaceResult1Click, &TMainForm::RaceResultsunlimitedruns1Click}) {
      ExecReportDialog = [&](QDialog& d) {
        if (auto* o = qobject_cast<TPrintOptionsForm*>(&d)) {
          // A fresh dialog: the block is sorted and every competitor included.
          EXPECT_TRUE(o->SortCheckBox->isChecked());
          EXPECT_EQ(o->PrintIncludeIndex(), 2);
          o->SortCheckBox->setChecked(false);
          o->PrintIncludeItems[size_t(c.include)]->click();
          return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);  // the preview
      };
      // Starts from an empty report so that lines of the previous run cannot be counted again.
      PrintReport = TPrintReport{};
      (form.get()->*command)();
      QStringList bibs;
      for (const QString& l : PrintReport.Lines) {
        bool number = false;
        // A competitor row is longer than nine characters, starts without a space and has a whole
        // number in its first four columns; headings fail the number test. The bib is then read
        // from the next five columns, so "1   2    " followed by more text yields bib 2.
        if (l.size() > 9 && l[0] != QLatin1Char(' ')) l.left(4).trimmed().toInt(&number);
        if (number) bibs << l.mid(4, 5).trimmed();
      }
      EXPECT_EQ(bibs, c.bibs) << c.include;
    }
  }
}

TEST_F(PrintMenuTest, PrintMenuCaptionsFollowTheRaceOptions) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 11;
  // A race id of 0 leaves the upload command disabled; 42 further down enables it.
  Race.RTRaceID = 0;
  form->PrintMenuPopup();
  EXPECT_FALSE(form->UploadUserPDFtoSkarvo1->isEnabled());
  QStringList texts;
  for (QAction* a : form->PrintMenu->actions()) texts << a->text();
  // The list is matched on whole texts, so the caption with the ampersand and the one without it
  // must come from two separate actions.
  EXPECT_TRUE(texts.contains(QStringLiteral("Single &Run Results")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Single Run Results")));
  Race.RTRaceID = 42;
  RaceOptions.SingleCourseOptionsRadio = 1;
  // Captions and enabled states are worked out when the menu pops up, so it has to be opened again
  // after the options change.
  form->PrintMenuPopup();
  EXPECT_TRUE(form->UploadUserPDFtoSkarvo1->isEnabled());
  texts.clear();
  for (QAction* a : form->PrintMenu->actions()) texts << a->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("&Race Results (first 2 results)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Race Results (2 results)")));
  Race.RTRaceID = 0;
}
