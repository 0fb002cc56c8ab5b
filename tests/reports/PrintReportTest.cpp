// The text report pages and their builders: page length and footer, the
// page header, results with class groups, start lists, RTF.

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include "ReportsFixture.h"
#include "support/DialogScript.h"

namespace {
using Report = ReportsFixture;

// 35 tildes and the ten characters of the text fill 45 columns and leave 35 for the rest of the
// 80. Tests below look for page ends by comparing whole lines with PageMarker().
TEST_F(Report, TheMarkerIsEightyCharacters) {
  EXPECT_EQ(PageMarker().size(), 80);
  EXPECT_TRUE(PageMarker().startsWith(QString(35, QLatin1Char('~')) + QStringLiteral(" NEW PAGE ")));
}

TEST_F(Report, LastPageIsPaddedToFiftyFiveLinesAndClosedOnce) {
  struct Case {
    int bodyLines;
    int paddingExpected;
  };
  // Body and padding add up to 55 in each case, as in 10 + 45. The cases stop at 54 because a 55th
  // line would already close the page by itself, as the next test shows.
  for (const Case c : {Case{10, 45}, Case{54, 1}, Case{1, 54}}) {
    PrintReport = TPrintReport{};
    for (int i = 0; i < c.bodyLines; ++i) PrintReport.AddLine(QStringLiteral("line %1").arg(i));
    PrintReport.CloseLastPage();
    const QStringList& lines = PrintReport.Lines;
    // A closed page has 55 body lines and 5 footer lines: a blank one, the rule at 56, the
    // software and time line at 58 and the marker at 59.
    ASSERT_EQ(lines.size(), 55 + 5) << c.bodyLines;
    for (int i = c.bodyLines; i < 55; ++i) EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_TRUE(lines[55].isEmpty());
    EXPECT_EQ(lines[56], QString(80, QLatin1Char('_')));
    EXPECT_EQ(lines[58].size(), 80);
    EXPECT_TRUE(lines[58].startsWith(QStringLiteral("Norrvik Software from ")));
    EXPECT_TRUE(lines[58].endsWith(QStringLiteral("12/26/2026 10:00:00 AM")));
    EXPECT_EQ(lines[59], PageMarker());
    // A LineCount of 0 means that no page is open, which is why the second call has nothing to pad
    // or close and the 60 lines stay as they are.
    EXPECT_EQ(PrintReport.LineCount, 0);
    // A second opening of the window adds no page.
    PrintReport.CloseLastPage();
    EXPECT_EQ(PrintReport.Lines.size(), 60);
  }
}

TEST_F(Report, AFullPageStartsTheNextWithItsHeader) {
  PrintReport.StartReport(kReportResults);
  PrintReport.BuildReportHeader(1);
  // The height of the header is measured instead of written down as a number, since it depends on
  // which header lines the race options fill.
  const int header = PrintReport.LineCount;
  // These lines fill page 1 to exactly 55. The last of them triggers the footer and the header of
  // page 2 at once, without waiting for a 56th line, so LineCount equals the header's height
  // again.
  for (int i = 0; i < 55 - header; ++i) PrintReport.AddLine(QStringLiteral("x"));
  EXPECT_EQ(PrintReport.PageCount, 2);
  EXPECT_EQ(PrintReport.LineCount, header);
  EXPECT_EQ(PrintReport.Lines[55 + 4], PageMarker());
  EXPECT_TRUE(PrintReport.Lines[60].endsWith(QStringLiteral("Page 2")));
}

TEST_F(Report, TitleLineKeepsThePageNumberInTheLastTenColumns) {
  // A header line of nothing but blanks counts as empty. It takes no line of its own, so
  // HeaderLine3 moves up directly below the race name.
  RaceOptions.HeaderLine2 = QStringLiteral("   ");
  RaceOptions.HeaderLine3 = QStringLiteral("Giant Slalom");
  PrintReport.StartReport(kReportStartList);
  PrintReport.BuildReportHeader(12);
  const QStringList& l = PrintReport.Lines;
  ASSERT_GE(l.size(), 5);
  EXPECT_EQ(l[0].size(), 80);
  // The page number is set to the right in ten columns: three blanks and the seven characters of
  // Page 12. The title has to stay within the 70 columns before it.
  EXPECT_EQ(l[0].mid(70), QStringLiteral("   Page 12"));
  EXPECT_TRUE(l[0].left(70).contains(QStringLiteral("START LIST  ")));
  EXPECT_TRUE(l[1].isEmpty());
  EXPECT_EQ(l[2].trimmed(), QStringLiteral("Valley Cup"));
  EXPECT_EQ(l[3].trimmed(), QStringLiteral("Giant Slalom"));  // the blank line 2 prints nothing
  EXPECT_TRUE(l[4].isEmpty());
}

TEST_F(Report, ResultsLinesAndHeadings) {
  const int32_t a = Racer(1, QStringLiteral("U14"));
  Race.Comps[a].Team = QStringLiteral("Ridge");
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, false);
  EXPECT_EQ(CountLinesStarting(QStringLiteral("CLASS : ")), 0);
  const int h = int(PrintReport.Lines.indexOf(
      QStringLiteral("Pl  Bib  Class Team    Name                Run 1         Run 2        Result ")));
  ASSERT_GE(h, 0) << PrintReport.Lines.join(QLatin1Char('\n')).toStdString();
  // The competitor's line is two below the heading, because one line stands between the headings
  // and the first result.
  const QString line = PrintReport.Lines[h + 2];
  // The fixed part takes 39 columns and the two runs and the result take 14 each, 39 + 42 = 81.
  // This puts run 1 at 39, run 2 at 53 and the result at 67.
  EXPECT_EQ(line.size(), 81);
  EXPECT_EQ(line.left(39), QStringLiteral("1   1    U14   Ridge First1 Last1      "));
  EXPECT_EQ(line.mid(39, 14), PadRight(FormatResultWithRank(Race.Comps[a], a, 1), 14));
  EXPECT_EQ(line.mid(67), PadRight(FormatResultWithRank(Race.Comps[a], a, kFinalRun), 14));
}

