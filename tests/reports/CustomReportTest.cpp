// Custom report generation: pages, footers, class and team breaks, the
// class choice, the filter and the sorts, on a real race in memory.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/OrdinaryUser.h"
#include "core/XMLFiles.h"
#include "core/TimingLog.h"
#include "reports/EditCustomReport.h"
#include "core/ReportFields.h"
#include "support/DialogScript.h"

namespace {

// The definition, the hooks and the error flag are globals that BuildCustomReport works with, so
// the fixture puts them back to a known state around each test. A test changes the fields it is
// about, then builds and looks at the lines.
class Custom : public ReportsFixture {
 public:
  void SetUp() override {
    ReportsFixture::SetUp();
    InitCustomReport(CustomReport);
    CustomReportHooks = CustomReportHooksType{};
    DefinitionError = false;
  }
  // The hooks may hold lambdas that refer to local variables of the test body, which are gone by
  // now, so they are dropped before anything else happens.
  void TearDown() override {
    CustomReportHooks = CustomReportHooksType{};
    DefinitionError = false;
    ReportsFixture::TearDown();
  }
  // Success here means that the build was not cancelled. A faulty definition also returns true and
  // is told by DefinitionError instead.
  static QStringList Build() {
    QStringList lines;
    EXPECT_TRUE(BuildCustomReport(lines));
    return lines;
  }
  // The pages, each without its marker.
  static QList<QStringList> Pages(const QStringList& lines) {
    QList<QStringList> pages{QStringList()};
    for (const QString& l : lines) {
      if (l == PageMarker()) pages.append(QStringList());
      else pages.back() << l;
    }
    EXPECT_TRUE(pages.back().isEmpty()) << "the last page ends with its marker";
    pages.removeLast();
    return pages;
  }
  // The lines of a page that are no footer: all but its last four.
  static QStringList Body(const QStringList& page) { return page.mid(0, page.size() - 4); }
};

TEST_F(Custom, ANewDefinitionOnOneCompetitorFillsOnePage) {
  Racer(1);
  const QStringList lines = Build();
  ASSERT_EQ(lines.size(), 64);
  // The competitor's own line is among these blanks, because a new definition has no text for it
  // yet.
  for (int i = 0; i < 59; ++i) EXPECT_TRUE(lines[i].isEmpty()) << i;
  EXPECT_TRUE(lines[59].isEmpty());
  EXPECT_EQ(lines[60], QString(63, QLatin1Char('_')));
  EXPECT_TRUE(lines[61].isEmpty());
  EXPECT_EQ(lines[62].size(), 63);
  EXPECT_TRUE(lines[62].startsWith(CustomReportFooterText()));
  // The time can be compared as text because the clock is fixed for the test. It is set flush
  // right, so the line is exactly as long as the rule above it.
  EXPECT_TRUE(lines[62].endsWith(QStringLiteral("12/26/2026 10:00:00 AM")));
  EXPECT_EQ(lines[63], PageMarker());
  EXPECT_EQ(CustomPageNumber, 1);
}

TEST_F(Custom, TheRuleFollowsTheWidestLine) {
  Racer(1);
  for (const int width : {40, 64, 65, 66, 100}) {
    CustomReport.CompLine1 = QStringLiteral("['x',L,%1]").arg(width);
    const QStringList lines = Build();
    // The rule is two characters shorter than the widest line, and 65 is the least width counted:
    // 40, 64 and 65 give 63, 66 gives 64 and 100 gives 98.
    const int expected = std::max(width, 65);
    EXPECT_EQ(lines[60], QString(expected - 2, QLatin1Char('_'))) << width;
    EXPECT_EQ(lines[62].size(), expected - 2) << width;
  }
}

TEST_F(Custom, PagesBreakFourLinesBeforeTheirLengthAndRepeatTheHeader) {
  Racers(120);
  CustomReport.OtherLinesPerPage = 60;
  CustomReport.ToPLine1 = QStringLiteral("'TOP'");
  CustomReport.HeaderNumLines = 2;
  CustomReport.HeaderLine1 = QStringLiteral("'HEAD'");
  CustomReport.CompLine1 = QStringLiteral("Bib");
  const QList<QStringList> pages = Pages(Build());
  ASSERT_EQ(pages.size(), 3);
  const QStringList one = Body(pages[0]);
  // The break comes at 60 - 4 = 56 lines: three top lines, two header lines and bibs 1 to 51.
  ASSERT_EQ(one.size(), 56);
  EXPECT_EQ(one.mid(0, 6), (QStringList{"TOP", "", "", "HEAD", "", "1"}));
  EXPECT_EQ(one.last(), QStringLiteral("51"));
  const QStringList two = Body(pages[1]);
  // The 52nd line starts page 2 after the header and is not counted there.
  ASSERT_EQ(two.size(), 2 + 1 + 54);
  EXPECT_EQ(two.mid(0, 3), (QStringList{"HEAD", "", "52"}));
  // Bib 52 is the uncounted line, so the two header lines and bibs 53 to 106 make up the 56.
  EXPECT_EQ(two.last(), QStringLiteral("106"));
  const QStringList three = pages[2];
  EXPECT_EQ(three.mid(0, 3), (QStringList{"HEAD", "", "107"}));
  EXPECT_EQ(three.size(), 1 + 55 + 4);  // the uncounted line, padded to 55, the footer
  EXPECT_EQ(CustomPageNumber, 3);

  // Until now the top lines stood on page 1 alone; with 1 they come before the header on every
  // page.
  CustomReport.ToPTopOfFirst = 1;
  for (const QStringList& page : Pages(Build())) EXPECT_EQ(page.mid(0, 4), (QStringList{"TOP", "", "", "HEAD"}));
}

TEST_F(Custom, ShortPagesWithALongHeadingStillEnd) {
  Racers(30);
  CustomReport.ToPTopOfFirst = 1;
  CustomReport.ToPNumLines = CustomReport.HeaderNumLines = 5;
  CustomReport.CompLine1 = QStringLiteral("'Bib ' + Bib");
  for (const int length : {12, 13}) {
    CustomReport.OtherLinesPerPage = length;
    const QList<QStringList> pages = Pages(Build());
    // Every page: the ten heading lines and one competitor.
    ASSERT_EQ(pages.size(), 30) << length;
    for (int p = 0; p < 30; ++p) EXPECT_EQ(pages[p][10], QStringLiteral("Bib %1").arg(p + 1)) << length;
  }
}

TEST_F(Custom, ClassBreaksWithTheClassChoice) {
  // The bib is the next free number, so class A has bibs 1 to 4, B has 5 and 6, and C has 7.
  for (const char* cls : {"A", "A", "A", "A", "B", "B", "C"}) Racer(Race.NumComps + 1, QLatin1String(cls));
  CustomReport.ToPNumLines = 0;
  CustomReport.NClassInsertClassTeam = 1;
  CustomReport.NClassNumLines = 1;
  CustomReport.NClassLine1 = QStringLiteral("'Class : ' + Class");
  CustomReport.HeaderNumLines = 1;
  CustomReport.HeaderLine1 = QStringLiteral("'Bib'");
  CustomReport.CompLine1 = QStringLiteral("Bib");
  QStringList asked;
  QString count = QStringLiteral("3");
  bool cancel = false;
  // The hooks stand in for the class dialog. They read the local variables by reference, so
  // changing count or cancel below is enough to alter the next build.
  CustomReportHooks.SelectClasses = [&] { return !cancel; };
  CustomReportHooks.PrintClass = [&](const QString& c) {
    asked << c;
    return c != QLatin1String("B");
  };
  CustomReportHooks.NumToPrint = [&] { return count; };
  QStringList body = Body(Pages(Build())[0]);
  // The blanks that fill up the page are taken out, which leaves the headings and bibs to compare.
  body.removeAll(QString());
  EXPECT_EQ(body, (QStringList{"Class : A", "Bib", "1", "2", "3", "Class : C", "Bib", "7"}));
  // The question is put once for each class, not for each competitor. This has to be checked
  // before the next build, which adds its own questions to the list.
  EXPECT_EQ(asked, (QStringList{"A", "B", "C"}));

  count = QStringLiteral("All");
  body = Body(Pages(Build())[0]);
  body.removeAll(QString());
  EXPECT_EQ(body, (QStringList{"Class : A", "Bib", "1", "2", "3", "4", "Class : C", "Bib", "7"}));

  count = QStringLiteral("0");
  body = Body(Pages(Build())[0]);
  body.removeAll(QString());
  // A count of 0 leaves out the competitors but keeps the headings of the chosen classes. Class B,
  // which was refused, has no heading either.
  EXPECT_EQ(body, (QStringList{"Class : A", "Bib", "Class : C", "Bib"}));

  // Cancelled: nothing is built, the destination keeps what it had.
  cancel = true;
  QStringList kept{QStringLiteral("before")};
  EXPECT_FALSE(BuildCustomReport(kept));
  EXPECT_EQ(kept, QStringList{QStringLiteral("before")});
}

TEST_F(Custom, ANewClassNearThePageEndStartsANewPage) {
  for (int i = 0; i < 78; ++i) Racer(Race.NumComps + 1, QStringLiteral("A"));
  for (int i = 0; i < 10; ++i) Racer(Race.NumComps + 1, QStringLiteral("B"));
  CustomReport.NClassInsertClassTeam = 2;  // team breaks, no dialog
  // The break follows the Team field here, so it is filled from the class. Competitors are
  // numbered from 1.
  for (int i = 1; i <= Race.NumComps; ++i) Race.Comps[i].Team = Race.Comps[i].Class;
  CustomReportHooks.SelectClasses = [] {
    ADD_FAILURE() << "team breaks show no dialog";
    return false;
  };
  CustomReport.ToPNumLines = 0;
  CustomReport.NClassNumLines = 1;
  CustomReport.NClassLine1 = QStringLiteral("'Team : ' + Team");
  CustomReport.HeaderNumLines = 1;
  CustomReport.HeaderLine1 = QStringLiteral("'Bib'");
  CustomReport.CompLine1 = QStringLiteral("Bib");
  CustomReport.OtherLinesPerPage = 45;
  const QList<QStringList> pages = Pages(Build());
  ASSERT_EQ(pages.size(), 3);
  // Page 1: team A's heading and 39 lines reach the break (41 = 45 - 4).
  EXPECT_EQ(pages[0][0], QStringLiteral("Team : A"));
  EXPECT_EQ(Body(pages[0]).size(), 41);
  // Page 2: the 40th A inside the group repeats the header; team B would
  // come within 5 lines of the end, so the page is padded and closed.
  EXPECT_EQ(pages[1].mid(0, 2), (QStringList{"Bib", "40"}));
  EXPECT_EQ(pages[1][39], QStringLiteral("78"));
  // The header and bibs 41 to 78 are 39 counted lines. One blank brings them to 40, five short of
  // the length, and the uncounted bib 40 makes 41 in all.
  EXPECT_EQ(Body(pages[1]).size(), 41);
  EXPECT_TRUE(pages[1][40].isEmpty());
  EXPECT_EQ(pages[2].mid(0, 3), (QStringList{"Team : B", "Bib", "79"}));
}

TEST_F(Custom, FinalResultOnlyLeavesOutTheUnfinished) {
  RaceOptions.SingleCourseOptionsRadio = 3;  // best out of all runs
  Racer(1, QStringLiteral("A"));
  SetRuns(Add(QStringLiteral("2"), QStringLiteral("A")), {DNF()});
  Racer(3, QStringLiteral("A"));
  CustomReport.FinalResultOnly = true;
  CustomReport.ToPNumLines = CustomReport.HeaderNumLines = 0;
  CustomReport.NClassInsertClassTeam = 1;
  CustomReport.NClassNumLines = 0;
  CustomReport.CompLine1 = QStringLiteral("Bib");
  // Two are wanted, and bib 3 is the second of them. If the unfinished bib 2 took up a place, the
  // list would end after bib 1.
  CustomReportHooks.NumToPrint = [] { return QStringLiteral("2"); };
  const QStringList body = Body(Pages(Build())[0]);
  EXPECT_EQ(body.mid(0, 3), (QStringList{"1", "3", ""}));
}

TEST_F(Custom, SortsReorderTheRaceBeforeItIsPrinted) {
  // Class B is faster than class A; bibs out of order.
  const struct {
    const char* bib;
    const char* cls;
    int32_t ms;
  } racers[] = {{"5", "B", 31'000}, {"1", "A", 40'000}, {"9", "B", 30'000}, {"3", "A", 35'000}};
  for (const auto& r : racers) SetRuns(Add(QLatin1String(r.bib), QLatin1String(r.cls)), {T(r.ms)});
  CustomReport.SortWanted = true;
  // The second sort decides the main order and the first holds within it: class A comes first
  // although B 9 has the fastest run, and inside A the 35 seconds of bib 3 stand before the 40 of
  // bib 1.
  CustomReport.Sort1 = QStringLiteral("Run 1 Ascending");
  CustomReport.Sort2 = QStringLiteral("Class Ascending");
  CustomReport.ToPNumLines = CustomReport.HeaderNumLines = 0;
  CustomReport.CompLine1 = QStringLiteral("Class + ' ' + Bib");
  EXPECT_EQ(Build().mid(0, 4), (QStringList{"A 3", "A 1", "B 9", "B 5"}));
  // The order stays in the race.
  EXPECT_EQ(Race.Comps[1].Bib, QStringLiteral("3"));
  EXPECT_EQ(Race.Comps[4].Bib, QStringLiteral("5"));

  struct Case {
    const char* sort;
    const char* split;
    QStringList bibs;
  };
  TimeType a = T(40'000), b = T(40'000), c = T(40'000), d = T(40'000);
  a.Int1 = a.Start + 4000;
  b.Int1 = b.Start + 2000;
  c.Int1 = c.Start + 3000;
  d.Int1 = d.Start + 1000;
  // These numbers are places in the race as just sorted, not bibs: place 1 is bib 3, 2 is bib 1, 3
  // is bib 9 and 4 is bib 5. Their splits are 4, 2, 3 and 1 seconds after the start, while the
  // finish times are equal.
  SetRuns(1, {a});
  SetRuns(2, {b});
  SetRuns(3, {c});
  SetRuns(4, {d});
  const Case cases[] = {
      {"Bib Descending", "", {"9", "5", "3", "1"}},
      {"Intermediate", "1S1A", {"5", "1", "9", "3"}},
      {"Intermediate", "1S1D", {"3", "9", "1", "5"}},
      {"- not used -", "", {"3", "9", "1", "5"}},
      {"Total / Best Ascending", "", {"3", "9", "1", "5"}},
  };
  // The cases build on one another, as each sort starts from the order the last one left. The
  // final two change nothing: one names no sort and the other finds equal times.
  for (const Case& k : cases) {
    CustomReport.Sort1 = QLatin1String(k.sort);
    CustomReport.ISelection1 = QLatin1String(k.split);
    // The class sort from above would otherwise run last and override the order under test.
    CustomReport.Sort2.clear();
    CustomReport.CompLine1 = QStringLiteral("Bib");
    EXPECT_EQ(Build().mid(0, 4), k.bibs) << k.sort << " " << k.split;
  }
}

TEST_F(Custom, SortChoicesOfTheEditor) {
  const QStringList& c = CustomReportSortChoices();
  EXPECT_EQ(c.size(), 64);
  EXPECT_EQ(c.first(), QStringLiteral("- not used -"));
  for (const char* t : {"Member# Descending", "Custom 6 Descending", "AssignedStart Run 1 Ascending",
                        "Finish TOD Run 1 Descending", "Run 9 Descending", "Final Ascending", "Random", "Intermediate",
                        "Best Speed1"})
    EXPECT_TRUE(c.contains(QLatin1String(t))) << t;
  // The editor does not offer this sort, yet a definition can carry it, as the sort test does.
  EXPECT_FALSE(c.contains(QStringLiteral("Total / Best Ascending")));
}

TEST_F(Custom, AnErrorNamesItsSectionAndLineAndStopsTheReport) {
  Racer(1, QStringLiteral("A"));
  Racer(2, QStringLiteral("B"));
  CustomReport.NClassInsertClassTeam = 1;
  CustomReport.NClassNumLines = 1;
  CustomReport.NClassLine1 = QStringLiteral("Class");
  CustomReport.CompNumLines = 2;
  CustomReport.CompLine1 = QStringLiteral("Bib");
  // Two fields with no plus sign between them are no valid expression. The line before it is valid
  // and is printed first.
  CustomReport.CompLine2 = QStringLiteral("Bib Class");
  // The text is queued once, so a second message, for instance for the next competitor, would fail
  // the test.
  DialogScript::ExpectMessage(QStringLiteral(
      "Invalid Text in Report Definition\r\rBib Class\r\rFrom Competitor Line(s) Line 2"));
  const QStringList lines = Build();
  EXPECT_TRUE(DefinitionError);
  // What came before the error stays; no padding, no footer.
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"", "1"}));
  EXPECT_FALSE(lines.contains(PageMarker()));
  // The next generation starts clean.
  CustomReport.CompNumLines = 1;
  EXPECT_TRUE(Build().contains(PageMarker()));
  // The test does not reset the flag itself, so the build has to clear it when it starts.
  EXPECT_FALSE(DefinitionError);
}
// A definition file may count more lines than a section holds: its five
// lines are printed and the report still covers every competitor.
TEST_F(Custom, MoreLinesThanASectionHoldsPrintsItsFiveForEveryone) {
  Racer(1);
  Racer(2);
  struct Case {
    const char* what;
    // A pointer to the member lets one loop set a different count in each case.
    int32_t CustomReportType::*count;
  };
  const Case cases[] = {{"competitor lines", &CustomReportType::CompNumLines},
                        {"top of page", &CustomReportType::ToPNumLines}};
  for (const Case& c : cases) {
    InitCustomReport(CustomReport);
    CustomReport.CompLine1 = QStringLiteral("Bib");
    CustomReport.*c.count = 6;
    const QStringList lines = Build();
    EXPECT_FALSE(DefinitionError) << c.what;
    EXPECT_TRUE(lines.contains(QStringLiteral("1")) && lines.contains(QStringLiteral("2"))) << c.what;
    EXPECT_EQ(lines.count(PageMarker()), 1) << c.what;
  }
}

