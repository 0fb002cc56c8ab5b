// The intermediate reports and the rolling drag report: graphics rows only.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ReportsFixture.h"
#include "support/DialogScript.h"

namespace {
class IntermediateReports : public ReportsFixture {
 public:
  // The base SetUp runs first, so the graphics switch set here holds whatever the shared fixture
  // does to that global.
  void SetUp() override {
    ReportsFixture::SetUp();
    GraphicsReportMode = true;
  }
  // A run from 10:00:00 with intermediates at 10 s and 20 s, finish at 30.123 s,
  // and trap n timed over n x 100 ms.
  static TimeType Run3(int32_t extra = 0) {
    // Extra moves the finish but not the intermediates: Run3(500) ends at 30.623 s and still
    // passes Int1 at 10 s, so two runs of one racer differ in their last section and total.
    TimeType r = T(30'123 + extra);
    r.Int1 = r.Start + 10'000;
    r.Int2 = r.Start + 20'000;
    // With the lengths from Traps each trap gives the same speed: trap 1 is 10 ft in 100 ms and
    // trap 3 is 30 ft in 300 ms, both 100 ft/s.
    for (int n = 1; n <= 3; ++n) {
      r.StartOfSpeed(n) = r.Start + 1000 * n;
      r.EndOfSpeed(n) = r.Start + 1000 * n + 100 * n;
    }
    return r;
  }
  // The lengths and descriptions of three traps are filled whatever the count, so NumST alone
  // tells the report how many of them to use.
  static void Traps(int count) {
    Race.Intermediates.NumST = count;
    for (int n = 1; n <= 3; ++n) {
      Race.Intermediates.STLength(n) = 1000 * n;  // 10.00, 20.00, 30.00 ft
      Race.Intermediates.STDescription(n) = QStringLiteral("Trap %1").arg(n);
    }
  }
};

TEST_F(IntermediateReports, SectionTimesFollowTheRaceType) {
  struct Case {
    int32_t raceType;
    QString firstSection;
  };
  // The race type picks the precision of a section time: the same 10,000 ms to Int1 reads 10.000
  // in a single-course race and 10.0 in cross-country.
  for (const Case& c : {Case{kRaceTypeSingle, QStringLiteral("10.000")}, Case{kRaceTypeXC, QStringLiteral("10.0")}}) {
    ClearRace(Race);
    RaceOptions.RaceTypeRadio = c.raceType;
    const int32_t s = Racer(1);
    SetRuns(s, {Run3()});
    PrintReport.GraphicsIntermediateReports(3, 1, 1);
    // The row table is not cleared by hand between the two cases, so a count of 1 in the second
    // also shows that rows of the first report do not pile up.
    ASSERT_EQ(ReportRows.Count, 1);
    const ReportRowType& row = ReportRows.Rows[1];
    EXPECT_EQ(row.Field[4], QStringLiteral("First1 Last1"));
    EXPECT_EQ(row.Field[5], c.firstSection);
    EXPECT_EQ(row.Field[6], QStringLiteral("1"));
    EXPECT_EQ(row.Field[11], FormatResult(Race.Comps[s], 1).trimmed());
    EXPECT_EQ(row.Field[12], QStringLiteral("  1"));
    EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("RunNumEdit")).Text, QStringLiteral("INTERMEDIATES REPORT"));
    EXPECT_EQ(ReportStyles[1].ColumnCount, 12);
  }
}

TEST_F(IntermediateReports, EachRunHasARowAndAnEmptyRowFollows) {
  const int32_t s = Racer(1);
  SetRuns(s, {Run3(), Run3(500)});
  Racer(2);
  Race.Comps[2].Results.clear();  // no runs: no rows
  PrintReport.GraphicsIntermediateReports(1, 1, 2);
  // Two run rows and the empty row make 3. The run number takes the place of the name in the
  // second row, whose place field stays blank.
  ASSERT_EQ(ReportRows.Count, 3);
  EXPECT_EQ(ReportRows.Rows[1].Field[1], QStringLiteral("1"));
  EXPECT_EQ(ReportRows.Rows[2].Field[4], QStringLiteral("Run 2"));
  EXPECT_TRUE(ReportRows.Rows[2].Field[1].isEmpty());
  for (const QString& f : ReportRows.Rows[3].Field) EXPECT_TRUE(f.isEmpty());
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H5")).Text, QStringLiteral("         St to Int"));
}

