// The report windows on the offscreen platform: the text preview printed to
// PDF and saved as text and RTF, the graphics report drawn by our engine and
// read back with pdftotext and pdftoppm, and the option dialogs.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "../ReportsFixture.h"
#include "core/Defaults.h"
#include "core/SetDataPath.h"
#include "platform/CodePage.h"
#include "online/SKMessages.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/PrintOptions.h"
#include "reports/ui/ReportEngine.h"
#include "reports/ui/StartListOptions.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
// Runs the report windows without an operator and judges them by what they leave behind: PDF, text
// and RTF files, the report queue and the state of their widgets. A test fills the race, builds a
// report into the global PrintReport or ReportRows, then clicks through a form. Static hooks and
// DialogScript take the place of modal dialogs and must be set before the click that reaches them.
// PDFs are read back as text or as pixels by outside tools. ReportWindows gives each test its own
// data folder, and GraphicsReports adds graphics mode on top.
QString PdfText(const QString& file, int page = 0) {
  // The -layout switch keeps the columns apart by runs of blanks, which the test of cut cells
  // relies on. Page 0 stands for the whole document.
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << file << QStringLiteral("-");
  QProcess p;
  p.start(QStringLiteral("pdftotext"), args);
  // When the tool has nothing to give, as for a page past the end, the result is an empty string.
  // The tests use that to show that a PDF has no further page.
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 1 at 96 dpi, so image pixels are the engine's own units.
QImage PdfPage(const QString& file, const QString& stem) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), file, stem});
  // With -singlefile the picture is named stem.png, with no page number added. If the tool fails
  // the image is null, which the callers check before they read pixels.
  p.waitForFinished(20000);
  return QImage(stem + QStringLiteral(".png"));
}

// Saves a picture of a window for looking at by eye. Nothing happens unless NORRVIK_SCREENSHOT_DIR
// is set, and no test depends on the result.
void Grab(QWidget& w, const char* name) {
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  w.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// A copy of a file for looking at by eye.
void Keep(const QString& file) {
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  const QString target = QDir(dir).filePath(QFileInfo(file).fileName());
  // QFile::copy refuses to replace a file, so one left by an earlier run has to go first.
  QFile::remove(target);
  QFile::copy(file, target);
}

class ReportWindows : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    // A fatal failure here keeps the test body from running, so no test works without its folder.
    ASSERT_TRUE(folder.isValid());
    CurrentDataFolder = folder.path();
    Defaults = DefaultsType{};
    // An empty function takes the place of saving the race.
    TPrintGraphicsNewForm::SaveRaceHook = [] {};
  }
  void TearDown() override {
    // These hooks are static, and the tests' lambdas refer to their own local variables. Left in
    // place, they would be called in a later test with references to variables that are gone.
    TPrintForm::ExecPrintDialog = nullptr;
    TPrintForm::PreparePrinter = nullptr;
    TPrintGraphicsNewForm::ShowPreview = nullptr;
    TPrintGraphicsNewForm::SaveRaceHook = nullptr;
    ReportsFixture::TearDown();
  }
  QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  QTemporaryDir folder;
};

// ------------------------------------------------------------ text preview

TEST_F(ReportWindows, AttachQueuesTheReportUnderItsFilteredName) {
  TPrintForm form;
  form.Report.Lines = {QStringLiteral("A"), QStringLiteral("B")};
  // Two lines stand on a page that has not been closed: Lines holds no page marker yet.
  form.Report.LineCount = 2;
  // The queue is global, so it is emptied before the counts below and again at the end.
  ResetRTQueue();
  const QString prompt = QStringLiteral("Name (max 20 characters, invalid characters will be removed)");
  // Cancel and a name of nothing but refused characters queue nothing.
  DialogScript::ExpectInput(prompt, std::nullopt);
  form.AttachRTButtonClick();
  DialogScript::ExpectInput(prompt, QStringLiteral("!?*"));
  DialogScript::ExpectMessage(QStringLiteral("File Name is empty! (perhaps due to removing invalid characters)"));
  form.AttachRTButtonClick();
  EXPECT_EQ(0, RTQueueCount());

  DialogScript::ExpectInput(prompt, QStringLiteral("Day 1!"));
  DialogScript::ExpectMessagePrefix(QStringLiteral("Attach to \"Skarvo\" - Day 1\r\rYour report has been queued"));
  form.AttachRTButtonClick();
  ASSERT_EQ(1, RTQueueCount());
  // The exclamation mark is dropped from "Day 1!" while the blank inside the name stays.
  EXPECT_EQ(QStringLiteral("Day 1"), RTQueue[RTQueueRead].RTReport.RTName);
  // The lines are joined into one string, each ended by ^^^.
  EXPECT_TRUE(RTQueue[RTQueueRead].RTReport.RTLine.startsWith(QStringLiteral("A^^^B^^^")));
  // The page marker was not in Lines, so attaching the report also closes its last page.
  EXPECT_TRUE(RTQueue[RTQueueRead].RTReport.RTLine.contains(QStringLiteral("*PB*^^^")));
  ResetRTQueue();
}

