// The timing log window on the offscreen platform: pages, the course
// filter, printing to PDF (read back with pdftotext), find, the export file
// and the serial echo on a socat pseudo-terminal.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTextEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextBlock>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/SocatPair.h"
#include "core/TimingLog.h"
#include "devices/ui/LogSerialOutput.h"
#include "devices/ui/TimingLogForm.h"
#include "platform/Clock.h"
#include "platform/SerialPortDirectory.h"
#include "platform/ui/DesignFont.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {

// Fixture for the log window. The form's static hooks replace what would need a person or a
// device: PreparePrinter turns a printed page into a PDF in the temporary folder and notes its
// number, while tests set ExecPrintDialog and OpenDocument themselves. The log, its filter and the
// settings are globals, so they are reset around each test.
class TimingLogFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    RaceOptions = RaceOptionsType{};
    // A full path on purpose: the printed heading shows just the file name.
    RaceOptions.FileNameLabel = QStringLiteral("/races/Winter Cup.xml");
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    form = std::make_unique<TTimingLogForm>();
    TimingLogForm = form.get();
    // Called for a page that is about to print. The job counter rises with each call, so printing
    // the same page twice gives two files, such as job1-page2.pdf and job3-page2.pdf.
    TTimingLogForm::PreparePrinter = [this](QPrinter& printer, int page) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      const QString file = folder.path() + QStringLiteral("/job%1-page%2.pdf").arg(++jobs).arg(page);
      // The folder in the failing path does not exist, so the PDF cannot be opened. The page is
      // still noted in the lists below.
      printer.setOutputFileName(failPrinter ? QStringLiteral("/nonexistent/folder/page.pdf") : file);
      printed << page;
      files << file;
    };
  }
  void TearDown() override {
    // The hooks are static and their lambdas hold the fixture or locals of a test, so they must be
    // gone before the next test.
    TTimingLogForm::PreparePrinter = nullptr;
    TTimingLogForm::ExecPrintDialog = nullptr;
    TTimingLogForm::OpenDocument = nullptr;
    // The global pointer is cleared before the form it points to is destroyed; the serial form
    // below goes the same way.
    TimingLogForm = nullptr;
    form.reset();
    LogSerialOutputForm = nullptr;
    serialForm.reset();
    // The filter and the lines outlive the form, and leftovers would shift the page counts of the
    // next test.
    TimingLogCourseFilter = cfAll;
    ClearLog();
    ClearTestClock();
    qunsetenv(kSerialPortFolderEnv);
    ErrorLogEnabled = false;
  }
  // The last argument sends the text to standard output, where a form feed ends each page. If the
  // tool cannot be started, the result is an empty string and the checks on its content fail.
  static QString PdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QTemporaryDir folder;
  std::unique_ptr<TTimingLogForm> form;
  std::unique_ptr<TLogSerialOutputForm> serialForm;
  QList<int> printed;
  QStringList files;
  int jobs = 0;
  // Read at the time of printing, so a test can set it after SetUp.
  bool failPrinter = false;
};

TEST_F(TimingLogFormTest, EmptyLogShowsOnePageAndPrintsOnlyTheFrame) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  form->show();
  EXPECT_EQ(form->PageLabel->text(), QStringLiteral("Page 1 of 1"));
  EXPECT_FALSE(form->PreviousPageButton->isEnabled());
  EXPECT_FALSE(form->NextPageButton->isEnabled());
  TTimingLogForm::ExecPrintDialog = [](TimingLogPrintChoice& c) {
    // A log without lines still counts as one page.
    EXPECT_EQ(c.MaxPage, 1);
    return true;
  };
  form->PrintButtonClick();
  // An ASSERT, because files[0] is read next.
  ASSERT_EQ(printed, QList<int>({1}));
  const QString text = PdfText(files[0]);
  EXPECT_TRUE(text.contains(QStringLiteral("Timing Log for Norrvik")));
  EXPECT_TRUE(text.contains(QStringLiteral("- Winter Cup.xml")));
  EXPECT_TRUE(text.contains(QStringLiteral(" - Page 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Timing and Scoring Software by ")));
  EXPECT_TRUE(form->PrintButton->isEnabled());
  // The printing flag and the button have to come back after a job, or no second one could be
  // started.
  EXPECT_FALSE(form->FPrinting);
}