// The run columns are headed by what the race calls its runs: the course
// names only in a dual-course race, never its colours over a single course.
TEST_F(Report, RunColumnsAreHeadedByTheRaceCourseNames) {
  struct Case {
    int32_t raceType;
    int32_t method;
    const char* course1;
    const char* course2;
    const char* heading1;
    const char* heading2;
  };
  // Red and Blue are set even in the single-course and cross-country cases, to show that they are
  // ignored there. Method 10 pairs the runs, so its columns are headed Best 1/2 and Best 3/4.
  const Case cases[] = {
      {kRaceTypeSingle, 3, "Red", "Blue", "Run 1", "Run 2"},
      {kRaceTypeSingle, 10, "Red", "Blue", "Best 1/2", "Best 3/4"},
      {kRaceTypeXC, 0, "Red", "Blue", "Run 1", "Run 2"},
      {kRaceTypeDual, 0, "Red", "Blue", "Red", "Blue"},
      {kRaceTypeDual, 0, "Green", "Gold", "Green", "Gold"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty race, and the options of the race types that are not under
    // test are put to 0, so nothing carries over from the case before.
    EmptyRace();
    RaceOptions.RaceTypeRadio = c.raceType;
    RaceOptions.SingleCourseOptionsRadio = c.method;
    RaceOptions.DualCourseOptionsRadio = 0;
    RaceOptions.XCCourseOptionsRadio = 0;
    RaceOptions.Course1Edit = QLatin1String(c.course1);
    RaceOptions.Course2Edit = QLatin1String(c.course2);
    Racer(1);
    const QString h1 = QLatin1String(c.heading1), h2 = QLatin1String(c.heading2);
    PrintReport = TPrintReport{};
    PrintReport.PrintIncludeRadio = kIncludeAll;
    PrintReport.RaceResults(1, Race.NumComps, false);
    EXPECT_TRUE(PrintReport.Lines.contains(QStringLiteral("Pl  Bib  Class Team    Name            ") + PadCentre(h1, 14) +
                                           PadCentre(h2, 14) + QStringLiteral("   Result ")))
        << c.raceType << " " << c.heading1 << "\n" << S(PrintReport.Lines.mid(0, 8).join(QLatin1Char('\n')));

    // The same race is now printed as graphics rows. Rows and headings are globals and are cleared
    // first, and the mode is switched off right after the report because the next case begins with
    // text lines again.
    GraphicsReportMode = true;
    ClearReportRows();
    ClearReportHeaderFields();
    PrintReport = TPrintReport{};
    PrintReport.PrintIncludeRadio = kIncludeAll;
    PrintReport.RaceResults(1, Race.NumComps, false);
    GraphicsReportMode = false;
    // The headings of the two run columns are in H6 and H8, with a field between them, and carry
    // five leading blanks in place of the centring used in the text report.
    EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H6")).Text, Spaces(5) + h1) << c.raceType;
    EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H8")).Text, Spaces(5) + h2) << c.raceType;
    ASSERT_EQ(ReportRows.Count, 1);
  }
}

TEST_F(Report, InclusionByThePrintOptions) {
  Racer(1);
  // The three competitors cover the choices: bib 1 has a final result, bib 2 has no run, and bib 3
  // has a DNF, which is a result but not a final one. The stricter the choice, the fewer of them
  // are printed.
  const int32_t none = Add(QStringLiteral("2"));
  const int32_t dnf = Add(QStringLiteral("3"));
  SetRuns(dnf, {DNF()});
  struct Case {
    int32_t include;
    QStringList bibs;
  };
  for (const Case& c : {Case{kIncludeAll, {"1", "2", "3"}}, Case{kIncludeAnyResult, {"1", "3"}},
                        Case{kIncludeFinalResult, {"1"}}}) {
    for (const bool allRuns : {false, true}) {
      PrintReport = TPrintReport{};
      PrintReport.PrintIncludeRadio = c.include;
      if (allRuns) PrintReport.RaceResultsUnlimited(1, Race.NumComps, false);
      else PrintReport.RaceResults(1, Race.NumComps, false);
      QStringList bibs;
      // The place takes the first four columns of a printed line and the bib the next five.
      for (const QString& l : PrintedLines()) bibs << l.mid(4, 5).trimmed();
      EXPECT_EQ(bibs, c.bibs) << c.include << allRuns;
      // The graphics rows take the same competitors (the all-runs report
      // gives each one row per run and a spacer).
      GraphicsReportMode = true;
      ClearReportRows();
      PrintReport = TPrintReport{};
      PrintReport.PrintIncludeRadio = c.include;
      if (allRuns) PrintReport.RaceResultsUnlimited(1, Race.NumComps, false);
      else PrintReport.RaceResults(1, Race.NumComps, false);
      GraphicsReportMode = false;
      QStringList rowBibs;
      // Rows for further runs and spacer rows have no bib in field 2. Skipping them leaves one
      // entry for each competitor, which can be compared with the same list as the text report.
      for (int32_t r = 1; r <= ReportRows.Count; ++r)
        if (!ReportRows.Rows[size_t(r)].Field[2].isEmpty()) rowBibs << ReportRows.Rows[size_t(r)].Field[2];
      EXPECT_EQ(rowBibs, c.bibs) << c.include << allRuns;
    }
  }
  // The all-runs report gives one line to a competitor without runs, blank
  // in its result columns, and an empty line after it.
  PrintReport = TPrintReport{};
  PrintReport.PrintIncludeRadio = kIncludeAll;
  // Giving the same index as first and last prints this one competitor alone. In the all-runs
  // report the result columns begin at column 47.
  PrintReport.RaceResultsUnlimited(none, none, false);
  const QStringList printed = PrintedLines();
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].mid(47).trimmed().isEmpty());
  const int at = int(PrintReport.Lines.indexOf(printed[0]));
  EXPECT_TRUE(PrintReport.Lines[at + 1].isEmpty());
}