TEST_F(ReportWindows, PrintsTheChosenPagesOneJobEach) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  Racers(130);
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  TPrintForm form;
  form.show();  // FormShow closes the last page
  EXPECT_EQ(PrintReport.LineCount, 0);
  // Each page ends with one marker, so counting markers counts pages: 130 racers fill three.
  const int pages = int(PrintReport.Lines.count(PageMarker()));
  ASSERT_EQ(pages, 3);
  // The cursor is at the start, so the preview opens on the first page and not at the end of the
  // text.
  EXPECT_EQ(form.PrintPreviewEdit->textCursor().position(), 0);
  EXPECT_FALSE(form.AttachRTButton->isEnabled());  // not registered
  Grab(form, "PrintForm");
  // The please-wait panel shows over the preview and moves nothing.
  const QRect buttons = form.PrintButton->geometry();
  form.PleaseWaitPanel->show();
  EXPECT_EQ(form.PrintButton->geometry(), buttons);
  EXPECT_TRUE(form.PrintPreviewEdit->geometry().contains(form.PleaseWaitPanel->geometry()));
  Grab(form, "PrintFormWaiting");
  form.PleaseWaitPanel->hide();

  // Plays the operator choosing pages 2 to 3, and checks that the form offered 3 as the highest
  // page.
  TPrintForm::ExecPrintDialog = [](TimingLogPrintChoice& c) {
    EXPECT_EQ(c.MaxPage, 3);
    c.AllPages = false;
    c.FromPage = 2;
    c.ToPage = 3;
    return true;
  };
  QStringList files, titles;
  // Called once for each page before its job starts, with the document name already set. Turning
  // the printer to PDF here gives each job a file of its own: page2.pdf and page3.pdf.
  TPrintForm::PreparePrinter = [&](QPrinter& printer, int page) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    files << Path(QStringLiteral("page%1.pdf").arg(page));
    printer.setOutputFileName(files.last());
    titles << printer.docName();
  };
  form.PrintButtonClick();
  EXPECT_EQ(titles, (QStringList{"Norrvik - Page 2", "Norrvik - Page 3"}));
  ASSERT_EQ(files.size(), 2);
  Keep(files[0]);
  const QString page2 = PdfText(files[0]);
  EXPECT_TRUE(page2.contains(QStringLiteral("Page 2"))) << page2.toStdString();
  EXPECT_TRUE(page2.contains(QStringLiteral("First60 Last60")));
  EXPECT_FALSE(page2.contains(QStringLiteral("First1 Last1 ")));
  EXPECT_TRUE(page2.contains(QStringLiteral("Norrvik Software from")));
  EXPECT_FALSE(form.PrintingReport);
  EXPECT_TRUE(form.PrintButton->isEnabled());

  // A printer that cannot start stops the run with the message, once.
  TPrintForm::ExecPrintDialog = [](TimingLogPrintChoice&) { return true; };
  // All three pages are asked for and each would fail to start. A single scripted message
  // therefore shows that the run ends at the first failure.
  TPrintForm::PreparePrinter = [&](QPrinter& printer, int) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/nonexistent/folder/page.pdf"));
  };
  ErrorLogEnabled = false;
  DialogScript::ExpectMessagePrefix(QStringLiteral("Printing stopped.\r\r"));
  form.PrintButtonClick();
  EXPECT_FALSE(form.PleaseWaitPanel->isVisible());
}

// Print to file makes a PDF of the report, page by page as printed, which
// reads back line for line; a cancelled print dialog leaves the preview open.
TEST_F(ReportWindows, PrintToFileWritesTheReportAsOnePdf) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  Racers(130);
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  TPrintForm form;
  form.show();
  ASSERT_EQ(PrintReport.Lines.count(PageMarker()), 3);

  TPrintForm::ExecPrintDialog = [](TimingLogPrintChoice&) { return false; };
  form.PrintButton->click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_NE(form.result(), int(QDialog::Accepted));
  EXPECT_TRUE(form.PrintButton->isEnabled());

  const QString pdf = Path(QStringLiteral("results.pdf"));
  int jobs = 0;
  // Counts printer jobs. Naming an output file makes the form write the PDF itself, so the count
  // has to stay at 0.
  TPrintForm::PreparePrinter = [&](QPrinter&, int) { ++jobs; };  // no printer job at all
  TPrintForm::ExecPrintDialog = [&](TimingLogPrintChoice& c) {
    c.OutputFileName = pdf;
    return true;
  };
  form.PrintButton->click();
  EXPECT_EQ(jobs, 0);
  EXPECT_FALSE(form.isVisible());  // printed: the window closes
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
  Keep(pdf);
  // Each page of the report is one page of the file, its lines in order.
  QList<QStringList> pages{QStringList()};
  // A marker closes the current page and opens a new list. Blanks are collapsed by simplified here
  // and in the text read back, because pdftotext does not keep the exact spacing.
  for (const QString& l : PrintReport.Lines) {
    if (l == PageMarker()) pages.append(QStringList());
    else if (!l.trimmed().isEmpty()) pages.back() << l.simplified();
  }
  // The last marker has opened a list that nothing follows: three markers give four lists, and the
  // empty fourth is dropped.
  pages.removeLast();
  ASSERT_EQ(pages.size(), 3);
  for (int p = 1; p <= 3; ++p) {
    QStringList read;
    for (const QString& l : PdfText(pdf, p).split(QLatin1Char('\n')))
      if (!l.trimmed().isEmpty() && l != QStringLiteral("\f")) read << l.simplified();
    EXPECT_EQ(read, pages[p - 1]) << "page " << p;
  }
  // A fourth page would show up as text here; none means that the last marker adds no extra page.
  EXPECT_TRUE(PdfText(pdf, 4).trimmed().isEmpty());

  // A range prints those pages only; a file that cannot be written stops
  // the run with the message and leaves the last good file as it was.
  const QByteArray good = [&] {
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // A file that could not be opened gives an empty array, which would make the comparison at the
  // end meaningless.
  ASSERT_FALSE(good.isEmpty());
  const QString page2 = Path(QStringLiteral("page2.pdf"));
  TPrintForm::ExecPrintDialog = [&](TimingLogPrintChoice& c) {
    c.OutputFileName = page2;
    c.AllPages = false;
    // From and to are both 2, so page 2 of the report becomes page 1 of the file and page 2 of the
    // file is empty.
    c.FromPage = c.ToPage = 2;
    return true;
  };
  form.PrintButtonClick();
  EXPECT_TRUE(PdfText(page2, 1).contains(QStringLiteral("First60 Last60")));
  EXPECT_TRUE(PdfText(page2, 2).trimmed().isEmpty());
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("taken.pdf"))));  // a folder in the file's place
  TPrintForm::ExecPrintDialog = [&](TimingLogPrintChoice& c) {
    c.OutputFileName = Path(QStringLiteral("taken.pdf"));
    return true;
  };
  ErrorLogEnabled = false;
  DialogScript::ExpectMessagePrefix(QStringLiteral("Printing stopped.\r\r"));
  form.PrintButtonClick();
  QFile kept(pdf);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), good);
}