TEST_F(TimingLogFormTest, TheFiftyFifthTimingLinePrintsPageOneLoadedLinesNever) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  SettingsControls.AutoPrintLog = true;
  // Lines read from a race file pass multiples of 55 without printing.
  for (int i = 1; i <= 110; ++i) form->AddToLog(QStringLiteral("Loaded line %1").arg(i), false);
  EXPECT_TRUE(printed.isEmpty());
  form->ClearLog();
  for (int i = 1; i <= 54; ++i) form->AddToLog(QStringLiteral("Start bib %1 at 10:00").arg(i), true);
  EXPECT_TRUE(printed.isEmpty());
  // A page holds 55 lines, so this line fills page 1 and prints it from inside AddToLog.
  form->AddToLog(QStringLiteral("Start bib 55 at 10:00"), true);
  ASSERT_EQ(printed, QList<int>({1}));
  const QString text = PdfText(files[0]);
  EXPECT_TRUE(text.contains(QStringLiteral("Start bib 1 at 10:00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Start bib 55 at 10:00")));
  form->AddToLog(QStringLiteral("Start bib 56 at 10:00"), true);
  EXPECT_EQ(printed.size(), 1);
}

TEST_F(TimingLogFormTest, AutoPrintCountsOnlyTheFilteredCourse) {
  SettingsControls.AutoPrintLog = true;
  form->show();
  // Filter 1 is the first course, Red.
  form->FilterBoxClick(1);
  for (int i = 1; i <= 60; ++i) form->AddToLog(QStringLiteral("Blue bib %1").arg(i), true);
  for (int i = 1; i <= 54; ++i) form->AddToLog(QStringLiteral("Red bib %1").arg(i), true);
  // The whole log now has 114 lines and has passed 55 and 110, but the filtered list has 54.
  EXPECT_TRUE(printed.isEmpty());
  form->AddToLog(QStringLiteral("Red bib 55"), true);
  EXPECT_EQ(printed, QList<int>({1}));
}

TEST_F(TimingLogFormTest, AFailingPrinterStopsAutoPrintAndKeepsEveryLine) {
  SettingsControls.AutoPrintLog = true;
  failPrinter = true;
  for (int i = 1; i <= 54; ++i) form->AddToLog(QStringLiteral("line %1").arg(i), true);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Automatic timing-log printing has stopped.\r\r"));
  form->AddToLog(QStringLiteral("line 55"), true);
  // Auto print is switched off with the failure, so the next full page does not bring the same
  // message again.
  EXPECT_FALSE(SettingsControls.AutoPrintLog);
  EXPECT_EQ(TimingLogCount, 55);
  EXPECT_FALSE(form->FPrinting);
  // The prefix covers the start of the message alone, so its end is compared here; the text
  // between them is left open.
  EXPECT_TRUE(DialogScript::ShownMessages().back().text.endsWith(
      QStringLiteral("\r\rThe timing log is retained. Check the printer, then enable Auto Print to retry.")));
  // The manual print reports its own message.
  TTimingLogForm::ExecPrintDialog = [](TimingLogPrintChoice&) { return true; };
  // The printer still fails, but a print started by hand has different wording and leaves the
  // button usable.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Timing-log printing stopped.\r\r"));
  form->PrintButtonClick();
  EXPECT_TRUE(form->PrintButton->isEnabled());
}

TEST_F(TimingLogFormTest, ManualPrintOfARangeAndCollateQuestion) {
  for (int i = 1; i <= 170; ++i) form->AddToLog(QStringLiteral("line %1").arg(i), true);
  TTimingLogForm::ExecPrintDialog = [](TimingLogPrintChoice& c) {
    // 170 lines are three full pages of 55, which is 165, and a fourth with the last five.
    EXPECT_EQ(c.MaxPage, 4);
    c.AllPages = false;
    c.FromPage = 2;
    c.ToPage = 3;
    c.Copies = 2;
    c.Collate = true;
    return true;
  };
  DialogScript::ExpectMessage(QStringLiteral("Collate not available here!\r\rContinue ?"), mrYes);
  form->PrintButtonClick();
  // The second copy starts after the whole range, so the pages come as 2, 3, 2, 3 and not 2, 2, 3,
  // 3.
  EXPECT_EQ(printed, QList<int>({2, 3, 2, 3}));
  printed.clear();
  // Answering No has to end the job before its first page, which is why the list was emptied
  // above.
  DialogScript::ExpectMessage(QStringLiteral("Collate not available here!\r\rContinue ?"), mrNo);
  form->PrintButtonClick();
  EXPECT_TRUE(printed.isEmpty());
}