// In a cross-country race the two-run report asks for a text in run 1 (a
// DNF counts), the all-runs report for a final result.
TEST_F(Report, CrossCountryFinalResultChoiceLooksAtRunOneInTheTwoRunReport) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  const int32_t finished = Racer(1);
  const int32_t firstOnly = Add(QStringLiteral("2"));
  SetRuns(firstOnly, {DNF()});
  // These three checks secure the premise: the DNF gives a text for run 1 but none for the final
  // result, and the finisher has a final result. Without that difference both reports would list
  // the same bibs and the comparison would prove nothing.
  ASSERT_FALSE(FormatResult(Race.Comps[firstOnly], 1).trimmed().isEmpty());
  ASSERT_TRUE(FormatResult(Race.Comps[firstOnly], kFinalRun).trimmed().isEmpty());
  ASSERT_FALSE(FormatResult(Race.Comps[finished], kFinalRun).trimmed().isEmpty());
  for (const bool allRuns : {false, true}) {
    PrintReport = TPrintReport{};
    PrintReport.PrintIncludeRadio = kIncludeFinalResult;
    if (allRuns) PrintReport.RaceResultsUnlimited(1, Race.NumComps, false);
    else PrintReport.RaceResults(1, Race.NumComps, false);
    QStringList bibs;
    for (const QString& l : PrintedLines()) bibs << l.mid(4, 5).trimmed();
    EXPECT_EQ(bibs, allRuns ? QStringList{"1"} : (QStringList{"1", "2"})) << allRuns;
  }
}