TEST_F(ReportWindows, SavesAsTextOrRtfWithTheRightExtension) {
  const int32_t s = Racer(1);
  // This letter lies outside ASCII, so it shows how each format encodes it: the single byte E9 in
  // text, an escape in RTF.
  Race.Comps[s].LastName = QString::fromUtf8("Ren\u00e9");
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, 1, false);
  TPrintForm form;
  form.FormShow();

  // The chosen name has no extension. Filter 1 is text, so .txt is added.
  DialogScript::ExpectFile(FileDialogRequest::Save, Path(QStringLiteral("results")), 1);
  form.SaveToFileButtonClick();
  QFile text(Path(QStringLiteral("results.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QByteArray textBytes = text.readAll();
  // The text file is in code page 1252 with CR LF line ends, and the page markers are written out
  // as lines of their own.
  EXPECT_TRUE(textBytes.contains(ToCp1252(PageMarker()) + "\r\n"));
  EXPECT_TRUE(textBytes.contains("Ren\xe9"));

  const QString wrong = Path(QStringLiteral("results.txt"));
  // Filter 2 wants .doc, so the .txt name is refused. Answering Retry brings the file dialog up
  // again, which is why a second file is scripted after the message.
  DialogScript::ExpectFile(FileDialogRequest::Save, wrong, 2);
  DialogScript::ExpectMessage(wrong + QStringLiteral("\r\rInvalid extension for type of file selected"), mrRetry);
  DialogScript::ExpectFile(FileDialogRequest::Save, Path(QStringLiteral("results.doc")), 2);
  form.SaveToFileButtonClick();
  QFile rtf(Path(QStringLiteral("results.doc")));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray rtfBytes = rtf.readAll();
  EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  // RTF writes the letter as its decimal code, 233 for E9 in hex. The question mark after it is
  // what a reader without Unicode shows instead.
  EXPECT_TRUE(rtfBytes.contains("Ren\\u233?"));
  EXPECT_TRUE(rtfBytes.endsWith("\\par }\r\n"));
  EXPECT_FALSE(rtfBytes.contains("\\page "));  // one page only

  // An existing file is kept unless the operator says Yes.
  DialogScript::ExpectFile(FileDialogRequest::Save, Path(QStringLiteral("results.txt")), 2);
  DialogScript::ExpectMessage(Path(QStringLiteral("results.txt")) + QStringLiteral("\r\rInvalid extension for type of file selected"),
                              mrCancel);
  // Cancel, unlike Retry, ends the save: no further file dialog is scripted.
  form.SaveToFileButtonClick();
  DialogScript::ExpectFile(FileDialogRequest::Save, Path(QStringLiteral("results.txt")), 1);
  DialogScript::ExpectMessage(Path(QStringLiteral("results.txt")) +
                                  QStringLiteral(" already exists\r\rDo you want to overwrite this file ?"),
                              mrNo);
  // The report is changed first, so that an overwrite would show as different bytes. With the same
  // report, a file written again could not be told from one that was kept.
  PrintReport.Lines = QStringList{QStringLiteral("other")};
  form.SaveToFileButtonClick();
  QFile again(Path(QStringLiteral("results.txt")));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), textBytes);
}

// ------------------------------------------------------------ graphics