// Print to file puts the chosen pages into one PDF, each once, with no
// printer job; the pages read back as printed.
TEST_F(TimingLogFormTest, PrintToFileWritesOnePdfOfTheChosenPages) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  for (int i = 1; i <= 170; ++i) form->AddToLog(QStringLiteral("line %1").arg(i), true);
  const QString pdf = folder.path() + QStringLiteral("/log.pdf");
  TTimingLogForm::ExecPrintDialog = [&](TimingLogPrintChoice& c) {
    // A file name in the choice sends the job to that file instead of the printer.
    c.OutputFileName = pdf;
    c.AllPages = false;
    c.FromPage = 2;
    c.ToPage = 3;
    // Asks for two copies, which the file must ignore.
    c.Copies = 2;
    return true;
  };
  form->PrintButtonClick();
  EXPECT_TRUE(printed.isEmpty());
  const QString text = PdfText(pdf);
  EXPECT_EQ(text.count(QLatin1Char('\f')), 2) << text.toStdString();  // two pages, each once
  const QStringList pages = text.split(QLatin1Char('\f'));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("line 56")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral(" - Page 2")));
  EXPECT_FALSE(pages[0].contains(QStringLiteral("line 55\n")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("line 165")));
  EXPECT_FALSE(text.contains(QStringLiteral("line 166")));
}

TEST_F(TimingLogFormTest, TheWindowOpensOnTheLastPageAndFollowsIt) {
  // Added before the window is shown, so that opening it has to choose the page: 60 lines make a
  // full page and one of five.
  for (int i = 1; i <= 60; ++i) form->AddToLog(QStringLiteral("line %1").arg(i), true);
  form->show();
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_EQ(form->PageLabel->text(), QStringLiteral("Page 2 of 2"));
  EXPECT_EQ(form->Memo->document()->blockCount(), 5);
  form->AddToLog(QStringLiteral("line 61"), true);
  // While the last page is on screen, a new line is added to the view at once.
  EXPECT_EQ(form->Memo->document()->lastBlock().text(), QStringLiteral("line 61"));
  form->PreviousPageButtonClick();
  EXPECT_EQ(form->Memo->document()->blockCount(), 55);
  form->AddToLog(QStringLiteral("line 62"), true);
  EXPECT_EQ(form->Memo->document()->lastBlock().text(), QStringLiteral("line 55"));
  // A filter shows its page 1.
  form->FilterBoxClick(2);
  EXPECT_EQ(form->CurrentPage, 1);
  // None of the 62 lines names a course, so the filtered list is empty and again counts as one
  // page.
  EXPECT_EQ(form->PageLabel->text(), QStringLiteral("Page 1 of 1"));
  EXPECT_EQ(form->FilterItems[2]->text(), QStringLiteral("Blue only"));
}