TEST_F(Report, ClassesRestartPlacesAndBreakPages) {
  Racers(3, QStringLiteral("A"));
  Racers(2, QStringLiteral("B"));
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, Race.NumComps, true);
  QStringList places;
  for (const QString& l : PrintedLines()) places << l.left(4).trimmed();
  // Three racers of class A take the places 1 to 3, and the count starts again at 1 for class B.
  EXPECT_EQ(places, (QStringList{"1", "2", "3", "1", "2"}));
  EXPECT_EQ(CountLinesStarting(QStringLiteral("CLASS : A")), 1);
  EXPECT_EQ(CountLinesStarting(QStringLiteral("CLASS : B")), 1);

  // Where class B starts depends on the lines left on the page.
  struct Case {
    int linesLeft;
    int pageOfB;
  };
  for (const Case c : {Case{5, 2}, Case{10, 1}}) {
    ClearRace(Race);
    PrintReport = TPrintReport{};
    PrintReport.PrintIncludeRadio = kIncludeAll;
    PrintReport.StartReport(kReportResults);
    // The class is set before the header is built so that the measured height includes the class
    // heading, as it will on the real first page.
    PrintReport.CurrentClass = QStringLiteral("A");
    PrintReport.BuildReportHeader(1);
    const int header = PrintReport.LineCount;
    // One line a racer, class A is sized to leave the wanted rest of the page: if the header took
    // 10 lines, 40 racers would leave 5. Five free lines are too few to begin class B, ten are
    // enough.
    const int aCount = 55 - header - c.linesLeft;
    Racers(aCount, QStringLiteral("A"));
    Racers(2, QStringLiteral("B"));
    PrintReport.RaceResults(1, Race.NumComps, true);
    const QStringList page1 = Page(1), page2 = Page(2);
    const bool onPage1 = page1.contains(QStringLiteral("CLASS : B"));
    EXPECT_EQ(onPage1 ? 1 : 2, c.pageOfB) << c.linesLeft;
    if (c.pageOfB == 2) {
      // The heading is in the new page's header, right under the title block.
      const int at = int(page2.indexOf(QStringLiteral("CLASS : B")));
      EXPECT_GE(at, 3);
      EXPECT_LT(at, 8);
      EXPECT_TRUE(page2[at - 1].isEmpty());
    } else {
      const int at = int(page1.indexOf(QStringLiteral("CLASS : B")));
      EXPECT_TRUE(page1[at - 1].isEmpty());
    }
  }
}