class GraphicsReports : public ReportWindows {
 public:
  void SetUp() override {
    ReportWindows::SetUp();
    // In this mode the report builders fill ReportRows, which the engine draws. It has to be set
    // before a report is built.
    GraphicsReportMode = true;
  }
  // Exports what ReportRows holds at the time of the call, so the report must be built first. A
  // failed export is recorded with its error, but the path is returned all the same and the test
  // goes on.
  QString Export(const ReportEngineOptions& o, const QString& name = QStringLiteral("report.pdf")) {
    QString error;
    EXPECT_TRUE(ExportGraphicsReportPdf(Path(name), o, error)) << error.toStdString();
    return Path(name);
  }
};

TEST_F(GraphicsReports, ResultsPdfHasTitlesRowsAndPageNumbers) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  Racers(100);
  RaceOptions.SKResortEdit = QStringLiteral("Snow & Pine");
  PrintReport.PrintIncludeRadio = kIncludeAll;
  TPrintGraphicsNewForm options;
  options.GenerateReportButtonClick();
  PrintReport.RaceResults(1, Race.NumComps, false);
  ASSERT_EQ(ReportRows.Count, 100);
  // Without a logo a page holds 44 rows, so 100 racers take 44 + 44 + 12, three pages.
  EXPECT_EQ(GraphicsReportPageCount(), 3);
  const QString pdf = Export(options.EngineOptions(), QStringLiteral("results.pdf"));
  Keep(pdf);
  const QString all = PdfText(pdf);
  // pdftotext ends each page with a form feed, so the count of form feeds is the count of pages.
  EXPECT_EQ(all.count(QLatin1Char('\f')), 3);
  for (const char* text : {"Valley Cup", "SINGLE COURSE RACE", "Place", "Result", "First1 Last1", "First100 Last100",
                           "Page 1/3", "Page 3/3", "Norrvik Velbrand Ver. 27.01"})
    EXPECT_TRUE(all.contains(QString::fromLatin1(text))) << text;
  QFile raw(pdf);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  // The document properties are searched for in the raw bytes of the file, since pdftotext does
  // not print them. They are stored as XML, so the ampersand in "Snow & Pine" must come out as an
  // entity.
  for (const char* property : {"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Valley Cup</rdf:li>",
                               "<rdf:li>Snow &amp; Pine</rdf:li>", "<pdf:Keywords>Kestrune, Skarvo, Timing Software",
                               "Kestrune Norrvik Velbrand Software"})
    EXPECT_TRUE(bytes.contains(property)) << property;
  const QString page1 = PdfText(pdf, 1);
  EXPECT_TRUE(page1.contains(QStringLiteral("First44 Last44")));
  EXPECT_FALSE(page1.contains(QStringLiteral("First45 Last45")));
}

// A text cut to its column keeps a gap before the next one in the PDF's
// text, as it does on the page; a text that fits is left whole.
TEST_F(GraphicsReports, CutCellsKeepApartFromTheNextColumn) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  // One competitor for each case. Ridge, with 5 letters, fits the team column; the other two
  // teams, with 11 and 26 characters, have to be cut.
  struct Case {
    const char* team;
    const char* first;
    const char* last;
  };
  const Case cases[] = {{"IFK Norrvik", "Erik", "Lindqvist"}, {"Ridge", "Anna", "Berg"},
                        {"Skidklubben Norrvik Alpina", "Sven", "Ek"}};
  for (const Case& c : cases) {
    const int32_t slot = Racer(Race.NumComps + 1);
    Race.Comps[slot].Team = QLatin1String(c.team);
    Race.Comps[slot].FirstName = QLatin1String(c.first);
    Race.Comps[slot].LastName = QLatin1String(c.last);
  }
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  const QString pdf = Export(ReportEngineOptions());
  Keep(pdf);
  const QString text = PdfText(pdf);
  for (const Case& c : cases) {
    const QString team = QLatin1String(c.team);
    const QString name = QLatin1String(c.first) + QLatin1Char(' ') + QLatin1String(c.last);
    // Matches a cell that ends in a visible character, then at least one blank, then the name. A
    // team running straight into the name has no blank there and does not match. The name is
    // escaped so that it is taken literally.
    const QRegularExpression cell(QStringLiteral("(\\S(?:.*\\S)?)  *") + QRegularExpression::escape(name));
    QString shown;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      if (!line.contains(name)) continue;
      // The team cell is what stands between the bib and the name.
      const QString before = line.left(line.indexOf(name)).trimmed();
      // Columns are parted by two or more blanks, words within a team by one. From "1     IFK
      // Norr" the last double blank is at position 4, so the cut starts at 5 and trimming leaves
      // "IFK Norr".
      shown = before.mid(before.lastIndexOf(QStringLiteral("  ")) + 1).trimmed();
      EXPECT_TRUE(cell.match(line).hasMatch()) << S(line);
      EXPECT_FALSE(line.contains(team.left(4) + QLatin1String(c.first))) << S(line);
    }
    ASSERT_FALSE(shown.isEmpty()) << c.team << "\n" << S(text);
    EXPECT_TRUE(team.startsWith(shown)) << S(shown);
    // Ridge must come through whole. A longer team must be a true beginning of itself, shorter
    // than the full name, so a column grown wide enough for all would fail here.
    if (team.size() <= 5) EXPECT_EQ(shown, team);
    else EXPECT_LT(shown.size(), team.size()) << S(shown);
  }
}