// The filter matches by the course's name: a rename under a filtered view
// must leave only lines of the new name, in the list and on the screen.
TEST_F(TimingLogFormTest, ACourseRenamedUnderAFilteredViewShowsOnlyItsNewName) {
  RaceOptions.Course1Edit = QStringLiteral("Red");
  RaceOptions.Course2Edit = QStringLiteral("Blue");
  form->AddToLog(QStringLiteral("Blue Bib 8 started at 10:00:10.000"), true);
  form->AddToLog(QStringLiteral("Red Bib 9 started at 10:00:11.000"), true);
  form->show();
  form->FilterBoxClick(2);
  ASSERT_EQ(FilteredLogLines, QStringList{QStringLiteral("Blue Bib 8 started at 10:00:10.000")});

  // The name is changed without telling the form; the next AddToLog has to notice it and rebuild
  // the list.
  RaceOptions.Course2Edit = QStringLiteral("Green");
  form->AddToLog(QStringLiteral("Green Bib 12 started at 10:00:20.000"), true);
  // The line of bib 8 was stored with the old name in its text, so it no longer matches and drops
  // out.
  EXPECT_EQ(FilteredLogLines, QStringList{QStringLiteral("Green Bib 12 started at 10:00:20.000")});
  EXPECT_EQ(form->Memo->toPlainText(), QStringLiteral("Green Bib 12 started at 10:00:20.000"));
  EXPECT_EQ(form->FilterItems[2]->text(), QStringLiteral("Green only"));

  // The other course's rename changes nothing here; the ordinary line only
  // grows the list.
  RaceOptions.Course1Edit = QStringLiteral("Yellow");
  form->AddToLog(QStringLiteral("Green Bib 13 started at 10:00:30.000"), true);
  // Bibs 12 and 13. A needless rebuild that also appended the new line would show three.
  EXPECT_EQ(FilteredLogLines.size(), 2);
  EXPECT_EQ(form->Memo->document()->blockCount(), 2);
  // Back to every course: each line once.
  form->FilterBoxClick(0);
  form->AddToLog(QStringLiteral("Yellow Bib 14 started at 10:00:40.000"), true);
  // Bibs 8, 9, 12, 13 and 14, whatever name their course had when they were logged.
  EXPECT_EQ(FilteredLogLines.size(), 5);
}

TEST_F(TimingLogFormTest, FindShowsTheMatchingLines) {
  form->AddToLog(QStringLiteral("Start bib 1 at 10:00"), true);
  form->AddToLog(QStringLiteral("Start bib 12 at 10:01"), true);
  DialogScript::ExpectInput(QStringLiteral("Bib to find :"), QStringLiteral("1"));
  // Bib 1 must match as a whole number, so the line of bib 12 is not in the result.
  DialogScript::ExpectMessage(QStringLiteral("Results of Find for bib 1\r\r\rStart bib 1 at 10:00"));
  form->FindButtonClick();
  // nullopt stands for a cancelled input, and no result message is queued for it.
  DialogScript::ExpectInput(QStringLiteral("Bib to find :"), std::nullopt);
  form->FindButtonClick();
}