TEST_F(Report, BestOfPairsTakesTheBetterRun) {
  RaceOptions.SingleCourseOptionsRadio = 10;
  const int32_t a = Racer(1);
  // A DNF loses to a time, so the first pair of this racer shows run 2 with 31.000 s. The second
  // racer has two equal times and shows run 1.
  SetRuns(a, {DNF(), T(31'000)});
  const int32_t b = Racer(2);
  SetRuns(b, {T(32'000), T(32'000)});
  PrintReport.PrintIncludeRadio = kIncludeAll;
  GraphicsReportMode = true;
  PrintReport.RaceResults(1, 2, false);
  ASSERT_EQ(ReportRows.Count, 2);
  EXPECT_EQ(ReportRows.Rows[1].Field[6], FormatResult(Race.Comps[a], 2));
  EXPECT_EQ(ReportRows.Rows[2].Field[6], FormatResult(Race.Comps[b], 1));
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("RunNumEdit")).Text, QStringLiteral("SINGLE COURSE RACE"));
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H1")).Text, QStringLiteral("Place"));
  EXPECT_EQ(ReportStyles[1].ColumnCount, 11);
}

TEST_F(Report, RtfEscapes) {
  struct Case {
    QString in, out;
  };
  const Case cases[] = {
      {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
      {QStringLiteral("{x}"), QStringLiteral("\\{x\\}")},
      {QStringLiteral("a\tb"), QStringLiteral("a\\tab b")},
      {QString::fromUtf8("Ren\u00e9"), QStringLiteral("Ren\\u233?")},
      {QString(QChar(40000)), QStringLiteral("\\u-25536?")},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfEscapeLine(c.in), c.out) << c.in.toStdString();
}

TEST_F(Report, RtfPagesBreakOnlyBeforeARealPage) {
  // Two pages, each closed by its marker. The second marker ends the report and has no page after
  // it.
  PrintReport.Lines = {QStringLiteral("one"), PageMarker(), QStringLiteral("a"), QStringLiteral("b"),
                       QStringLiteral("c"), QStringLiteral("two"), PageMarker()};
  const QStringList rtf = PrintReport.ReportFileLines(true);
  // Three opening lines and one line for each of the 7 report lines make 10. The first marker
  // turns into a page break, but the last one becomes the closing brace, since a break there would
  // add an empty page.
  ASSERT_EQ(rtf.size(), 3 + 7);
  EXPECT_EQ(rtf[2], QStringLiteral("\\deflang1033\\pard\\plain\\f2\\fs16"));
  EXPECT_EQ(rtf[3], QStringLiteral("one"));
  EXPECT_EQ(rtf[4], QStringLiteral("\\page "));
  EXPECT_EQ(rtf[5], QStringLiteral("\\par a"));
  EXPECT_EQ(rtf[8], QStringLiteral("\\par two"));
  EXPECT_EQ(rtf.last(), QStringLiteral("\\par }"));
  EXPECT_EQ(rtf.count(QStringLiteral("\\page ")), 1);
  EXPECT_EQ(PrintReport.ReportFileLines(false), PrintReport.Lines);
}

TEST(StripParenthesisTest, CutsBeforeTheBracket) {
  // The cut also takes the one character before the bracket: of the two blanks in the input, one
  // is left in the result. A text without a bracket comes back unchanged.
  EXPECT_EQ(StripParenthesis(QStringLiteral("Total Points  (see below)")), QStringLiteral("Total Points "));
  EXPECT_EQ(StripParenthesis(QStringLiteral("Total Time")), QStringLiteral("Total Time"));
}

// ------------------------------------------------------------ start lists

class StartListTest : public ReportsFixture {
 public:
  // Ticks exactly the named fields and then works out the widths again, because they depend on the
  // ticks. BuildStartListItems must have run before, since names are looked up in Items and
  // Checked is indexed in step with it.
  static void Tick(std::initializer_list<const char*> items) {
    for (size_t i = 0; i < StartListOptions.Checked.size(); ++i) StartListOptions.Checked[i] = false;
    for (const char* item : items) {
      const qsizetype at = StartListOptions.Items.indexOf(QString::fromLatin1(item));
      ASSERT_GE(at, 0) << item;
      StartListOptions.Checked[size_t(at)] = true;
    }
    UpdateStartListWidths(StartListOptions);
  }
};

TEST_F(StartListTest, OptionsOfferTheFieldsInUse) {
  RaceOptions.ClassUsed = RaceOptions.TeamUsed = false;
  BuildStartListItems(StartListOptions);
  // Order, Bib and Name are offered even when the race uses no class, team or custom fields, and
  // they start out ticked.
  EXPECT_EQ(StartListOptions.Items, (QStringList{"Order", "Bib", "Name"}));
  EXPECT_EQ(StartListOptions.Checked, (std::vector<bool>{true, true, true}));

  RaceOptions.ClassUsed = true;
  RaceOptions.Custom1Used = RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Seed");
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  BuildStartListItems(StartListOptions);
  // A custom field is listed under its caption if it has one, as Seed is, and otherwise under its
  // number. The cross-country race adds the assigned start at the end.
  EXPECT_EQ(StartListOptions.Items, (QStringList{"Order", "Bib", "Name", "Class", "Custom 1", "Seed", "Assigned St"}));
}

TEST_F(StartListTest, WidthsFollowTheBlock) {
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Seed");
  const int32_t s = Racer(1);
  Race.Comps[s].FirstName = QString(15, QLatin1Char('N'));
  Race.Comps[s].LastName = QString(14, QLatin1Char('L'));  // 30 with the blank
  Race.Comps[s].Custom2 = QStringLiteral("1234567");
  BuildStartListItems(StartListOptions);
  Tick({"Order", "Bib", "Name", "Seed"});
  EXPECT_EQ(StartListOptions.SLWidth[0], 6);
  // A text column is as wide as its longest value plus 4: the name has 15 + 1 + 14 = 30 characters
  // and gets 34, and the seven characters of Custom2 get 11.
  EXPECT_EQ(StartListOptions.SLWidth[2], 34);
  EXPECT_EQ(StartListOptions.SLWidth[StartListOptions.Items.indexOf(QStringLiteral("Seed"))], 11);
  bool tooWide = true;
  // The page has 80 columns. Order, Name and Seed take 6 + 34 + 11 = 51 and Bib 5, which leaves
  // 24. The flag starts as true to show that the call clears it.
  EXPECT_EQ(StartListWidthMessage(StartListOptions, tooWide), QStringLiteral("Character spaces left: 24"));
  EXPECT_FALSE(tooWide);
  // The total is overwritten by hand to reach the other message without building a wide list: 85 -
  // 80 = 5.
  StartListOptions.SLTotalWidth = 85;
  EXPECT_EQ(StartListWidthMessage(StartListOptions, tooWide), QStringLiteral("Too wide by 5"));
  EXPECT_TRUE(tooWide);
}

TEST_F(StartListTest, CustomFieldsByCaptionOrNumber) {
  for (int n = 1; n <= 6; ++n) RaceOptions.CustomUsed(n) = true;
  RaceOptions.Custom1Edit = QStringLiteral("Club");
  RaceOptions.Custom3Edit = QStringLiteral("Seed");
  const int32_t s = Racer(1);
  for (int n = 1; n <= 6; ++n) Race.Comps[s].Custom(n) = QStringLiteral("v%1").arg(n);
  // The empty entry at 0 lets the index match the number of the custom field. Fields 1 and 3 are
  // found by caption, the other four by number.
  const char* items[] = {"", "Club", "Custom 2", "Seed", "Custom 4", "Custom 5", "Custom 6"};
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(StartListItemValue(Race.Comps[s], QString::fromLatin1(items[n])), QStringLiteral("v%1").arg(n)) << n;
}

TEST_F(StartListTest, TextListIsOneColumnCentred) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  Racers(3);
  Race.Comps[2].Results.clear();
  // An assigned start is a time of day in milliseconds, and 36,000,000 ms are 10:00:00. It is
  // stored in the run, so the second competitor, whose runs were cleared, has none to show.
  Race.Comps[1].Results[0].AssignedStart = 36'000'000;
  BuildStartListItems(StartListOptions);
  Tick({"Order", "Bib", "Name", "Assigned St"});
  // Three columns are asked for, but the text list keeps to one: the heading, the rule below it
  // and three competitors make the five lines from h on.
  PrintReport.StartList(1, 3, 3);
  const QStringList page = Page(1);
  const int h = int(page.indexOf(QRegularExpression(QStringLiteral("^ *Order Bib.*"))));
  ASSERT_GE(h, 0);
  EXPECT_TRUE(page[h + 1].trimmed().startsWith(QStringLiteral("____")));
  const QString first = page[h + 2];
  EXPECT_EQ(first.size(), 80);
  EXPECT_TRUE(first.contains(QStringLiteral("  1   ")));
  EXPECT_TRUE(first.contains(QStringLiteral("10:00:00")));
  EXPECT_FALSE(page[h + 3].contains(QLatin1Char(':')));  // no run: no assigned start
  // One column only: three competitors, three lines.
  EXPECT_EQ(page.size(), h + 5);
}

TEST_F(StartListTest, OrderWidensForFourDigits) {
  Racers(1000);
  BuildStartListItems(StartListOptions);
  Tick({"Order", "Bib"});
  PrintReport.StartList(1, 1000, 1);
  bool found = false;
  for (const QString& l : PrintReport.Lines)
    if (QRegularExpression(QStringLiteral("^ *1000 +1000 *$")).match(l).hasMatch()) found = true;
  EXPECT_TRUE(found);
}

TEST_F(StartListTest, GraphicsFieldLimit) {
  for (int n = 1; n <= 6; ++n) RaceOptions.CustomUsed(n) = true;
  Racers(3);
  BuildStartListItems(StartListOptions);
  GraphicsReportMode = true;
  Tick({"Order", "Bib", "Name", "Class"});
  // Four fields in four columns make 16, exactly the limit. Field 5 is the first field of the
  // second column and stays empty, since the three competitors all fit in the first.
  PrintReport.StartList(1, 3, 4);
  EXPECT_FALSE(ReportRows.TooManyFields);
  EXPECT_EQ(ReportStyles[1].ColumnCount, 16);
  // Three competitors fill the first column of the page only.
  ASSERT_EQ(ReportRows.Count, 3);
  EXPECT_EQ(ReportRows.Rows[3].Field[1], QStringLiteral("3"));
  EXPECT_TRUE(ReportRows.Rows[1].Field[5].isEmpty());
  // A fifth field makes 5 x 4 = 20. The list is then refused as a whole: the message appears and
  // no rows are produced, not even those of the report before.
  Tick({"Order", "Bib", "Name", "Class", "Team"});
  DialogScript::ExpectMessage(
      QStringLiteral("Select at least one field and no more than 16 fields across all start-list columns."));
  PrintReport.StartList(1, 3, 4);
  EXPECT_TRUE(ReportRows.TooManyFields);
  EXPECT_EQ(ReportRows.Count, 0);
}

TEST_F(StartListTest, TwoColumnsFillPagesColumnByColumn) {
  Racers(100);
  BuildStartListItems(StartListOptions);
  Tick({"Order", "Bib", "Name"});
  GraphicsReportMode = true;
  ReportTopGraphicShown = true;
  PrintReport.StartList(1, 100, 2);
  // Here a page holds 40 rows, so two columns take 80 competitors. The first page has 1 to 40
  // beside 41 to 80, and the second has 81 to 100 in its first column: 40 + 20 = 60 rows.
  ASSERT_EQ(ReportRows.Count, 60);
  EXPECT_EQ(ReportRows.Rows[1].Field[1], QStringLiteral("1"));
  // With three fields a column, the second column begins at field 4.
  EXPECT_EQ(ReportRows.Rows[1].Field[4], QStringLiteral("41"));
  EXPECT_EQ(ReportRows.Rows[40].Field[1], QStringLiteral("40"));
  EXPECT_EQ(ReportRows.Rows[40].Field[4], QStringLiteral("80"));
  EXPECT_EQ(ReportRows.Rows[41].Field[1], QStringLiteral("81"));
  EXPECT_TRUE(ReportRows.Rows[41].Field[4].isEmpty());
  EXPECT_EQ(ReportRows.Rows[60].Field[1], QStringLiteral("100"));
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H4")).Text, QStringLiteral("Order"));
  EXPECT_EQ(ReportStyles[1].Columns[1].Justify, QLatin1Char('R'));
  EXPECT_EQ(ReportStyles[1].Columns[3].Justify, QLatin1Char('L'));
}
}  // namespace