TEST_F(GraphicsReports, ZebraStripesTheFirstThirdAndFifthRows) {
  NORRVIK_REQUIRE_TOOL("pdftoppm");
  Racers(6);
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  // Away from any text: the right end of each row, in the middle of it.
  const int x = int(37.8 + 715), firstRow = int(37.8 + 96 + 22 + 9.5);
  // The plain run is the control: with striping off the same six points must all be white, so the
  // shade comes from the option and nothing else.
  for (const bool zebra : {true, false}) {
    ReportEngineOptions o;
    o.ZebraStriping = zebra;
    const QImage page = PdfPage(Export(o), Path(zebra ? QStringLiteral("zebra") : QStringLiteral("plain")));
    ASSERT_FALSE(page.isNull());
    for (int row = 0; row < 6; ++row) {
      // The image is at 96 dpi and rows are 19 pixels apart, so the points lie at heights 165,
      // 184, 203 and so on to 260.
      const QColor c = page.pixelColor(x, firstRow + row * 19);
      const bool shaded = c.red() < 250;
      // The index starts at 0, so the shaded rows 0, 2 and 4 are the first, third and fifth on
      // paper.
      EXPECT_EQ(shaded, zebra && row % 2 == 0) << "row " << row + 1 << " zebra " << zebra;
    }
  }
}

TEST_F(GraphicsReports, TopLogoIsShrunkInProportionAndTakesFourRows) {
  NORRVIK_REQUIRE_TOOL("pdftoppm");
  QDir().mkpath(TPrintGraphicsNewForm::ReportGraphicsDirectory());
  // The picture is exactly twice 640 by 80, so shrinking it in proportion must give that size. It
  // is filled with one strong colour so that its edges can be found by reading pixels.
  QImage logo(1280, 160, QImage::Format_RGB32);
  logo.fill(Qt::red);
  const QString logoFile = QDir(TPrintGraphicsNewForm::ReportGraphicsDirectory()).filePath(QStringLiteral("top.png"));
  ASSERT_TRUE(logo.save(logoFile));
  // Entry 1 is the top logo. FormShow takes the name from the defaults and ticks its box, since
  // the file is there.
  Defaults.GraphicName[1] = QStringLiteral("top.png");
  TPrintGraphicsNewForm options;
  options.FormShow();
  EXPECT_TRUE(options.DisplayCheckBox[1]->isChecked());
  // This click must come before the rows are counted and the report is built, because it hands the
  // logo choice to the engine. The page then holds 40 rows instead of 44, and 41 racers need a
  // second page.
  options.GenerateReportButtonClick();
  EXPECT_TRUE(ReportTopGraphicShown);
  EXPECT_EQ(ReportRowsPerPage(), 40);
  Racers(41);
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  EXPECT_EQ(GraphicsReportPageCount(), 2);
  const QImage page = PdfPage(Export(options.EngineOptions()), Path(QStringLiteral("logo")));
  ASSERT_FALSE(page.isNull());
  // Takes a point measured from the corner of the printed area and adds the 37.8 pixel margin. The
  // limits are loose so that a slightly blended red still counts.
  auto red = [&](double x, double y) {
    const QColor c = page.pixelColor(int(37.8 + x), int(37.8 + y));
    return c.red() > 200 && c.green() < 60;
  };
  // The logo is centred in a width of 718.1, so its left edge is at 39.05. The points below lie 3
  // pixels inside or outside its edges, which checks the width of 640 and the height of 80
  // together.
  const double left = (718.1 - 640) / 2;
  EXPECT_TRUE(red(left + 3, 3));
  EXPECT_TRUE(red(left + 637, 77));
  EXPECT_FALSE(red(left - 3, 40));
  EXPECT_FALSE(red(left + 643, 40));
  EXPECT_FALSE(red(left + 320, 83));

  // A two-column start list under the logo: 40 rows a page, as the engine draws them.
  NORRVIK_REQUIRE_TOOL("pdftotext");
  Racers(59);  // 100 in all
  // The items and their widths have to be worked out from the racers before the start list is
  // built.
  BuildStartListItems(StartListOptions);
  UpdateStartListWidths(StartListOptions);
  PrintReport.StartList(1, Race.NumComps, 2);
  // Page 1 takes 80 racers in two columns of 40 rows. The other 20 fill only the left column of
  // page 2, so there are 40 + 20 = 60 rows, and page 2 starts with racer 81.
  ASSERT_EQ(ReportRows.Count, 60);
  const QString list = Export(options.EngineOptions(), QStringLiteral("startlist.pdf"));
  Keep(list);
  const QString page2 = PdfText(list, 2);
  EXPECT_TRUE(page2.contains(QStringLiteral("Page 2/2")));
  EXPECT_TRUE(page2.contains(QStringLiteral("First81 Last81")));
  EXPECT_FALSE(page2.contains(QStringLiteral("First80 Last80")));
  EXPECT_TRUE(PdfText(list, 1).contains(QStringLiteral("First80 Last80")));
}