TEST_F(TimingLogFormTest, ExportWritesTheFilteredViewToTheDocumentsFolder) {
  // SetUp does not reset this global, so the test puts the old value back at the end.
  const QString savedDocs = MyDocumentsPath;
  MyDocumentsPath = folder.path();
  QString opened;
  // Catches the path instead of starting an editor.
  TTimingLogForm::OpenDocument = [&](const QString& path) { opened = path; };
  form->AddToLog(QStringLiteral("Start bib 1"), true);
  form->AddToLog(QStringLiteral("Finish bib 1 \u00e9"), true);
  form->OpenInNotepadButtonClick();
  const QString path = folder.path() + QStringLiteral("/KestruneTimingLog.txt");
  EXPECT_EQ(opened, path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Lines end in CR LF. Splitting at the line feed leaves the carriage return on each piece, so
  // the blank line after the heading reads as a lone CR.
  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_TRUE(lines[0].startsWith("Timing Log for "));
  EXPECT_TRUE(lines[1].startsWith("Created "));
  EXPECT_EQ(lines[2], QByteArray("\r"));
  EXPECT_EQ(lines[3], QByteArray("Start bib 1\r"));
  // The accented letter is written as the single byte E9, not as the two bytes of UTF-8.
  EXPECT_EQ(lines[4], QByteArray("Finish bib 1 \xE9\r"));
  // With an empty folder path the export reports the problem.
  MyDocumentsPath.clear();
  DialogScript::ExpectMessage(QStringLiteral("Unable to determine 'My Documents' path"));
  form->OpenInNotepadButtonClick();
  MyDocumentsPath = savedDocs;
}

TEST_F(TimingLogFormTest, SerialEchoOfEveryLine) {
  NORRVIK_REQUIRE_TOOL("socat");
  qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
  SocatPair line(folder.path(), 3);
  ASSERT_TRUE(line.Start());
  // Ports 1 and 2 now belong to the timer and the scoreboard, so the list built in FormShow must
  // leave them out.
  Defaults.TimingData.Port = 1;
  Defaults.TimingData.SBPort = 2;
  serialForm = std::make_unique<TLogSerialOutputForm>();
  LogSerialOutputForm = serialForm.get();
  serialForm->FormShow();
  QStringList items;
  for (int i = 0; i < serialForm->ComboBox1->count(); ++i) items << serialForm->ComboBox1->itemText(i);
  EXPECT_EQ(items, QStringList({"none", "3", "4", "5", "6", "7", "8", "9"}));
  serialForm->ComboBox1->setCurrentText(QStringLiteral("3"));
  serialForm->ComboBox1Change();
  ASSERT_TRUE(serialForm->LogSerialPort->isOpen());
  EXPECT_EQ(Defaults.SerialPortForLog, 3);
  form->FilterBoxClick(1);  // the echo ignores the view's filter
  form->AddToLog(QStringLiteral("Blue bib 7 finish \u00e9"), true);
  // 18 characters, one byte for the accented letter, then CR and LF make 21.
  EXPECT_EQ(line.Receive(21), QByteArray("Blue bib 7 finish \xE9\r\n"));
  // "none" only warns; the open port stays open.
  serialForm->ComboBox1->setCurrentText(QStringLiteral("none"));
  DialogScript::ExpectMessage(QStringLiteral("Invalid serial port selected"));
  serialForm->ComboBox1Change();
  EXPECT_TRUE(serialForm->LogSerialPort->isOpen());
  EXPECT_EQ(Defaults.SerialPortForLog, 0);
  // A port the timer uses is refused.
  serialForm->ComboBox1->addItem(QStringLiteral("1"));
  serialForm->ComboBox1->setCurrentText(QStringLiteral("1"));
  DialogScript::ExpectMessage(QStringLiteral("Sorry, that serial port is already\rassigned to another function"));
  serialForm->ComboBox1Change();
  // Unlike "none", a refused port also closes the one that was open.
  EXPECT_FALSE(serialForm->LogSerialPort->isOpen());
  EXPECT_EQ(Defaults.SerialPortForLog, 0);
  // A port that does not exist.
  serialForm->ComboBox1->setCurrentText(QStringLiteral("5"));
  DialogScript::ExpectMessage(QStringLiteral("Serial Port 5 cannot be found"));
  serialForm->ComboBox1Change();
}

TEST_F(TimingLogFormTest, BothWindowsHaveTheDesignsSizesAndFonts) {
  form->show();
  EXPECT_EQ(form->size(), QSize(510, 562));
  EXPECT_EQ(form->Panel1->height(), 114);
  EXPECT_EQ(form->Panel3->height(), 3);
  EXPECT_EQ(form->FFilterBox->geometry(), QRect(403, 2, 97, 70));
  EXPECT_EQ(form->PageLabel->font().pixelSize(), 13);
  EXPECT_EQ(form->PrintEdit->font().pixelSize(), 13);
  EXPECT_EQ(form->PrintEdit->font().family(), DesignFamily(QStringLiteral("Courier New")));
  // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it,
  // where Panel3 has to start.
  EXPECT_EQ(form->Memo->geometry().bottom() + 1, form->Panel3->y()) << "the page fills the client area";
  for (QWidget* w : form->Panel1->findChildren<QWidget*>())
    EXPECT_TRUE(form->Panel1->rect().contains(w->geometry())) << w->objectName().toStdString();

  serialForm = std::make_unique<TLogSerialOutputForm>();
  serialForm->show();
  EXPECT_EQ(serialForm->size(), QSize(332, 209));
  EXPECT_TRUE(serialForm->Label1->font().bold());
  EXPECT_EQ(serialForm->Label1->font().pixelSize(), DesignPixelSize(8));
  // The casts give the list one element type; with three different pointer types it could not be
  // deduced.
  for (QWidget* w : {static_cast<QWidget*>(serialForm->ComboBox1), static_cast<QWidget*>(serialForm->Memo1),
                     static_cast<QWidget*>(serialForm->Label1)})
    EXPECT_TRUE(serialForm->Panel2->rect().contains(w->geometry())) << w->objectName().toStdString();
  EXPECT_TRUE(serialForm->Panel1->rect().contains(serialForm->BitBtn1->geometry()));
}

}  // namespace