TEST_F(IntermediateReports, SpeedRowsAndTheTrapLegend) {
  struct Case {
    int traps;
    bool includeSpeeds;
    int rows;  // racer rows + legend
  };
  // For two traps the sum is the run row and its speed row, one row between, the legend heading
  // and two legend rows: 6. Without traps, or with speeds switched off, just the run row is left.
  for (const Case& c : {Case{2, true, 2 + 1 + 1 + 2}, Case{1, true, 2 + 1 + 1 + 1}, Case{0, true, 1},
                        Case{2, false, 1}}) {
    ClearRace(Race);
    ClearReportRows();
    Traps(c.traps);
    PrintReport.IntermediatesGraphicsIncludeSpeeds = c.includeSpeeds;
    const int32_t s = Racer(1);
    SetRuns(s, {Run3()});
    PrintReport.GraphicsIntermediateReports(2, 1, 1);
    ASSERT_EQ(ReportRows.Count, c.rows) << c.traps << c.includeSpeeds;
    // With a single row there is no speed row or legend, so the indexes 2 to 6 used below would
    // point past the report's rows.
    if (c.rows == 1) continue;
    const ReportRowType& speeds = ReportRows.Rows[2];
    const TimeType& run = Race.Comps[s].Results[0];
    EXPECT_EQ(speeds.Field[4], Spaces(5) + FormatSpeed(run, 1) + QLatin1Char(' ') + FormatSpeedUnit(run, 1));
    if (c.traps == 2) {
      EXPECT_EQ(speeds.Field[5], FormatSpeed(run, 2) + QStringLiteral(" mph"));
    }
    // The speed column of the run row: number and unit apart.
    EXPECT_EQ(ReportRows.Rows[1].Field[9], FormatSpeed(run, 1));
    EXPECT_EQ(ReportRows.Rows[1].Field[10], QStringLiteral("mph"));
    EXPECT_EQ(ReportRows.Rows[4].Field[4], QStringLiteral("Speed Description"));
    EXPECT_EQ(ReportRows.Rows[4].Field[5], QStringLiteral("Length"));
    EXPECT_EQ(ReportRows.Rows[5].Field[4], QStringLiteral("Trap 1"));
    EXPECT_EQ(ReportRows.Rows[5].Field[5], QStringLiteral("10.00 ft"));
    // The ordinal in front of a legend line appears when there are several traps to tell apart; a
    // lone trap leaves the field empty.
    EXPECT_EQ(ReportRows.Rows[5].Field[3], c.traps > 1 ? QStringLiteral("1st") : QString());
    if (c.traps == 2) {
      EXPECT_EQ(ReportRows.Rows[6].Field[3], QStringLiteral("2nd"));
    }
  }
}