TEST_F(GraphicsReports, OptionsWindow) {
  // The title has to be set before the window is shown, because showing it copies the title into
  // the name field.
  GraphicsReportTitle = QStringLiteral("Race Results");
  TPrintGraphicsNewForm form;
  form.show();
  EXPECT_EQ(form.SKNameEdit->text(), QStringLiteral("Race Results"));
  EXPECT_TRUE(form.SKStatusLabel->isVisible());
  EXPECT_TRUE(QDir(TPrintGraphicsNewForm::ReportsDirectory()).exists());
  EXPECT_EQ(form.FNameLabel[2]->text(), QStringLiteral("N/A"));
  Grab(form, "PrintGraphicsNewForm");

  // Pasted text is filtered as typed text is.
  form.SKNameEdit->setText(QStringLiteral("../Res:ults*\\ (1)"));
  // Dots, slashes, the colon and the star are removed; letters, digits, blanks and brackets stay.
  // The name therefore cannot lead the PDF out of the reports folder.
  EXPECT_EQ(form.SKNameEdit->text(), QStringLiteral("Results (1)"));
  EXPECT_EQ(form.PreviewPdfName(), QDir(TPrintGraphicsNewForm::ReportsDirectory()).filePath(QStringLiteral("Norrvik Race Results (1).pdf")));

  DialogScript::ExpectMessage(QStringLiteral("Either a graphic has not been selected or the file can't be found!\r\r"
                                             "Please use the Load button to load a graphic file"));
  // Ticking a box that has no graphic brings the message, and the form then takes the tick off
  // again.
  form.DisplayCheckBox[2]->setChecked(true);
  EXPECT_FALSE(form.DisplayCheckBox[2]->isChecked());

  DialogScript::ExpectMessage(QStringLiteral("There are no default graphics saved!"));
  form.SpeedButton1Click();
  Defaults.GraphicName[3] = QStringLiteral("right.png");
  // An empty file will do, since loading the defaults only needs the file to be there.
  QFile(QDir(TPrintGraphicsNewForm::ReportGraphicsDirectory()).filePath(QStringLiteral("right.png"))).open(QIODevice::WriteOnly);
  DialogScript::ExpectMessage(QStringLiteral("All graphics names have been loaded from the defaults."));
  form.SpeedButton1Click();
  EXPECT_EQ(form.FNameLabel[3]->text(), QStringLiteral("right.png"));
  EXPECT_TRUE(form.DisplayCheckBox[3]->isChecked());
  // Entry 3 was the one name in the defaults, so the others still show N/A.
  EXPECT_EQ(form.FNameLabel[1]->text(), QStringLiteral("N/A"));

  // A logo from elsewhere is copied into the graphics folder.
  QTemporaryDir elsewhere;
  QImage small(100, 20, QImage::Format_RGB32);
  small.fill(Qt::blue);
  const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("club.png"));
  ASSERT_TRUE(small.save(outside));
  DialogScript::ExpectFile(FileDialogRequest::Open, outside);
  DialogScript::ExpectMessagePrefix(QStringLiteral("Since your file (club.png) was opened from a different location "));
  // Entry 2 is the bottom centre logo. The file lies outside the graphics folder, so it is copied
  // there and the operator is told.
  form.LoadReportGraphic(2);
  EXPECT_TRUE(QFileInfo::exists(QDir(TPrintGraphicsNewForm::ReportGraphicsDirectory()).filePath(QStringLiteral("club.png"))));
  EXPECT_TRUE(form.DisplayCheckBox[2]->isChecked());
  EXPECT_FALSE(form.EngineOptions().BottomCenterLogo.isEmpty());

  // The preview shows what the builder made, and nothing for a refused report.
  int previews = 0;
  TPrintGraphicsNewForm::ShowPreview = [&](TPrintGraphicsNewForm&) { ++previews; };
  form.GenerateReportButtonClick();
  // The button stores the chosen names and ticks in the defaults.
  EXPECT_EQ(Defaults.GraphicName[2], QStringLiteral("club.png"));
  EXPECT_TRUE(Defaults.GraphicChecked[2]);
  EXPECT_TRUE(ReportHeaderFields.value(QStringLiteral("DateEdit")).Visible);
  form.GenerateReport();
  EXPECT_EQ(previews, 1);
  // Set by hand to stand for a report with more fields than fit. GenerateReport then shows nothing
  // and the count stays at 1.
  ReportRows.TooManyFields = true;
  form.GenerateReport();
  EXPECT_EQ(previews, 1);

  // The preview draws the report and exports it under the proposed name.
  {
    QPrinter printer(QPrinter::HighResolution);
    // The preview is declared after the printer it uses, so it is destroyed before it when the
    // block ends.
    std::unique_ptr<QPrintPreviewDialog> preview(form.CreatePreviewDialog(&printer));
    preview->show();
    // Lets the preview handle its pending events before its action is looked up.
    QCoreApplication::processEvents();
    auto* exportPdf = preview->findChild<QAction*>(QStringLiteral("ExportPdfAction"));
    ASSERT_NE(exportPdf, nullptr);
    DialogScript::ExpectFile(FileDialogRequest::Save, form.PreviewPdfName());
    exportPdf->trigger();
    EXPECT_TRUE(QFileInfo::exists(form.PreviewPdfName()));
    Grab(*preview, "ReportPreview");
    // The file now exists, so the same export asks first. Answering No leaves it alone.
    DialogScript::ExpectFile(FileDialogRequest::Save, form.PreviewPdfName());
    DialogScript::ExpectMessage(form.PreviewPdfName() + QStringLiteral(" already exists\r\rDo you want to overwrite this file ?"), mrNo);
    exportPdf->trigger();
  }

  TGraphicsReportProgressForm progress;
  progress.show();
  // A new progress window starts in its working state: the panel shows and the done notice stays
  // hidden.
  EXPECT_FALSE(progress.GeneratingReportDone->isVisible());
  EXPECT_TRUE(progress.ProgressPanel->isVisible());
  Grab(progress, "GraphicsReportProgressForm");
}

