// Delimited export and import of competitors and their settings files, on
// real files in a temporary folder.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "mainwindow/ImportExport.h"
#include "platform/CodePage.h"
#include "reports/USCSALib.h"
#include "support/DialogScript.h"

namespace {
// Each test starts with an empty race, default options and its own temporary folder, which is
// removed with the fixture. Race and RaceOptions are global, so tests that loop over cases must
// clear the race again themselves.
class ImportExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    // Set after the options are reset, because the default race type is not the single course that
    // most expected captions and results here assume.
    RaceOptions.RaceTypeRadio = 0;
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override { ClearRace(Race); }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Returns the slot that AddCompetitor reports. Slots count from 1, so the first competitor of an
  // empty race is Race.Comps[1].
  static int32_t Add(const QString& bib, const QString& first, const QString& last) {
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    Race.Comps[slot].FirstName = first;
    Race.Comps[slot].LastName = last;
    return slot;
  }
  // Times are milliseconds: a start of 36000000 is 10:00:00, and a finish of 36083450 gives a run
  // of 1:23.45. Each call appends, so the order of calls is the order of runs.
  static void AddTime(int32_t slot, int32_t start, int32_t finish) {
    TimeType run;
    run.Status = StatusTime;
    run.Start = start;
    run.Finish = finish;
    Race.Comps[slot].Results.push_back(run);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    // EXPECT rather than ASSERT, since a fatal assertion may be used just in functions that return
    // void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The position in the list is the column in the file: the first use applies to the first field
  // of each line. Overwrite 0 leaves existing competitors alone.
  static ImportType Uses(QStringList uses, int32_t overwrite = 0) {
    ImportType s;
    s.ColumnUse = std::move(uses);
    s.Overwrite = overwrite;
    return s;
  }
  QTemporaryDir dir;
};

TEST_F(ImportExportTest, SplitReadsQuotedFieldsAsSpreadsheetsWriteThem) {
  // Delimiter 0 is a comma and 1 a tab. Several cases fix less obvious rules: text after a closing
  // quote is joined on, a blank before the opening quote makes it an ordinary quote, and one
  // trailing delimiter adds no field, so "a,,b,," gives four fields and ",,," gives three.
  struct Case {
    const char* line;
    int32_t delimiter;
    QStringList fields;
  } cases[] = {
      // A field that begins with a quote keeps its delimiters and reads "" as ".
      {"2,\"Smith, Jr\",Jose,\"Club, B\"", 0, {"2", "Smith, Jr", "Jose", "Club, B"}},
      {"\"O\"\"Neil\",x", 0, {"O\"Neil", "x"}},
      {"\"\"\"\",\"a\"\"\"", 0, {"\"", "a\""}},
      {"\",\",\",\"", 0, {",", ","}},
      {"a,\"\"", 0, {"a", ""}},
      {"\"\",\"\",b", 0, {"", "", "b"}},
      {"\"Smith\" Jr,x", 0, {"Smith Jr", "x"}},
      {"\"a\tb\"\tc", 1, {"a\tb", "c"}},
      {"\"a,b\"\tc", 1, {"a,b", "c"}},
      // Elsewhere a quote is dropped, as always.
      {"O\"\"Neil,x", 0, {"ONeil", "x"}},
      {"a\"b,c", 0, {"ab", "c"}},
      {" \"a,b\"", 0, {" a", "b"}},
      // A quote that never closes: the whole line is read the old way.
      {"1,\"Smith, Jr,Al", 0, {"1", "Smith", " Jr", "Al"}},
      {"\"a,b\",\"c,d", 0, {"a", "b", "c", "d"}},
      // Plain lines as they always were.
      {"12,Smith,Al", 0, {"12", "Smith", "Al"}},
      {"a,,b,,", 0, {"a", "", "b", ""}},
      {"  x ,y", 0, {"  x ", "y"}},
      {"a\tb,c", 1, {"a", "b,c"}},
      {",,,", 0, {"", "", ""}},
      {"   ", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fields, SplitImportLine(QString::fromLatin1(c.line), c.delimiter)) << c.line;
  QString wide;
  // Each of the 600 repeats is one quoted field holding a comma, so the result must stop at
  // kMaxImportFields. The last field kept must still be whole, not cut at its inner comma.
  for (int k = 0; k < 600; ++k) wide += QStringLiteral("\"f,\",");
  EXPECT_EQ(kMaxImportFields, SplitImportLine(wide, 0).size());
  EXPECT_EQ(QStringLiteral("f,"), SplitImportLine(wide, 0).last());
}

TEST_F(ImportExportTest, ExportQuotingAndTimeFormats) {
  const int32_t s = Add(QStringLiteral("7"), QStringLiteral("Al"), QStringLiteral("Smith, Jr"));
  // A team of one blank is exported as empty text, which shows as nothing without quoting and as
  // "" with it.
  Race.Comps[s].Team = QStringLiteral(" ");
  AddTime(s, 36000000, 36083450);
  ExportType e;
  e.ExportColumn = QStringList{QStringLiteral("Bib"), QStringLiteral("Last"), QStringLiteral("Team"),
                               QStringLiteral("Crs 1"), QStringLiteral("Age"), QStringLiteral("No Such Column")};
  // Without quoting, the comma in the name goes out bare, so this line would not split back into
  // the same fields. The unknown column adds neither a value nor a delimiter.
  EXPECT_EQ(QStringLiteral("7,Smith, Jr,,1:23.45,0"), BuildExportLine(e, s));
  e.QuotedTextFields = true;
  e.TimesFormat = 1;
  // Quoting applies to the text columns; bib, time and age stay bare. Times format 1 writes the
  // run as seconds, 83.45 in place of 1:23.45.
  EXPECT_EQ(QStringLiteral("7,\"Smith, Jr\",\"\",83.45,0"), BuildExportLine(e, s));
  e.IncludeHeaderLine = true;
  e.Delimiter = 1;
  // The header quotes every heading, Bib and Age too, and keeps the unknown column that the data
  // lines leave out. "Crs 1" is a key and appears here as its caption.
  EXPECT_EQ(QStringLiteral("\"Bib\"\t\"Last\"\t\"Team\"\t\"Run 1 Result\"\t\"Age\"\t\"No Such Column\""),
            BuildHeaderLine(e));

  // The two numbers are the first and last competitor to write. Each line ends in CR LF, the last
  // one included, and the text is stored in code page 1252.
  WriteExportFile(e, 1, 1, Path("out.txt"));
  EXPECT_EQ(ToCp1252(BuildHeaderLine(e) + QStringLiteral("\r\n") + BuildExportLine(e, s) + QStringLiteral("\r\n")),
            Read(Path("out.txt")));
  // There is one competitor, so a range up to 2 must throw, and must do so without leaving a
  // partial file behind.
  EXPECT_THROW(WriteExportFile(e, 1, 2, Path("bad.txt")), std::runtime_error);
  EXPECT_FALSE(QFile::exists(Path("bad.txt")));
}

// Doubling happens in quoted mode alone. A single quote as the whole text becomes four: two that
// enclose it and two for the character itself. This is the counterpart of what SplitImportLine
// undoes.
TEST_F(ImportExportTest, QuotedExportWritesInnerQuotesTwice) {
  struct Case {
    const char* text;
    bool quoted;
    const char* written;
  } cases[] = {
      {"O\"Neil", true, "\"O\"\"Neil\""}, {"O\"Neil", false, "O\"Neil"}, {"\"", true, "\"\"\"\""},
      {"Smith, Jr", true, "\"Smith, Jr\""}, {"Smith, Jr", false, "Smith, Jr"}, {" ", true, "\"\""},
      {" ", false, ""},
  };
  for (const Case& c : cases) {
    ExportType e;
    e.QuotedTextFields = c.quoted;
    EXPECT_EQ(QString::fromLatin1(c.written), QuoteExportText(e, QString::fromLatin1(c.text))) << c.text;
  }
}

// Names, teams and custom texts of the kind real entry lists carry come back
// whole from a quoted export, with either delimiter.
TEST_F(ImportExportTest, QuotedExportImportedIntoAnEmptyRaceGivesEveryFieldBack) {
  // The values combine commas, a tab, lone and doubled quotes, and text that looks like a field
  // boundary, such as x","y. Each one would break the split if the writer and the reader disagreed
  // on a rule.
  struct Entry {
    const char *first, *last, *team, *klass, *city, *custom;
  } entries[] = {
      {"Jose", "Smith, Jr", "Club, B", "U16 \"A\"", "\"Quoted\"", "a\"\"b"},
      {"O\"Neil", ",", "\"", "M,\tF", "St. Paul", "x\",\"y"},
      {"Ann Lee", "Ek", "Pine", "", "", "\"\""},
  };
  // Both delimiters run on the same entries, so text harmless under one, such as the tab in a
  // class, is a real test under the other.
  for (int32_t delimiter : {0, 1}) {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = 0;
    RaceOptions.TeamUsed = RaceOptions.ClassUsed = RaceOptions.CityUsed = RaceOptions.Custom1Used = true;
    RaceOptions.Custom1Edit = QStringLiteral("Club \"Nr\"");
    int32_t bib = 0;
    for (const Entry& en : entries) {
      const int32_t s = Add(QString::number(++bib), QString::fromLatin1(en.first), QString::fromLatin1(en.last));
      CompType& c = Race.Comps[s];
      c.Team = QString::fromLatin1(en.team);
      c.Class = QString::fromLatin1(en.klass);
      c.Address.City = QString::fromLatin1(en.city);
      c.Custom1 = QString::fromLatin1(en.custom);
      // Every time is a multiple of 10 ms, so export in hundredths loses nothing: bib 1 runs 61240
      // ms, written as 1:01.24.
      AddTime(s, 36000000, 36061230 + bib * 10);
    }
    ExportType e;
    e.Delimiter = delimiter;
    e.QuotedTextFields = true;
    e.IncludeHeaderLine = true;
    e.ExportColumn = QStringList{"Bib", "First", "Last", "Team", "Class", "City", "Custom 1", "Crs 1"};
    WriteExportFile(e, 1, Race.NumComps, Path("quoted.csv"));
    // Copied from slot 1, because slot 0 is not a competitor, and before the race is cleared for
    // the import.
    const std::vector<CompType> before(Race.Comps + 1, Race.Comps + 1 + Race.NumComps);

    ClearRace(Race);
    QStringList lines;
    ASSERT_TRUE(LoadImportFileLines(Path("quoted.csv"), lines));
    // The heading's own quotes read back too.
    EXPECT_EQ(QStringLiteral("Custom 1 (Club \"Nr\")"), SplitImportLine(lines[0], delimiter).value(6));
    ImportType s = Uses({"Bib", "First", "Last", "Team", "Class", "City", "Custom 1", "Result"});
    s.Delimiter = delimiter;
    // The heading line must be skipped, or it would be imported as a competitor with the bib
    // "Bib".
    s.LinesToIgnore = 1;
    EXPECT_EQ(8, ScanImportColumns(lines, 1, delimiter));
    const ImportOutcome out = RunCompetitorImport(lines, s);
    ASSERT_TRUE(out.Completed);
    EXPECT_EQ(QStringLiteral("3 competitors imported\r0 duplicates not imported"), out.Summary);
    ASSERT_EQ(3, Race.NumComps) << delimiter;
    for (int i = 1; i <= 3; ++i) {
      const CompType &was = before[size_t(i - 1)], &c = Race.Comps[i];
      EXPECT_EQ(was.Bib, c.Bib) << delimiter;
      EXPECT_EQ(was.FirstName, c.FirstName) << delimiter;
      EXPECT_EQ(was.LastName, c.LastName) << delimiter;
      EXPECT_EQ(was.Team, c.Team) << delimiter;
      EXPECT_EQ(was.Class, c.Class) << delimiter;
      EXPECT_EQ(was.Address.City, c.Address.City) << delimiter;
      EXPECT_EQ(was.Custom1, c.Custom1) << delimiter;
      // The file holds the result and not the clock times, so start and finish need not match the
      // originals; the calculated run time must.
      EXPECT_EQ(CalcResultTime(was, 1), CalcResultTime(c, 1)) << delimiter;
    }
  }
}

TEST_F(ImportExportTest, RowsOfEmptyFieldsAddNobodyAndWidenNoScan) {
  // Three lines carry data; the rest are empty, or hold just delimiters, blanks, a tab or empty
  // quoted fields. The last line has far more delimiters than the real rows have columns, to tempt
  // the column scan.
  Write(Path("tail.csv"), QByteArray("1,Ann\r\n,,,\r\n2,Bo\r\n , ,\t\r\n\"\",\"\"\r\n,Cy\r\n\r\n,,,,,,,,\r\n"));
  QStringList lines;
  ASSERT_TRUE(LoadImportFileLines(Path("tail.csv"), lines));
  // Lines without content do not count towards the width, so the answer is 2 from "1,Ann" despite
  // the long row of commas. A list made of nothing but such rows gives 0.
  EXPECT_EQ(2, ScanImportColumns(lines, 0, 0));
  EXPECT_EQ(0, ScanImportColumns(QStringList{",,,", "\t,\t"}, 0, 0));
  const ImportOutcome out = RunCompetitorImport(lines, Uses({"Bib", "First"}));
  ASSERT_TRUE(out.Completed);
  EXPECT_EQ(QStringLiteral("3 competitors imported\r0 duplicates not imported"), out.Summary);
  ASSERT_EQ(3, Race.NumComps);
  EXPECT_EQ(QStringLiteral("2"), Race.Comps[2].Bib);
  // A line with a name but no bib is still an entry of its own.
  EXPECT_EQ(QString(), Race.Comps[3].Bib);
  EXPECT_EQ(QStringLiteral("Cy"), Race.Comps[3].FirstName);
}

// Keys are the names stored for columns and captions are what the user sees. The two functions
// must undo each other for each pair, including names that come from an option, such as "Custom 3
// (Club)".
TEST_F(ImportExportTest, KeysAndCaptionsConvertBothWays) {
  RaceOptions.Custom3Edit = QStringLiteral("Club");
  struct Case {
    const char* caption;
    const char* key;
  } cases[] = {{"Custom 3 (Club)", "Custom 3"}, {"Run 1 Result", "Crs 1"},           {"Run 2 Result", "Crs 2"},
               {"Final Result", "Total"},      {"Overall Rank Final Result", "Overall Total Rank"},
               {"Bib", "Bib"}};
  for (const Case& c : cases) {
    EXPECT_EQ(QString::fromLatin1(c.key), ExportColumnKey(QString::fromLatin1(c.caption)));
    EXPECT_EQ(QString::fromLatin1(c.caption), ExportColumnCaption(QString::fromLatin1(c.key)));
  }
  // The same key gets another caption once the race is dual course: "Crs 1" now reads "Crs 1
  // (Red)" rather than "Run 1 Result".
  RaceOptions.RaceTypeRadio = 1;
  EXPECT_EQ(QStringLiteral("Crs 1 (Red)"), ExportColumnCaption(QStringLiteral("Crs 1")));
}

TEST_F(ImportExportTest, ExportAndReimportGiveTheSameCompetitors) {
  RaceOptions.TeamUsed = true;
  for (int i = 1; i <= 3; ++i) {
    // The last name has a comma and a letter outside ASCII. With the tab as delimiter and no
    // quoting the comma is plain text, and the letter must survive the code page both ways.
    const int32_t s = Add(QString::number(i), QStringLiteral("Ann%1").arg(i), QStringLiteral("Öberg, %1").arg(i));
    Race.Comps[s].Team = QStringLiteral("T%1").arg(i);
    AddTime(s, 36000000, 36000000 + 60000 + i * 10);
  }
  ExportType e;
  e.QuotedTextFields = false;
  e.Delimiter = 1;
  e.ExportColumn = QStringList{QStringLiteral("Bib"), QStringLiteral("First"), QStringLiteral("Last"),
                               QStringLiteral("Team"), QStringLiteral("Crs 1")};
  WriteExportFile(e, 1, 3, Path("race.txt"));
  std::vector<CompType> before(Race.Comps + 1, Race.Comps + 4);

  ClearRace(Race);
  RaceOptions.RaceTypeRadio = 0;  // a new race starts as dual course
  QStringList lines;
  ASSERT_TRUE(LoadImportFileLines(Path("race.txt"), lines));
  ImportType s = Uses({"Bib", "First", "Last", "Team", "Result"});
  s.Delimiter = 1;
  const ImportOutcome out = RunCompetitorImport(lines, s);
  ASSERT_TRUE(out.Completed);
  EXPECT_EQ(QStringLiteral("3 competitors imported\r0 duplicates not imported"), out.Summary);
  ASSERT_EQ(3, Race.NumComps);
  for (int i = 1; i <= 3; ++i) {
    const CompType& c = Race.Comps[i];
    EXPECT_EQ(before[i - 1].Bib, c.Bib);
    EXPECT_EQ(before[i - 1].FirstName, c.FirstName);
    EXPECT_EQ(before[i - 1].LastName, c.LastName);
    EXPECT_EQ(before[i - 1].Team, c.Team);
    ASSERT_EQ(1u, c.Results.size());
    // Exporting the imported competitor again must give the very line it was read from, which also
    // covers the run time without comparing clock times.
    EXPECT_EQ(QString(BuildExportLine(e, i)), QString(lines[i - 1]));
  }
}

TEST_F(ImportExportTest, ImportReadsEachFileInTheCodeItsBytesShow) {
  // The bytes are split into adjacent literals because a hex escape takes all hex digits that
  // follow: "\xD6berg" would swallow the b and the e. The expected lines show that a byte order
  // mark is removed and that both CR LF and LF end a line.
  const struct {
    const char* name;
    QByteArray bytes;
    const char16_t* line;
  } cases[] = {
      {"cp1252.csv", "1,\xD6" "berg\r\n", u"1,\u00D6berg"},
      {"bom.csv", "\xEF\xBB\xBF" "1,\xC3\x96" "berg\n", u"1,\u00D6berg"},
      {"utf8.csv", "1,\xC3\x96" "berg\r\n", u"1,\u00D6berg"},
      // Letters the race file cannot keep still arrive whole, to be named.
      {"utf8-pl.csv", "1,\xC5\x81ukasz\n", u"1,\u0141ukasz"},
      // One byte that UTF-8 cannot hold: the whole file is code page 1252.
      {"mixed.csv", "1,\xC3\x96" "berg \xE9\r\n", u"1,\u00C3\u2013berg \u00E9"},
      {"ascii.csv", "1,Berg\r\n", u"1,Berg"},
  };
  for (const auto& c : cases) {
    Write(Path(c.name), c.bytes);
    QStringList lines;
    ASSERT_TRUE(LoadImportFileLines(Path(c.name), lines));
    // Comparing the whole list also proves that the final line end adds no empty line.
    EXPECT_EQ(QStringList{QString::fromUtf16(c.line)}, lines) << c.name;
  }
}

// Same text, two encodings: the import must not depend on which one the list came in. The letters
// used exist in both, so neither file loses anything when written.
TEST_F(ImportExportTest, AUtf8ListAndACp1252ListGiveTheSameCompetitors) {
  const QString names = QStringLiteral("1,Fr\u00e4nzi,SSV-S\u00fcd\r\n2,\u00c5sa,\u00d6rebro SK\r\n");
  Write(Path("utf8.csv"), names.toUtf8());
  Write(Path("cp1252.csv"), ToCp1252(names));
  RaceOptions.TeamUsed = true;
  for (const char* name : {"utf8.csv", "cp1252.csv"}) {
    ClearRace(Race);
    QStringList lines;
    ASSERT_TRUE(LoadImportFileLines(Path(name), lines));
    ASSERT_TRUE(RunCompetitorImport(lines, Uses({"Bib", "First", "Team"})).Completed) << name;
    ASSERT_EQ(2, Race.NumComps) << name;
    EXPECT_EQ(QStringLiteral("Fr\u00e4nzi"), Race.Comps[1].FirstName) << name;
    EXPECT_EQ(QStringLiteral("SSV-S\u00fcd"), Race.Comps[1].Team) << name;
    EXPECT_EQ(QStringLiteral("\u00c5sa"), Race.Comps[2].FirstName) << name;
    EXPECT_EQ(QStringLiteral("\u00d6rebro SK"), Race.Comps[2].Team) << name;
  }
}

TEST_F(ImportExportTest, TheSummaryCountsAndNamesTheCompetitorsWithLettersTheRaceFileCannotKeep) {
  RaceOptions.TeamUsed = true;
  // The first case has letters outside ASCII, the euro sign among them, that code page 1252 can
  // hold, so no line is added. In the third case bib 1 comes twice and is updated, yet counts
  // once: four competitors are affected, three are named and "..." stands for the fourth.
  const struct {
    QStringList lines;
    const char16_t* line;  // the summary's added line; empty: none
  } cases[] = {
      {{QStringLiteral("1,J\u00f6rg,SSV-S\u00fcd"), QStringLiteral("2,Anna,\u20ac Team")}, u""},
      {{QStringLiteral("1,\u0141ukasz,Ko\u0142o"), QStringLiteral("2,Anna,Valley")},
       u"1 competitor has characters the race file cannot keep (saved as \"?\"): \u0141ukasz"},
      // Counted once per competitor, named in file order, the first three.
      {{QStringLiteral("1,\u0141ukasz,"), QStringLiteral("2,Ji\u0159\u00ed,"), QStringLiteral("1,\u0141ukasz,\u0141\u00f3d\u017a"),
        QStringLiteral("3,Anna,\U0001F3BF"), QStringLiteral("4,\u0150d\u00f6n,")},
       u"4 competitors have characters the race file cannot keep (saved as \"?\"): \u0141ukasz, Ji\u0159\u00ed, Anna, ..."},
      // A column the import leaves alone takes nothing.
      {{QStringLiteral("1,Anna,Valley,\u0141")}, u""},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    // Overwrite 1 makes the repeated bib an update of the same competitor. The use "--" skips its
    // column, which is why an unsupported letter there must not be reported.
    const ImportOutcome out = RunCompetitorImport(c.lines, Uses({"Bib", "First", "Team", "--"}, 1));
    ASSERT_TRUE(out.Completed);
    // The counts come from the outcome itself, so this check is about the added line and not about
    // how many were imported.
    const QString first = ImportSummaryText(1, out.New, out.Duplicates);
    const QString want = QString::fromUtf16(c.line);
    EXPECT_EQ(want.isEmpty() ? first : first + QStringLiteral("\r\r") + want, out.Summary) << c.lines.join(' ').toStdString();
  }
  // The letters stay whole in the race until it is saved.
  EXPECT_EQ(QStringLiteral("Anna"), Race.Comps[1].FirstName);
}

// Bib 5 exists with two runs and comes twice in the file, so each mode meets two duplicates.
// Ignoring leaves 2 runs; updating appends one per line, giving 4, and keeps the last name, which
// has no column; replacing starts afresh each time, leaving 1 run and no last name.
TEST_F(ImportExportTest, DuplicateModesAndTheirSummaries) {
  struct Case {
    int32_t overwrite;
    const char* summary;
    const char* first;
    const char* last;
    size_t runs;
    // The live-results service is told of a competitor that is replaced, as
    // of a deleted one; updating keeps it the same competitor there.
    const char* deletions;
    const char* id;
  } cases[] = {
      {0, "1 competitor imported\r2 duplicates not imported", "Old", "Keep", 2, "", "ABCDE"},
      {1, "1 new competitor imported\r2 duplicates updated", "New2", "Keep", 4, "", "ABCDE"},
      {2, "1 new competitor imported\r2 duplicates replaced", "New2", "", 1, "|ABCDE", ""},
  };
  for (const Case& c : cases) {
    ClearRace(Race);
    const int32_t s = Add(QStringLiteral("5"), QStringLiteral("Old"), QStringLiteral("Keep"));
    AddTime(s, 1000, 2000);
    AddTime(s, 1000, 3000);
    // The first replacement records this id as deleted and leaves the new competitor without one,
    // so the second replacement has nothing to add: "|ABCDE" appears once.
    Race.Comps[s].SKID = QStringLiteral("ABCDE");
    const QStringList lines{QStringLiteral("5,New,1:02.50"), QStringLiteral(""), QStringLiteral("6,Six,"),
                            QStringLiteral("5,New2,59.10")};
    const ImportOutcome out = RunCompetitorImport(lines, Uses({"Bib", "First", "Result"}, c.overwrite));
    ASSERT_TRUE(out.Completed);
    EXPECT_EQ(QString::fromLatin1(c.summary), out.Summary) << c.overwrite;
    // Bib 5 and the new bib 6. The empty line between them adds nobody, and the empty result of
    // bib 6 adds no run.
    EXPECT_EQ(2, Race.NumComps);
    EXPECT_EQ(QString::fromLatin1(c.first), Race.Comps[s].FirstName) << c.overwrite;
    EXPECT_EQ(QString::fromLatin1(c.last), Race.Comps[s].LastName) << c.overwrite;
    EXPECT_EQ(c.runs, Race.Comps[s].Results.size()) << c.overwrite;
    EXPECT_TRUE(Race.Comps[2].Results.empty());
    EXPECT_EQ(QString::fromLatin1(c.deletions), Race.SKDeletions) << c.overwrite;
    EXPECT_EQ(QString::fromLatin1(c.id), Race.Comps[s].SKID) << c.overwrite;
  }
}

TEST_F(ImportExportTest, ColumnUsesChangeTheCompetitor) {
  RaceOptions.GenderUsed = true;
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Club");
  // The lines vary the gender codes: m gives M, while W and l both give F. The fourth has a blank
  // before "male" and is not recognised, so the gender stays empty.
  const QStringList lines{QStringLiteral("1,m,Mary Ann Lee,Z1,10:00:00.0,10:01:23.45,12.5"),
                          QStringLiteral("2,W,Bo,,10:00:00,9:00:00,"), QStringLiteral("3,l,,,,,"),
                          QStringLiteral("4, male,,,,,")};
  const ImportOutcome out = RunCompetitorImport(
      lines, Uses({"Bib", "Gender", "First Last", "Custom 2 (Club)", "Start TOD", "Finish TOD", "Result Run 3"}));
  ASSERT_TRUE(out.Completed);
  const CompType& a = Race.Comps[1];
  EXPECT_EQ(QStringLiteral("M"), a.Gender);
  EXPECT_EQ(QStringLiteral("Mary"), a.FirstName);
  // The combined name is split at its first blank; everything after it becomes the last name.
  EXPECT_EQ(QStringLiteral("Ann Lee"), a.LastName);
  EXPECT_EQ(QStringLiteral("Z1"), a.Custom2);
  // A result for run 3 needs a run 2 before it, so the list grows to three although the file gives
  // no time for the second.
  ASSERT_EQ(3u, a.Results.size());
  EXPECT_EQ(StatusTime, a.Results[0].Status);
  EXPECT_EQ(83450, a.Results[0].Finish - a.Results[0].Start);
  EXPECT_EQ(12500, CalcResultTime(a, 3));
  EXPECT_EQ(QStringLiteral("F"), Race.Comps[2].Gender);
  EXPECT_EQ(QStringLiteral("Bo"), Race.Comps[2].FirstName);
  // A finish at 9:00 lies before the start at 10:00, so the run must not count as timed.
  EXPECT_NE(StatusTime, Race.Comps[2].Results[0].Status);
  EXPECT_EQ(QStringLiteral("F"), Race.Comps[3].Gender);
  EXPECT_EQ(QString(), Race.Comps[4].Gender);
}

TEST_F(ImportExportTest, InUSCSAModeAMissingMemberNumberComesFromTheListByNameAndTeam) {
  // The member list and its count are global and belong together, so both are saved here and put
  // back at the end.
  const std::vector<USCSAEntryType> saved = USCSAList;
  const int32_t savedCount = USCSACount;
  USCSAList.assign(1, USCSAEntryType{});
  USCSACount = 0;
  // The fields are number, last name, first name and team. The team is stored in capitals, the
  // form in which the imported team is compared.
  AddUSCSAEntry(USCSAEntryType{QStringLiteral("U123"), QStringLiteral("Lee"), QStringLiteral("Mary"),
                               QStringLiteral("NORTH")});
  RaceOptions.USCSACheckBox = true;
  const QStringList lines{QStringLiteral("1,mary,LEE,North"), QStringLiteral("2,Mary,Lee,"),
                          QStringLiteral("3,Mary,Lee,South")};
  const ImportOutcome out = RunCompetitorImport(lines, Uses({"Bib", "First", "Last", "Team"}));
  ASSERT_TRUE(out.Completed);
  EXPECT_EQ(QStringLiteral("U123"), Race.Comps[1].Member);  // names without case, team upper-cased
  EXPECT_EQ(QString(), Race.Comps[2].Member);               // no team: no lookup
  EXPECT_EQ(QString(), Race.Comps[3].Member);               // another team
  USCSAList = saved;
  USCSACount = savedCount;
}

TEST_F(ImportExportTest, TheBibQuestionAndTheCompetitorLimit) {
  // Expected dialogs are queued before the call that opens them. Cancel at the missing bib column
  // ends the import before any competitor is added.
  DialogScript::ExpectMessagePrefix(QStringLiteral("A column for 'Bib' was not defined."), mrCancel);
  EXPECT_FALSE(RunCompetitorImport({QStringLiteral("Al")}, Uses({"First"})).Completed);
  EXPECT_EQ(0, Race.NumComps);

  // Fills all slots but one, so the first line of the import fits and the second meets the limit.
  for (int i = 1; i <= kMaxCompetitors - 1; ++i) Add(QString::number(i), QString(), QString());
  DialogScript::ExpectMessage(QStringLiteral("Import not completed\r\rCan't have more than 5000Competitors!"));
  const ImportOutcome out =
      RunCompetitorImport({QStringLiteral("x1,A"), QStringLiteral("x2,B"), QStringLiteral("x3,C")}, Uses({"Bib", "First"}));
  EXPECT_FALSE(out.Completed);
  EXPECT_EQ(kMaxCompetitors, Race.NumComps);
  // A failed import is not rolled back: the competitor added before the limit was reached stays,
  // with its fields filled in.
  EXPECT_EQ(QStringLiteral("x1"), Race.Comps[kMaxCompetitors].Bib);
  EXPECT_EQ(QStringLiteral("A"), Race.Comps[kMaxCompetitors].FirstName);
  // Zero left in the queue proves that both messages were really shown.
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(ImportExportTest, SettingsFilesRoundTripAndDropQuestionMarks) {
  ExportType e;
  e.Delimiter = 1;
  e.TimesFormat = 1;
  e.QuotedTextFields = true;
  e.ExportColumn = QStringList{QStringLiteral("Bib"), QStringLiteral("Custom 3"), QStringLiteral("Total")};
  WriteExportSettingsFile(Path("x.NorrvikExport"), e);
  ExportType back;
  ASSERT_TRUE(ReadExportSettingsFile(Path("x.NorrvikExport"), back));
  EXPECT_EQ(e.Delimiter, back.Delimiter);
  EXPECT_EQ(e.TimesFormat, back.TimesFormat);
  EXPECT_EQ(e.QuotedTextFields, back.QuotedTextFields);
  EXPECT_EQ(e.IncludeHeaderLine, back.IncludeHeaderLine);
  EXPECT_EQ(e.ExportColumn, back.ExportColumn);
  EXPECT_TRUE(Read(Path("x.NorrvikExport")).endsWith("</ExportOptions>\r\n"));

  // The second use contains a question mark and must be gone after the round trip. The list closes
  // up, so "First" moves from the third place to the second, while "--" is a valid use and stays.
  ImportType i = Uses({"Bib", "Crs 1 Result (Red?)", "First", "--"}, 2);
  i.LinesToIgnore = 3;
  WriteImportSettingsFile(Path("x.NorrvikImport"), i);
  ImportType ib;
  ASSERT_TRUE(ReadImportSettingsFile(Path("x.NorrvikImport"), ib));
  EXPECT_EQ(2, ib.Overwrite);
  EXPECT_EQ(3, ib.LinesToIgnore);
  EXPECT_EQ((QStringList{"Bib", "First", "--"}), ib.ColumnUse);
  EXPECT_FALSE(ReadImportSettingsFile(Path("missing.NorrvikImport"), ib));
  // A failed read leaves the caller's settings as they were: the 2 is still the value from the
  // file read before.
  EXPECT_EQ(2, ib.Overwrite);
}

TEST_F(ImportExportTest, SamplesAreWrittenOnlyIntoANewFolder) {
  const QString saved = CurrentDataFolder;
  // The settings folders are found through this global path, so it must point at the temporary
  // folder before the samples are made. It is put back at the end.
  CurrentDataFolder = dir.path();
  EnsureSampleExportSettings();
  EnsureSampleImportSettings();
  const QString sample = ExportSettingsFolder() + QStringLiteral("/Sample.NorrvikExport");
  ExportType e;
  ASSERT_TRUE(ReadExportSettingsFile(sample, e));
  EXPECT_EQ(7, e.ExportColumn.size());
  ImportType i;
  ASSERT_TRUE(ReadImportSettingsFile(ImportSettingsFolder() + QStringLiteral("/Sample.NorrvikImport"), i));
  EXPECT_EQ(QStringLiteral("Crs 2 Result (Blue)"), i.ColumnUse.value(5));
  // The folder remains when the sample is deleted, and an existing folder means no sample is
  // written. A user who removes the sample therefore does not get it back.
  QFile::remove(sample);
  EnsureSampleExportSettings();
  EXPECT_FALSE(QFile::exists(sample));
  CurrentDataFolder = saved;
}
}  // namespace