TEST_F(IntermediateReports, RollingDragRows) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  Traps(2);
  const int32_t s = Racer(7);
  TimeType started = Run3();
  // SystemStart is a time of day in milliseconds since midnight: 13 h and 5 min are 47,100,000 ms,
  // which the report prints as 1:05 pm.
  started.SystemStart = 13 * 3'600'000 + 5 * 60'000;
  // With no time over the first trap there is no speed to work out, so the start speed field reads
  // Started. The field of the second trap must not take over that word.
  started.StartOfSpeed1 = started.EndOfSpeed1 = 0;  // no start speed
  TimeType second = Run3(200);
  second.SystemStart = 9 * 3'600'000;
  SetRuns(s, {started, second});
  const int32_t broken = Racer(8);
  TimeType bad = Run3();
  bad.SystemStart = -5;
  SetRuns(broken, {bad});
  ErrorLogEnabled = false;
  PrintReport.DualRollingDragRaceReport(s, broken);
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("RunNumEdit")).Text, QStringLiteral("DUAL ROLLING DRAG RACING RESULTS"));
  EXPECT_EQ(ReportHeaderFields.value(QStringLiteral("H5")).Text, QStringLiteral("    Start Speed"));
  const ReportRowType& r1 = ReportRows.Rows[1];
  EXPECT_EQ(r1.Field[1], QStringLiteral("7"));
  EXPECT_EQ(r1.Field[3], QString());
  EXPECT_EQ(r1.Field[4], QStringLiteral("1:05 pm"));
  EXPECT_EQ(r1.Field[5], QStringLiteral("Started"));
  EXPECT_NE(r1.Field[7], QStringLiteral("Started"));
  const ReportRowType& r2 = ReportRows.Rows[2];
  EXPECT_EQ(r2.Field[4], QStringLiteral("9:00 am"));
  EXPECT_EQ(r2.Field[5], FormatSpeedWithUnit(second, 1));
  EXPECT_TRUE(ReportRows.Rows[3].Field[4].isEmpty());  // the empty row the next run would fill
  // A start that is no time of day: the competitor's row stays as far as it
  // got and the report goes on.
  EXPECT_EQ(ReportRows.Rows[4].Field[1], QStringLiteral("8"));
  EXPECT_TRUE(ReportRows.Rows[4].Field[4].isEmpty());
  // Two run rows of bib 7, the empty row after them and the unfinished row of bib 8 make 4.
  EXPECT_EQ(ReportRows.Count, 4);
}

TEST_F(IntermediateReports, RowTableAndFieldLimit) {
  int32_t item = 0, left = 40;
  for (int k = 0; k < 16; ++k) SetField(item, left, 20, 5, false, QLatin1Char('L'), QStringLiteral("c%1").arg(k));
  // SetField moves left on by width plus gap, 25 a call, so sixteen calls take it from 40 to 440.
  // The sixteenth field still fits; the limit is passed by the seventeenth.
  EXPECT_EQ(left, 40 + 16 * 25);
  EXPECT_FALSE(ReportRows.TooManyFields);
  // The expected message has to be announced before the call that shows it. It is announced once,
  // because the flag set by the seventeenth field keeps the eighteenth from warning again.
  DialogScript::ExpectMessage(QStringLiteral(
      "This report supports up to 16 fields across the page. Select fewer start-list fields or fewer columns."));
  SetField(item, left, 20, 5, false, QLatin1Char('L'), QStringLiteral("c17"));
  EXPECT_TRUE(ReportRows.TooManyFields);
  SetField(item, left, 20, 5, false, QLatin1Char('L'), QStringLiteral("c18"));  // no second warning
  // The next report works again.
  item = 0;
  // The field counter belongs to the caller and is reset by hand above, while ClearReportRows has
  // to lift the block left by TooManyFields; otherwise the next SetField would not bring item to
  // 1.
  ClearReportRows();
  SetField(item, left, 20, 5, true, QLatin1Char('R'), QStringLiteral("x"));
  EXPECT_EQ(item, 1);
  EXPECT_FALSE(ReportHeaderFields.value(QStringLiteral("H2")).Visible);
  for (int i = 0; i < 7000; ++i) AppendReportRow();
  EXPECT_EQ(ReportRows.Count, 7000);
  // Rows are counted from 1, so 7000 rows need at least 7001 entries in a table that grows as rows
  // are appended.
  EXPECT_GE(ReportRows.Rows.size(), size_t(7001));
}

TEST(ConvertToHexTest, ThreeCharactersPerByte) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("logo.bin"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromHex("00FF10A0B1C2D3E4F507"));
  // Closing flushes the buffered bytes to disk before ConvertToHex opens the same file by its
  // name.
  f.close();
  const QString hex = ConvertToHex(file);
  // Each byte becomes two upper-case digits and a dot, the last byte included, so 10 bytes give 30
  // characters. A file that cannot be found raises an exception instead of giving an empty text.
  EXPECT_EQ(hex.size(), 30);
  EXPECT_EQ(hex, QStringLiteral("00.FF.10.A0.B1.C2.D3.E4.F5.07."));
  EXPECT_THROW(ConvertToHex(dir.filePath(QStringLiteral("missing"))), std::runtime_error);
}
}  // namespace