TEST_F(GraphicsReports, SaveAsDefaultSaysSavedOnlyWhenTheSettingsWereWritten) {
  TPrintGraphicsNewForm form;
  form.FNameLabel[1]->setText(QStringLiteral("top.png"));
  const QString defaults = QDir(CurrentDataFolder).filePath(QStringLiteral("Defaults.xml"));
  DialogScript::ExpectMessage(QStringLiteral("Saved."));
  form.SaveButtonClick();
  EXPECT_TRUE(QFileInfo(defaults).isFile());

  // A settings file that cannot be replaced: the failure alone is told.
  ASSERT_TRUE(QFile::remove(defaults));
  ASSERT_TRUE(QDir().mkpath(defaults));
  DialogScript::ExpectMessage(QStringLiteral("Unable to Save Defaults File"));
  // The path is now a folder, so writing the settings fails. Only the failure is scripted, as
  // "Saved." must not follow it.
  form.SaveButtonClick();
  ASSERT_TRUE(QDir(defaults).removeRecursively());

  // Settings that failed to load are never written: nothing was saved.
  DefaultsReadFailed = true;
  // No message is scripted for this save: it must neither write the file nor claim to have done
  // so.
  form.SaveButtonClick();
  DefaultsReadFailed = false;
  EXPECT_FALSE(QFileInfo::exists(defaults));
  int saved = 0;
  // Counts over all messages shown in the three saves; the first one alone may have said "Saved."
  for (const MessageRequest& m : DialogScript::ShownMessages()) saved += m.text == QStringLiteral("Saved.") ? 1 : 0;
  EXPECT_EQ(saved, 1);
}

TEST_F(ReportWindows, PrintOptionsAskTheSortAndWhomToInclude) {
  TPrintOptionsForm form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Print Options"));
  EXPECT_EQ(form.SortCheckBox->text(), QStringLiteral("Sort by Final Result  before printing"));
  EXPECT_TRUE(form.SortCheckBox->isChecked());
  EXPECT_EQ(form.PrintIncludeRadio->title(), QStringLiteral("Include: "));
  QStringList items;
  for (QRadioButton* b : form.PrintIncludeItems) {
    items << b->text();
    // A button's position is relative to the group box, so it is moved by the box's own position
    // before the two are compared.
    EXPECT_TRUE(form.PrintIncludeRadio->geometry().contains(b->geometry().translated(form.PrintIncludeRadio->pos())));
  }
  EXPECT_EQ(items, (QStringList{"Only competitors with a final result", "Only competitors with any result",
                                "All Competitors"}));
  EXPECT_EQ(form.PrintIncludeIndex(), kIncludeAll);
  // One choice at a time, and the index follows it.
  form.PrintIncludeItems[0]->click();
  EXPECT_EQ(form.PrintIncludeIndex(), kIncludeFinalResult);
  EXPECT_FALSE(form.PrintIncludeItems[2]->isChecked());
  // Checks the other direction: setting the index ticks the matching button, which is then read
  // back.
  form.SetPrintIncludeIndex(kIncludeAnyResult);
  EXPECT_EQ(form.PrintIncludeIndex(), kIncludeAnyResult);
  // Nothing overlaps and everything lies inside the window.
  const QList<QWidget*> parts{form.SortCheckBox, form.PrintIncludeRadio, form.OKButton, form.CancelButton};
  for (QWidget* a : parts) {
    EXPECT_TRUE(form.rect().contains(a->geometry())) << a->objectName().toStdString();
    for (QWidget* b : parts)
      if (a != b) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->objectName().toStdString();
      }
  }
  form.SetPrintIncludeIndex(kIncludeAll);
  Grab(form, "PrintOptions");
}

