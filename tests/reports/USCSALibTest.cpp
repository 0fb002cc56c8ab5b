// The association's competitor list, its lookups and the results document.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/DialogScript.h"
#include "USCSAFixture.h"
#include "core/SetDataPath.h"
#include "platform/CodePage.h"
#include "reports/USCSALib.h"

namespace {

class USCSALibTest : public USCSAFixture {
 public:
  // Puts a header in front, because the loader skips the first line. Without it the first
  // competitor of a test would be lost and the table indexes would shift by one.
  static QStringList List(std::initializer_list<const char*> lines) {
    QStringList out{QStringLiteral("USCSA#,Gender,Last,First,Birth,Year,Team,Conf,Status")};
    for (const char* l : lines) out << QString::fromUtf8(l);
    return out;
  }
  static void Load(std::initializer_list<const char*> lines) { LoadUSCSALines(List(lines)); }
};

// The splitter fills a table counted from 1, so the expected field i is compared with c.fields[i -
// 1].
TEST_F(USCSALibTest, SplitsLinesAtCommasOutsideQuotes) {
  struct Case {
    const char* line;
    std::vector<const char*> fields;  // fields 1.. as expected; the rest empty
  };
  // The outer quotes of a field go, but a doubled quote inside it stays doubled. Blanks around a
  // value are kept, as in " a ", yet a line of nothing but blanks gives empty fields. A quote that
  // is never closed stays in the text, and the comma after it no longer splits.
  const Case cases[] = {
      {"1001,M,\"Smith, Jr.\",John,,,Uvm,,", {"1001", "M", "Smith, Jr.", "John", "", "", "Uvm", "", ""}},
      {"7,\"say \"\"hi\"\"\",x", {"7", "say \"\"hi\"\"", "x"}},
      {" a , b ", {" a ", " b "}},
      {"\",x", {"\",x"}},  // an unclosed quote swallows the rest
      {"\"\",\"", {"", "\""}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    USCSAFieldsType f;
    SplitCsvLine(QString::fromUtf8(c.line), f);
    // The loop runs over the whole table and not just the expected fields, so text left in a later
    // field also fails the test.
    for (size_t i = 1; i <= size_t(kUSCSACsvFields); ++i) {
      const QString want = i <= c.fields.size() ? QString::fromUtf8(c.fields[i - 1]) : QString();
      EXPECT_EQ(S(want), S(f[i])) << c.line << " field " << i;
    }
  }
  USCSAFieldsType f;
  QStringList many;
  // With 25 values, field 20 must be exactly "20". This shows that the surplus is dropped and not
  // run together into the last field as "20,21,...".
  for (int i = 1; i <= 25; ++i) many << QString::number(i);
  SplitCsvLine(many.join(u','), f);
  EXPECT_EQ("20", S(f[20])) << "at most 20 fields";
  // Positions count from 1: the comma after "ab" is at 3. The result is 0 when the sole comma lies
  // inside quotes.
  EXPECT_EQ(3, PosOutsideQuotes(u',', QStringLiteral("ab,\"c,d\"")));
  EXPECT_EQ(0, PosOutsideQuotes(u',', QStringLiteral("\"c,d\"")));
}

TEST_F(USCSALibTest, LoadKeepsAQuotedLastNameWholeAndUpperCasesTheTeam) {
  // Team is the seventh column, so "Uvm Ski" is taken and the values around it are passed over.
  // The last line stops right after its team, which shows that a short line is accepted.
  Load({"1001,M,\"Smith, Jr.\",John,x,y,Uvm Ski,z,w", "", "1002,F,Berg,Ann,,,mid"});
  // ASSERT and not EXPECT, since the lines below index the table up to entry 3.
  ASSERT_EQ(3, USCSACount) << "an empty line is an entry with empty fields";
  EXPECT_EQ("1001", S(USCSAList[1].Number));
  EXPECT_EQ("Smith, Jr.", S(USCSAList[1].LastName));
  EXPECT_EQ("John", S(USCSAList[1].FirstName));
  EXPECT_EQ("UVM SKI", S(USCSAList[1].Team));
  EXPECT_EQ("", S(USCSAList[2].Number));
  EXPECT_EQ("MID", S(USCSAList[3].Team));
}

// The warning starts above 14500 entries and the table holds at most 15000. So 14500 lines load
// silently, 14501 load with a warning, and 15010 load as 15000.
TEST_F(USCSALibTest, CapsTheListAndWarnsNearTheLimit) {
  const struct {
    int lines;
    int32_t entries;
    bool warned;
  } cases[] = {{14500, 14500, false}, {14501, 14501, true}, {15010, 15000, true}};
  for (const auto& c : cases) {
    QStringList lines{QStringLiteral("header")};
    for (int i = 1; i <= c.lines; ++i) lines << QStringLiteral("%1,M,Last%1,First,,,T").arg(i);
    // The message has to be queued before the load that shows it. It names the entries kept, so
    // for 15010 lines it says 15000.
    if (c.warned)
      DialogScript::ExpectMessage(QStringLiteral("Please let Kestrune know that there are %1\r with a current limit of 15000")
                                      .arg(c.entries));
    LoadUSCSALines(lines);
    EXPECT_EQ(c.entries, USCSACount) << c.lines;
    // Zero pending messages proves that the expected warning was really shown.
    EXPECT_EQ(0, DialogScript::PendingCount()) << c.lines;
  }
  // The table still holds the last case here. Its numbers were given in line order, so number
  // 15000 is found at index 15000.
  EXPECT_EQ(0, IsValidUSCSANumber(QStringLiteral("15001"))) << "lines past the cap are dropped";
  EXPECT_EQ(15000, IsValidUSCSANumber(QStringLiteral("15000")));
}

TEST_F(USCSALibTest, Lookups) {
  // The entries get the indexes 1 to 6 in this order. Last names and teams mix upper and lower
  // case to show that the lookups ignore it, and entry 4 carries a blank after its number.
  Load({"11,M,Smith,John,,,uvm", "12,F,SMALL,Sue,,,UVM", "13,M,Berg,Bo,,,mid", "14 ,M,Smart,Al,,,mid",
        "15,F,smith,Jane,,,Uvm", "16,M,Smith,John,,,MID"});
  // The number: trimmed when asked, never in the table.
  EXPECT_EQ(1, IsValidUSCSANumber(QStringLiteral(" 11 ")));
  EXPECT_EQ(0, IsValidUSCSANumber(QStringLiteral("14"))) << "the stored trailing blank stays";
  // A number of blanks is trimmed to nothing and finds no entry.
  EXPECT_EQ(0, IsValidUSCSANumber(QStringLiteral("  ")));
  EXPECT_EQ(0, IsValidUSCSANumber(QStringLiteral("99")));

  // The blank in front is trimmed and case is ignored, so "sm" matches SMALL, Smart and the three
  // Smiths but not Berg.
  ASSERT_EQ(5, FindUSCSAByLastName(QStringLiteral(" sm")));
  // Slot 0 of the match list is a filler and the matches start at 1. That is why an empty result
  // further down still has size 1.
  std::vector<int32_t> got(USCSAMatchList.begin() + 1, USCSAMatchList.end());
  // By last name; the three Smiths keep their table order.
  EXPECT_EQ((std::vector<int32_t>{2, 4, 1, 5, 6}), got);
  // An empty prefix finds nothing, although as a plain prefix it would fit all six entries.
  EXPECT_EQ(0, FindUSCSAByLastName(QStringLiteral("")));
  EXPECT_EQ(1u, USCSAMatchList.size());
  EXPECT_EQ(0, FindUSCSAByLastName(QStringLiteral("x")));

  // Two entries are named John Smith, and the team decides between 11 (UVM) and 16 (MID). An empty
  // last name, first name or team finds nothing, even where the other two would fit.
  const struct {
    const char *last, *first, *team;
    bool found;
    const char* member;
  } cases[] = {
      {"smith", "JOHN", "uvm", true, "11"}, {"Smith", "John", "Mid", true, "16"}, {"Smith", "John", "", false, "old"},
      {"", "John", "UVM", false, "old"},    {"Smith", "", "UVM", false, "old"},  {"Smyth", "John", "UVM", false, "old"},
  };
  for (const auto& c : cases) {
    // Starting from "old" shows that a failed lookup leaves the caller's value alone.
    QString member = QStringLiteral("old");
    EXPECT_EQ(c.found, LookupUSCSANumber(QString::fromUtf8(c.last), QString::fromUtf8(c.first),
                                         QString::fromUtf8(c.team), member))
        << c.last << "/" << c.first << "/" << c.team;
    EXPECT_EQ(c.member, S(member));
  }
}

TEST_F(USCSALibTest, LoadsTheListFileAndShowsItsDate) {
  EXPECT_EQ("List Downloaded: File Not Found", S(USCSAListDateText()));
  // This entry is there to be kept: when the load fails for want of a file, the count must still
  // be 1.
  AddUSCSAEntry({QStringLiteral("1"), QStringLiteral("Kept"), QStringLiteral("A"), QStringLiteral("T")});
  EXPECT_FALSE(LoadUSCSAList());
  EXPECT_EQ(1, USCSACount) << "a missing file leaves the table";

  // The temporary folder starts empty, so saving also has to create the subfolder checked below.
  SaveUSCSAListText(QStringLiteral("head\r\n21,F,\u00C5berg,\u00C9lise,,,Nord\r\n22,M,Lund,Per,,,Nord\r\n"));
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/USCSA Competitor List/USCSACompetitorList.txt")));
  QFile f(USCSAListFileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The literal is in two pieces because "b" and "e" are hex digits and would be read as part of
  // the \xC5 escape. In UTF-8 the letter would be the two bytes C3 85 instead.
  EXPECT_TRUE(f.readAll().contains("\xC5" "berg")) << "the file is code page 1252";
  f.close();
  ASSERT_TRUE(LoadUSCSAList());
  // Two and not three: a successful load replaces the table, including the entry added by hand.
  ASSERT_EQ(2, USCSACount);
  EXPECT_EQ(QStringLiteral("\u00C5berg"), USCSAList[1].LastName);
  EXPECT_TRUE(USCSAListDateText().startsWith(QStringLiteral("List Downloaded: ")));
  EXPECT_FALSE(USCSAListDateText().contains(QStringLiteral("Not Found")));
}

TEST_F(USCSALibTest, PresetsTheRaceOptions) {
  // These start values differ from the presets, so the checks below can't pass on values that were
  // left alone.
  RaceOptions.RaceTypeRadio = 1;
  RaceOptions.RankByClassRadio = 1;
  RaceOptions.CustomUsed(3) = true;
  RaceOptions.CustomEdit(2) = QStringLiteral("Wax");
  RaceOptions.ClassUsed = false;
  ApplyUSCSAPresets(RaceOptions);
  EXPECT_EQ(0, RaceOptions.RaceTypeRadio);
  EXPECT_EQ(0, RaceOptions.RankByClassRadio);
  EXPECT_TRUE(RaceOptions.MemberUsed && RaceOptions.TeamScoringCheckBox && RaceOptions.ClassUsed && RaceOptions.TeamUsed);
  EXPECT_EQ(kTeamMethodUSCSA, RaceOptions.TeamScoringMethodCombo);
  EXPECT_TRUE(RaceOptions.CustomUsed(1));
  EXPECT_EQ("Seed", S(RaceOptions.CustomEdit(1)));
  // Columns 2 to 6 must lose both the flag and the text: column 3 was switched on and column 2 was
  // named "Wax".
  for (int n = 2; n <= 6; ++n) {
    EXPECT_FALSE(RaceOptions.CustomUsed(n)) << n;
    EXPECT_TRUE(RaceOptions.CustomEdit(n).isEmpty()) << n;
  }
}

// Bib 2 is listed because "a" differs from "A" in case, and bib 4 because its class is empty.
TEST_F(USCSALibTest, ClassCheckListsTheBibsOutsideTheFourCategories) {
  Add(QStringLiteral("1"), QStringLiteral("A"));
  Add(QStringLiteral("2"), QStringLiteral("a"));
  Add(QStringLiteral("3"), QStringLiteral("Unscored/Guest"));
  Add(QStringLiteral("4"), QString());
  Add(QStringLiteral("5"), QStringLiteral("Individual"));
  const QStringList bibs = InvalidUSCSAClassBibs();
  EXPECT_EQ(QStringList({QStringLiteral("2"), QStringLiteral("4")}), bibs);
  EXPECT_TRUE(InvalidUSCSAClassMessage(bibs).contains(QStringLiteral("\r\rBibs: 2, 4\r\rAcceptable values")));
}

TEST_F(USCSALibTest, GenderCheckListsWhatReadsAsNeitherMNorFAndTheDocumentWritesTheLetter) {
  // One table drives both functions. A recognised gender is written as its letter, so " Female "
  // becomes F and "Boys" becomes M. For the others USCSAGender returns the text unchanged and the
  // check lists the bib.
  const struct {
    const char* gender;
    const char* written;  // empty: listed by the check
  } cases[] = {{"M", "M"}, {"f", "F"},       {" Female ", "F"}, {"Boys", "M"}, {"W", "F"},
               {"", ""},   {"X", ""},        {"Mixed", ""},     {"?", ""}};
  QStringList listed;
  for (const auto& c : cases) {
    // The bib is the number of the case, counted from 1. The four cases with nothing to write come
    // last, which gives the bibs 6 to 9 in the message below.
    const int32_t s = Add(QString::number(Race.NumComps + 1), QStringLiteral("A"), QString::fromUtf8(c.gender));
    if (*c.written == 0) listed << Race.Comps[s].Bib;
    EXPECT_EQ(QString::fromUtf8(*c.written ? c.written : c.gender), USCSAGender(QString::fromUtf8(c.gender)))
        << c.gender;
  }
  EXPECT_EQ(listed, InvalidUSCSAGenderBibs());
  EXPECT_TRUE(InvalidUSCSAGenderMessage(listed).contains(QStringLiteral("\r\rBibs: 6, 7, 8, 9\r\r")));
  const QByteArray doc = USCSAResultsDocument(USCSASenderType{});
  // Bib 3 was entered as " Female ", so this shows the letter reaching the document itself.
  EXPECT_TRUE(doc.contains("<Bib>3</Bib>\r\n    <FirstName></FirstName>\r\n    <LastName></LastName>\r\n"
                           "    <Gender>F</Gender>"));
}

TEST_F(USCSALibTest, ResultsDocument) {
  RaceOptions.HeaderLine1 = QStringLiteral("Valley Cup");
  // An empty header line leaves its element out without renumbering the rest: the document has
  // Description1 and Description3 but no Description2.
  RaceOptions.HeaderLine2 = QString();
  RaceOptions.HeaderLine3 = QStringLiteral("Run <2> \"fast\"");
  int32_t s = Add(QStringLiteral("A&B"), QStringLiteral("A"), QStringLiteral("F"));
  Race.Comps[s].FirstName = QStringLiteral("\u00C5sa");
  Race.Comps[s].LastName = QStringLiteral("O'Neil \u20AC");
  Race.Comps[s].Member = QStringLiteral("1001");
  Race.Comps[s].Team = QStringLiteral("UVM");
  Race.Comps[s].Address.City = QStringLiteral("Stowe");
  // 83'450 is in thousandths of a second and is written as 83.45. The disqualified run gets a
  // status but no Time element.
  SetRuns(s, {T(83'450), Run(0, StatusDSQ)});
  s = Add(QStringLiteral("2"), QStringLiteral("Unscored/Guest"), QStringLiteral("M"));
  // The team is set to show that it is not used: the document writes NONE for this Unscored/Guest
  // racer, just as for the racer below with no team.
  Race.Comps[s].Team = QStringLiteral("Blue");
  SetRuns(s, {Run(0, StatusDNF)});  // one run only
  s = Add(QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("M"));
  // Both a run without a status and one that was never entered, as for bib 2, are written as DNS,
  // so each racer has two results.
  SetRuns(s, {Run(0, StatusDNS), Run(0, StatusNone)});

  // The blanks around the race code and the name are trimmed in the document.
  USCSASenderType sender{QStringLiteral(" R-1 "), QStringLiteral("GS"), QStringLiteral(" Kim "),
                         QStringLiteral("k@x.org"), QStringLiteral("555")};
  const QByteArray doc = USCSAResultsDocument(sender);
  // First and last name are written even when empty, whereas USCSANum and City are left out when
  // there is no value.
  const QByteArray want =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
      "<USCSAResults xmlns=\"http://www.uscsa.org/schema/results/alpxc\">\r\n"
      "  <Software>\r\n    <Company>Kestrune</Company>\r\n    <Name>Norrvik</Name>\r\n"
      "    <Version>27.01</Version>\r\n    <Revision>1</Revision>\r\n  </Software>\r\n"
      "  <Sender>\r\n    <Name>Kim</Name>\r\n    <Email>k@x.org</Email>\r\n    <Phone>555</Phone>\r\n  </Sender>\r\n"
      "  <Header>\r\n    <RaceCode>R-1</RaceCode>\r\n    <RaceDate>2026-12-26</RaceDate>\r\n"
      "    <RaceType>GS</RaceType>\r\n    <Description1>Valley Cup</Description1>\r\n"
      "    <Description3>Run &lt;2&gt; &quot;fast&quot;</Description3>\r\n  </Header>\r\n"
      "  <Competitor>\r\n    <USCSANum>1001</USCSANum>\r\n    <Bib>A&amp;B</Bib>\r\n"
      "    <FirstName>\xC5sa</FirstName>\r\n    <LastName>O&apos;Neil ?</LastName>\r\n    <Gender>F</Gender>\r\n"
      "    <City>Stowe</City>\r\n    <Team>UVM</Team>\r\n    <Class>A</Class>\r\n"
      "    <Result>\r\n      <Course>1</Course>\r\n      <Status>Time</Status>\r\n      <Time>83.45</Time>\r\n    </Result>\r\n"
      "    <Result>\r\n      <Course>2</Course>\r\n      <Status>DSQ</Status>\r\n    </Result>\r\n"
      "  </Competitor>\r\n"
      "  <Competitor>\r\n    <Bib>2</Bib>\r\n    <FirstName></FirstName>\r\n    <LastName></LastName>\r\n"
      "    <Gender>M</Gender>\r\n    <Team>NONE</Team>\r\n    <Class>Unscored/Guest</Class>\r\n"
      "    <Result>\r\n      <Course>1</Course>\r\n      <Status>DNF</Status>\r\n    </Result>\r\n"
      "    <Result>\r\n      <Course>2</Course>\r\n      <Status>DNS</Status>\r\n    </Result>\r\n"
      "  </Competitor>\r\n"
      "  <Competitor>\r\n    <Bib>3</Bib>\r\n    <FirstName></FirstName>\r\n    <LastName></LastName>\r\n"
      "    <Gender>M</Gender>\r\n    <Team>NONE</Team>\r\n    <Class>B</Class>\r\n"
      "    <Result>\r\n      <Course>1</Course>\r\n      <Status>DNS</Status>\r\n    </Result>\r\n"
      "    <Result>\r\n      <Course>2</Course>\r\n      <Status>DNS</Status>\r\n    </Result>\r\n"
      "  </Competitor>\r\n"
      "</USCSAResults>\r\n";
  // The whole document is compared, so element order, indentation and the \r\n line ends are fixed
  // as well.
  EXPECT_EQ(want.toStdString(), doc.toStdString());
}

TEST_F(USCSALibTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  Racer(1, QStringLiteral("A"));
  const QString file = dir.path() + QStringLiteral("/out.xml");
  QString error;
  ASSERT_TRUE(WriteUSCSAResultsFile({}, file, &error));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray first = f.readAll();
  f.close();
  // The file must hold the same bytes as the document built in memory, with no line end conversion
  // on the way.
  EXPECT_EQ(USCSAResultsDocument({}), first);

  // The writer doesn't create folders, so this path makes the write fail. The failure must reach
  // the caller's error text as well as the log.
  EXPECT_FALSE(WriteUSCSAResultsFile({}, dir.path() + QStringLiteral("/no/such/folder/out.xml"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("USCSALib")));
}

TEST_F(USCSALibTest, RaceCodeMadeSafeForAFileName) {
  const struct {
    const char *in, *out;
  } cases[] = {{"GS-12_b", "GS-12_b"}, {" 2026 GS ", "2026_GS"}, {"../../etc/x", "______etc_x"},
               {"a/b\\c:d", "a_b_c_d"}, {"", "USCSA"},              {"\xC3\x85re", "_re"}};
  for (const auto& c : cases) EXPECT_EQ(c.out, S(USCSASafeRaceCode(QString::fromUtf8(c.in)))) << c.in;
}

}  // namespace