namespace {
// ------------------------------------------------------------ team header

class TeamHeader : public ReportsFixture {
 public:
  // The page header of a team report for the team being printed.
  static QStringList Header(int32_t method) {
    // The method is set before the header is built, as it decides the title and the team lines.
    // Callers put TeamTotal, TeamRank and similar values on PrintReport beforehand, and these must
    // outlast StartReport.
    RaceOptions.TeamScoringMethodCombo = method;
    PrintReport.StartReport(kReportTeamResults);
    PrintReport.CurrentTeam = QStringLiteral("Ridge");
    PrintReport.BuildReportHeader(1);
    return PrintReport.Lines;
  }
  // Finds the team line in either of its forms, since method 4 prints the rank on a line that does
  // not begin with the team's name. The result is empty if there is no such line.
  static QString TeamLine(const QStringList& lines) {
    for (const QString& l : lines)
      if (l.contains(QStringLiteral("Rank : ")) || l.startsWith(QStringLiteral("Team : "))) return l;
    return QString();
  }
};

TEST_F(TeamHeader, TitlesAndRuleSentences) {
  struct Case {
    int32_t method;
    const char* title;
    const char* sentence;
  };
  const Case cases[] = {
      {1, "MI Team Scoring", "Current Class : Girls"},
      {3, "Oregon Team Scoring", "The team's Total Time is the sum of best three times from each course."},
      {7, "CO Team Scoring", "The team's score is the total of the best 3 scores."},
      {9, "MN Team Scoring", nullptr},
      {0, "SINGLE COURSE - TEAM RACE", "Each team must have 2 members and is scored by Total Time"},
  };
  for (const Case& c : cases) {
    PrintReport = TPrintReport{};
    PrintReport.CurrentSex = QStringLiteral("Girls");
    // The total must not be 0 here, because a zero total prints the sentence about unmet
    // requirements in place of the score.
    PrintReport.TeamTotal = 61'000;
    const QStringList lines = Header(c.method);
    // The title and date are centred over the full 80 columns and then cut at 70, as the last ten
    // columns belong to the page number.
    EXPECT_TRUE(lines[0].startsWith(PadCentre(QString::fromLatin1(c.title) + QStringLiteral("  ") +
                                                  QLocale().toString(RaceOptions.RaceDatePicker, QLocale::ShortFormat),
                                              80)
                                        .left(70)))
        << c.method;
    if (c.sentence) {
      EXPECT_TRUE(lines.contains(PadCentre(QString::fromLatin1(c.sentence), 80))) << c.method;
    }
    // Method 9 prints headings of its own.
    EXPECT_EQ(TeamLine(lines).isEmpty(), c.method == 9) << c.method;
  }
}

TEST_F(TeamHeader, TeamBlock) {
  struct Case {
    int32_t method, total, used;
    const char* line;
  };
  // Points are kept in thousandths and cut, not rounded: 123,456 prints as 123.4. In method 4 the
  // ghost times are what is missing from three used: 2 used gives one ghost, 1 used gives two, and
  // 3 used leaves the note out.
  const Case cases[] = {
      {1, 0, 0, "Team : Ridge    Team requirements were not met - no team score"},
      {1, 123'456, 0, "Team : Ridge   Total Points : 123.4   Rank : 2nd"},
      {4, 61'000, 2, "Total Time : 1:01.00   Rank : 2nd  1 Ghost Time Used   7 Place Points"},
      {4, 61'000, 1, "Total Time : 1:01.00   Rank : 2nd   2 Ghost Times Used   7 Place Points"},
      {4, 61'000, 3, "Total Time : 1:01.00   Rank : 2nd   7 Place Points"},
      {3, 61'000, 0, "Team : Ridge   Total Time : 1:01.00   Rank : 2nd   * = Run Used"},
  };
  for (const Case& c : cases) {
    PrintReport = TPrintReport{};
    PrintReport.TeamTotal = c.total;
    PrintReport.TeamRank = 2;
    PrintReport.USCSANumUsed = c.used;
    PrintReport.USCSAPlacePoints = 7;
    const QStringList lines = Header(c.method);
    EXPECT_TRUE(lines.contains(QString::fromLatin1(c.line))) << c.method << " " << c.used << "\n"
                                                             << lines.join(QLatin1Char('\n')).toStdString();
    // Method 4 puts the team's name on a line of its own, apart from the time and rank.
    if (c.method == 4) {
      EXPECT_TRUE(lines.contains(QStringLiteral("Team : Ridge")));
    }
  }
}
}  // namespace

namespace {
TEST_F(Report, DualCourseColumnsShowEachCourse) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  const int32_t a = Racer(1);
  // The second argument of T is the course, counted from 0. This racer runs the first course
  // twice, in 31.00 and 30.50 s, and the column shows the better time.
  SetRuns(a, {T(31'000, 0), T(32'000, 1), T(30'500, 0)});
  const int32_t b = Racer(2);
  SetRuns(b, {T(33'000, 1), T(34'000, 0)});
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResults(1, 2, false);
  const QStringList lines = PrintedLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].mid(39, 14), PadRight(FormatCourseResultWithBestRank(Race.Comps[a], a, 1, 2), 14));
  EXPECT_TRUE(lines[0].mid(39, 14).contains(QStringLiteral("30.50")));
  EXPECT_TRUE(lines[0].mid(53, 14).contains(QStringLiteral("32.00")));
  // This racer began on the second course, so 34.00 is the later run. It still stands in the first
  // column, because the columns follow the course and not the order of the runs.
  EXPECT_TRUE(lines[1].mid(39, 14).contains(QStringLiteral("34.00")));

  PrintReport = TPrintReport{};
  PrintReport.PrintIncludeRadio = kIncludeAll;
  PrintReport.RaceResultsUnlimited(1, 1, false);
  const int at = int(PrintReport.Lines.indexOf(PrintedLines().value(0)));
  ASSERT_GE(at, 0);
  // The all-runs report keeps the order of the runs and names the course on each line: Red, Blue,
  // Red. Place, bib and name appear on the first line, and the later ones have 47 blanks there.
  EXPECT_EQ(PrintReport.Lines[at].mid(47, 6), QStringLiteral("Red   "));
  EXPECT_EQ(PrintReport.Lines[at + 1].left(47), Spaces(47));
  EXPECT_EQ(PrintReport.Lines[at + 1].mid(47, 6), QStringLiteral("Blue  "));
  EXPECT_EQ(PrintReport.Lines[at + 2].mid(47, 6), QStringLiteral("Red   "));
  EXPECT_TRUE(PrintReport.Lines[at + 3].isEmpty());
}
}  // namespace