// A definition from another club is input. Each count outside what the
// editor offers opens brought into range, with one error-log line naming its
// element, and prints a report of bounded pages; a count that is no number
// refuses the file.
TEST_F(Custom, DamagedDefinitionsOpenInRangeAndPrintBoundedPages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Racers(3);
  struct Case {
    const char* element;
    const char* text;
    int32_t held;  // -1: refused
  };
  // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would be 0 and open as 12, so the
  // expected 100 shows that the range is applied to the whole number. The values past 64 bits must
  // keep their sign in the same way.
  const Case cases[] = {
      {"OtherLinesPerPage", "2000000000", 100},
      {"OtherLinesPerPage", "47483648", 100},
      {"OtherLinesPerPage", "-2147483648", 12},
      {"OtherLinesPerPage", "4294967296", 100},
      {"OtherLinesPerPage", "99999999999999999999999999", 100},
      {"OtherLinesPerPage", "-99999999999999999999999999", 12},
      {"OtherLinesPerPage", "0", 12},
      {"OtherLinesPerPage", "11", 12},
      {"OtherLinesPerPage", "101", 100},
      {"NClassNumLines", "2147483647", 5},
      {"NClassNumLines", "-1", 0},
      {"ToPNumLines", "6", 5},
      {"HeaderNumLines", "-2147483648", 0},
      {"CompNumLines", "1000000", 5},
      {"OtherLinesPerPage", "sixty", -1},
      {"CompNumLines", "2x", -1},
      {"ToPNumLines", "1e3", -1},
  };
  const QString file = dir.filePath(QStringLiteral("Club.NorrvikReport"));
  for (const Case& c : cases) {
    const QByteArray element(c.element);
    // The damaged element stands between sound ones, so the checks on ToPTopOfFirst and Sort1 show
    // that reading goes on before and after it.
    ASSERT_TRUE(WriteFileBytes(file, "<?xml version='1.0' ?>\r\n<NorrvikReport>\r\n<ToPTopOfFirst>1</ToPTopOfFirst>\r\n"
                                     "<NClassInsertClassTeam>1</NClassInsertClassTeam>\r\n<CompLine1>Bib</CompLine1>\r\n<" +
                                         element + ">" + c.text + "</" + element + ">\r\n<Sort1>Bib Ascending</Sort1>\r\n"
                                         "</NorrvikReport>\r\n"));
    // Logging is switched on for the load alone and the text is emptied for each case, so the
    // count of lines below belongs to this file.
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    ErrorCount = 0;
    if (c.held < 0)
      DialogScript::ExpectMessage(QStringLiteral("Custom Report Not Valid\r\r") + file + QStringLiteral("\r\r") +
                                  QLatin1String(c.element) + QStringLiteral(" is not a number: ") + QLatin1String(c.text));
    const bool opened = LoadCustomReportFile(file);
    ErrorLogEnabled = false;
    if (c.held < 0) {
      EXPECT_FALSE(opened) << c.text;
      // Nothing of the refused file is used.
      EXPECT_EQ(WriteCustomReportXml(CustomReport), WriteCustomReportXml(CustomReportType())) << c.text;
      continue;
    }
    ASSERT_TRUE(opened) << c.element << " " << c.text;
    int32_t value = 0;
    for (const CustomReportCountType& count : CustomReportCounts())
      if (QLatin1String(count.Element) == QLatin1String(c.element)) value = CustomReport.*count.Field;
    EXPECT_EQ(value, c.held) << c.element << " " << c.text;
    // (A number past 64 bits is also logged by the line reader.)
    EXPECT_EQ(ErrorLogText.count(QStringLiteral("XMLFiles 12 ")), 1) << S(ErrorLogText);
    // The log line quotes the number as the file had it, not the value it was brought to.
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("XMLFiles 12 ") + QLatin1String(c.element) + QLatin1Char(' ') +
                                      QLatin1String(c.text)))
        << S(ErrorLogText);
    EXPECT_EQ(CustomReport.ToPTopOfFirst, 1);  // the rest of the file is read
    EXPECT_EQ(CustomReport.Sort1, QStringLiteral("Bib Ascending"));

    const QStringList lines = Build();
    const QList<QStringList> pages = Pages(lines);
    ASSERT_FALSE(pages.isEmpty()) << c.text;
    // Even at the shortest length of 12, three competitors need no more than a page each.
    EXPECT_LE(pages.size(), 3) << c.text;
    // These pages still hold their footers, so the bound of 100 covers the whole page.
    for (const QStringList& page : pages) EXPECT_LE(page.size(), 100) << c.element << " " << c.text;
    for (const char* bib : {"1", "2", "3"}) EXPECT_TRUE(lines.contains(QLatin1String(bib))) << c.text;
  }
}

// Every choice the editor offers reads back as it is, without a log line.
TEST_F(Custom, TheEditorsOwnCountsReadBackUnchanged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("Own.NorrvikReport"));
  ErrorLogEnabled = true;
  ErrorLogText.clear();
  ErrorCount = 0;
  for (const CustomReportCountType& count : CustomReportCounts()) {
    for (int32_t v = count.Min; v <= count.Max; ++v) {
      InitCustomReport(CustomReport);
      CustomReport.*count.Field = v;
      SaveStringsAtomic(WriteCustomReportXml(CustomReport), file);
      // The definition is set back between saving and loading, so the value can come only from the
      // file and not be left over in memory.
      InitCustomReport(CustomReport);
      ASSERT_TRUE(LoadCustomReportFile(file));
      EXPECT_EQ(CustomReport.*count.Field, v) << count.Element;
    }
  }
  ErrorLogEnabled = false;
  // A count brought into range would add an error, so zero means that the limits in the table and
  // those of the reader agree.
  EXPECT_EQ(ErrorCount, 0) << S(ErrorLogText);
}

}  // namespace