TEST_F(ReportWindows, StartListOptionsCountTheWidth) {
  RaceOptions.ClassUsed = RaceOptions.TeamUsed = true;
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Seed");
  const int32_t s = Racer(1);
  Race.Comps[s].FirstName = QString(30, QLatin1Char('N'));
  Race.Comps[s].Team = QString(30, QLatin1Char('T'));
  TStartListOptionsForm form;
  // The number of columns must be set before the window is shown, because showing it works out the
  // room that is left.
  form.NumColumns = 1;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Start List Options"));
  ASSERT_EQ(form.Options->count(), 6);
  // The sixth item takes its text from the race options, here the name given to the second custom
  // field.
  EXPECT_EQ(form.Options->item(5)->text(), QStringLiteral("Seed"));
  EXPECT_EQ(form.Options->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(form.Options->item(3)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(form.Label3->text().startsWith(QStringLiteral("Character spaces left: ")));
  Grab(form, "StartListOptionsForm");
  form.Options->item(4)->setCheckState(Qt::Checked);  // the team: 34 more
  EXPECT_TRUE(form.Label3->text().startsWith(QStringLiteral("Too wide by ")));
  EXPECT_TRUE(form.Label3->styleSheet().contains(QStringLiteral("red")));
  // The 30-letter team adds 34, which brings the width from 51 to 85 and turns the label from room
  // left to too wide.
  EXPECT_EQ(StartListOptions.SLTotalWidth, 6 + 5 + 40 + 34);

  GraphicsReportMode = true;
  form.NumColumns = 3;
  // FormShow is called again to pick up the new mode and column count. With three columns the
  // label gives a fixed warning instead of a count.
  form.FormShow();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Graphics - Start List Options"));
  EXPECT_EQ(form.Label3->text(), QStringLiteral("3 Columns - VERY Limited Space"));
}
}  // namespace

namespace {
TEST_F(ReportWindows, AGraphicsReportFromOptionsToPreview) {
  CreateReportForms(nullptr);
  ASSERT_NE(PrintGraphicsNewForm, nullptr);
  ASSERT_NE(StartListOptionsForm, nullptr);
  Racers(5);
  BuildStartListItems(StartListOptions);
  UpdateStartListWidths(StartListOptions);
  int previews = 0;
  bool progressShown = false;
  // Runs in place of the preview, while the report is still in progress. The state of the progress
  // window is noted here because it is hidden again by the time RunGraphicsReport returns.
  TPrintGraphicsNewForm::ShowPreview = [&](TPrintGraphicsNewForm& form) {
    ++previews;
    progressShown = GraphicsReportProgressForm->isVisible() && GraphicsReportProgressForm->GeneratingReportDone->isVisible();
    EXPECT_FALSE(GraphicsReportProgressForm->UploadingLabel->isVisible());
    EXPECT_EQ(form.SKNameEdit->text(), QStringLiteral("Start List"));
    EXPECT_EQ(ReportRows.Count, 5);
  };
  // The refused run comes first. One preview after both runs then shows that turning the options
  // down builds nothing to look at.
  for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    // Stands in for running the dialog modally: it shows it, presses the button or rejects it, and
    // hands back the result as the real loop would.
    ExecReportDialog = [&](QDialog& d) {
      EXPECT_TRUE(GraphicsReportMode);
      d.show();
      if (answer == QDialog::Accepted) PrintGraphicsNewForm->GenerateReportButton->click();
      else d.reject();
      return d.result();
    };
    const bool done = RunGraphicsReport(QStringLiteral("Start List"), [] { PrintReport.StartList(1, Race.NumComps, 1); });
    EXPECT_EQ(done, answer == QDialog::Accepted);
    // Graphics mode is on while the dialog is up and must be off afterwards in both cases, or the
    // next text report would be built as graphics.
    EXPECT_FALSE(GraphicsReportMode);
  }
  ExecReportDialog = nullptr;
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(progressShown);
  EXPECT_FALSE(GraphicsReportProgressForm->isVisible());
  // The forms were created without a parent, so nothing else deletes them. The global pointers are
  // then cleared so that no later test reaches a deleted form.
  for (QWidget* w : std::initializer_list<QWidget*>{PrintForm, PrintGraphicsNewForm, GraphicsReportProgressForm, StartListOptionsForm})
    delete w;
  PrintForm = nullptr;
  PrintGraphicsNewForm = nullptr;
  GraphicsReportProgressForm = nullptr;
  StartListOptionsForm = nullptr;
}
}  // namespace

namespace {
TEST_F(GraphicsReports, IntermediateReportPdf) {
  NORRVIK_REQUIRE_TOOL("pdftotext");
  Race.Intermediates.NumST = 1;
  // The length is in hundredths of a foot: 1500 is printed as 15.00 ft.
  Race.Intermediates.STLength1 = 1500;
  Race.Intermediates.STDescription1 = QStringLiteral("Speed trap at the flats");
  for (int n = 1; n <= 12; ++n) {
    const int32_t s = Racer(n);
    TimeType r = T(45'000 + n * 37);
    // Each racer number shifts the times a little so that no two are equal. Racer 12 passes the
    // three points 10132, 20132 and 30132 after the start.
    for (int k = 1; k <= 3; ++k) r.Int(k) = r.Start + k * 10'000 + n * 11;
    r.StartOfSpeed1 = r.Start + 2000;
    // The time through the trap is 200 + n, from 201 for the first racer to 212 for the last, so
    // the speeds differ as well.
    r.EndOfSpeed1 = r.Start + 2000 + 200 + n;
    SetRuns(s, {r, T(46'000 + n)});
  }
  PrintReport.IntermediatesGraphicsIncludeSpeeds = true;
  PrintReport.GraphicsIntermediateReports(6, 1, Race.NumComps);
  const QString pdf = Export(ReportEngineOptions{}, QStringLiteral("intermediates.pdf"));
  Keep(pdf);
  const QString text = PdfText(pdf);
  // The texts cover the legs between points, both the speed column and its description below, the
  // second run and the last racer.
  for (const char* t : {"INTERMEDIATES REPORT", "Int2 to Int3", "Int3 to Fin", "Speed", "Run 2", "Speed Description",
                        "Speed trap at the flats", "15.00 ft", "First12 Last12"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t;
}
}  // namespace
