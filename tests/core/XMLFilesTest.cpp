/*
 * Checks how tagged text lines are read and written, and how custom report definitions go to disk
 * and back. A reader takes one line per call from a list, an array or a file, in that order of
 * precedence, and splits it into tag, value and number without being a full XML parser. Files are
 * code page 1252 text, decoded and cut into lines at CR, LF or CR LF. Report saving and loading
 * build on these parts and work on the global CustomReport. The sources, the data folder and the
 * error log are global too, so the fixtures restore them after each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <limits>
#include <sys/stat.h>

#include "OrdinaryUser.h"
#include "core/CustomReportDefinition.h"
#include "core/ErrorLog.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "core/XmlLines.h"
#include "platform/CodePage.h"
#include "support/DialogScript.h"

namespace {
// The number starts at -99, which no test expects, so a read that leaves it unset is noticed.
struct TagRead {
  QString tag, value;
  int64_t number = -99;
};

TagRead readOne() {
  TagRead r;
  ReadXmlTagLine(r.tag, r.value, r.number);
  return r;
}

class TagSourceTest : public ::testing::Test {
 protected:
  // Closing just the source in front would uncover the one behind it for the next test, so all
  // three are closed.
  void TearDown() override {
    ClearXmlListSource();
    ClearXmlArraySource();
    CloseXmlFileSource();
  }
};

TEST_F(TagSourceTest, SplitsEachLineAtTheFirstGreaterAndTheLastLessThanSign) {
  struct Case {
    const char* line;
    const char* tag;
    const char* value;
    // The number is the whole value read as a signed 64-bit integer, with blanks around it
    // ignored. Text, mixed content and values out of range all give 0, so a 0 does not tell "abc"
    // from a real zero; the value has to be looked at for that.
    int64_t number;
  };
  // The line is trimmed, then the tag runs from its second character to the first ">" and the
  // value from there to the last "<". In "<<a>>b<<" the first ">" is at index 3 and the last "<"
  // at index 7, which gives the tag "<a" and the value ">b<". In "a<b>c" the last "<" stands
  // before the first ">", so the value is empty. Without any ">" the value starts at the beginning
  // of the line, as "abc<def" shows. The XML declaration gives no tag at all.
  const Case cases[] = {
      {"  <Bib>12</Bib>  ", "Bib", "12", 12},
      {"<Name>Smith & Sons <Ltd></Name>", "Name", "Smith & Sons <Ltd>", 0},
      {"<City>Brig</Town>", "City", "Brig", 0},  // closing tags are not compared
      {"<Expr>a>b</Expr>", "Expr", "a>b", 0},
      {"<?xml version='1.0' ?>", "", "", 0},
      {"", "", "", 0},
      {"plain text without a tag", "", "", 0},
      {"<Header>", "Header", "", 0},
      {"</Header>", "/Header", "", 0},
      {"<Value>abc</Value>", "Value", "abc", 0},
      {"<Value>-7</Value>", "Value", "-7", -7},
      {"<Stamp>45296789012</Stamp>", "Stamp", "45296789012", 45296789012},
      {"<Pad>  5 </Pad>", "Pad", "  5 ", 5},  // blanks stay in the value
      {"<N>999999999999999999</N>", "N", "999999999999999999", 999999999999999999},
      {"<N>9223372036854775807</N>", "N", "9223372036854775807", 9223372036854775807},
      {"<N>-9223372036854775808</N>", "N", "-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"<N>9223372036854775808</N>", "N", "9223372036854775808", 0},  // too large for a number
      {"<N>-</N>", "N", "-", 0},
      {"<N>-0</N>", "N", "-0", 0},
      {"<N>007</N>", "N", "007", 7},
      {"<N>12a</N>", "N", "12a", 0},
      {"<N>1 2</N>", "N", "1 2", 0},
      {"<N>--5</N>", "N", "--5", 0},
      {"abc<def", "", "abc", 0},
      {"\t<Indented>x</Indented>\r", "Indented", "x", 0},
      {"<Empty></Empty>", "Empty", "", 0},
      {"<x", "", "", 0},
      {">x<y", "", "x", 0},
      {"a<b>c", "<b", "", 0},
      {"x>y", "", "", 0},
      {"<a>b", "a", "", 0},
      {"<<a>>b<<", "<a", ">b<", 0},
      {"<?", "", "", 0},
  };
  QStringList lines;
  for (const Case& c : cases) lines.append(QString::fromUtf8(c.line));
  // All cases go in as one list, so the test also proves that each line, even an empty one, uses
  // up exactly one read.
  SetXmlListSource(lines);
  for (const Case& c : cases) {
    // A source that ran dry early would return empty tags for all the remaining cases, so the loop
    // stops here instead.
    ASSERT_FALSE(XmlSourceAtEnd());
    const TagRead r = readOne();
    EXPECT_EQ(c.tag, r.tag.toStdString()) << c.line;
    EXPECT_EQ(c.value, r.value.toStdString()) << c.line;
    EXPECT_EQ(c.number, r.number) << c.line;
  }
  EXPECT_TRUE(XmlSourceAtEnd());
}

TEST(StemNumberTest, ANumberedTagGivesItsNumberOnlyWithinTheRange) {
  struct Case {
    const char* tag;
    const char* stem;
    int lo, hi;
    bool matches;
    int n;
  };
  // The number is handed out even when it misses the range: "Int11" gives 11 but no match. What
  // follows the stem must be a number as a whole, so "Int1x" and "Int-1" give 0. Leading zeros and
  // a blank before the digits are accepted, as "Int01" and "Int 3" show.
  const Case cases[] = {
      {"Int1", "Int", 1, 10, true, 1},
      {"Int10", "Int", 1, 10, true, 10},
      {"Int11", "Int", 1, 10, false, 11},
      {"Int0", "Int", 1, 10, false, 0},
      {"Int", "Int", 1, 10, false, 0},
      {"Int01", "Int", 1, 10, true, 1},
      {"Intx", "Int", 1, 10, false, 0},
      {"Int1x", "Int", 1, 10, false, 0},
      {"Int-1", "Int", 1, 10, false, 0},
      {"Int 3", "Int", 1, 10, true, 3},
      {"Other1", "Int", 1, 10, false, 0},
      {"P200", "P", 1, 200, true, 200},
      {"P999999999", "P", 1, 999999999, true, 999999999},
      {"P1234567890", "P", 1, 2000000000, false, 0},  // longer than a number of a tag may be
  };
  for (const Case& c : cases) {
    // Starting from -1, which no case expects, shows that the number is set even when the tag does
    // not match.
    int n = -1;
    EXPECT_EQ(c.matches, StemNumber(QString::fromLatin1(c.tag), c.stem, c.lo, c.hi, n)) << c.tag;
    EXPECT_EQ(c.n, n) << c.tag;
  }
}

TEST_F(TagSourceTest, ReadingPastTheEndGivesEmptyTags) {
  // Having no source counts as being at the end, so a loop that reads until the end stops at once.
  EXPECT_TRUE(XmlSourceAtEnd());  // no source at all
  TagRead r = readOne();
  EXPECT_TRUE(r.tag.isEmpty());
  EXPECT_EQ(0, r.number);

  SetXmlListSource({QStringLiteral("<A>1</A>")});
  EXPECT_EQ(1, readOne().number);
  EXPECT_TRUE(XmlSourceAtEnd());
  // A read past the end must not repeat the last tag; it gives empty texts and 0.
  r = readOne();
  EXPECT_TRUE(r.tag.isEmpty());
  EXPECT_TRUE(r.value.isEmpty());
  EXPECT_EQ(0, r.number);
}

TEST_F(TagSourceTest, ListComesBeforeArrayAndArrayBeforeFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.xml"));
  ASSERT_TRUE(WriteFileBytes(file, "<From>file</From>\r\n"));
  // The sources are set in the reverse of their precedence, so the order of the calls cannot be
  // what puts the list first.
  ASSERT_TRUE(OpenXmlFileSource(file));
  SetXmlArraySource({QStringLiteral("<From>array</From>")});
  SetXmlListSource({QStringLiteral("<From>list</From>")});
  EXPECT_EQ(QStringLiteral("list"), readOne().value);
  // A list that is read to its end still hides the array behind it. The end is reported until the
  // list is cleared, and only then does the array have its turn.
  EXPECT_TRUE(XmlSourceAtEnd());
  ClearXmlListSource();
  EXPECT_FALSE(XmlSourceAtEnd());
  EXPECT_EQ(QStringLiteral("array"), readOne().value);
  ClearXmlArraySource();
  EXPECT_EQ(QStringLiteral("file"), readOne().value);
  EXPECT_TRUE(XmlSourceAtEnd());
}

TEST_F(TagSourceTest, FileSourceReadsCodePage1252LinesWithAnyLineEnd) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("f.xml"));
  // The bytes are code page 1252, where C5 is the letter A with a ring and 80 the euro sign. After
  // the C element a lone CR ends the line, and the CR LF behind it ends an empty one. The last
  // line has no line end and still counts.
  ASSERT_TRUE(WriteFileBytes(file, "<A>\xC5re \x80</A>\r\n<B>lf</B>\n<C>cr</C>\r\r\n<D>last</D>"));
  ASSERT_TRUE(OpenXmlFileSource(file));
  EXPECT_EQ(QStringLiteral("\u00C5re \u20AC"), readOne().value);
  EXPECT_EQ(QStringLiteral("lf"), readOne().value);
  EXPECT_EQ(QStringLiteral("cr"), readOne().value);
  EXPECT_TRUE(readOne().tag.isEmpty());  // the empty line between CR and CR LF
  EXPECT_EQ(QStringLiteral("last"), readOne().value);
  EXPECT_TRUE(XmlSourceAtEnd());
  // A failed opening leaves no source behind, neither the missing file nor the one read before.
  EXPECT_FALSE(OpenXmlFileSource(dir.filePath(QStringLiteral("missing.xml"))));
  EXPECT_TRUE(XmlSourceAtEnd());

  // A final line break starts no further line.
  EXPECT_EQ((QStringList{"a", ""}), SplitTextLines(QStringLiteral("a\r\n\r\n")));
  // An empty text has no lines at all, whereas a single line feed makes one empty line, as the
  // cases below show for bytes.
  EXPECT_EQ(QStringList{}, SplitTextLines(QString()));
  // The bytes of a file split the same way, each line decoded straight
  // from them.
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  // Byte 81 has no character of its own in code page 1252; it is kept as U+0081 rather than
  // dropped or replaced.
  const Case cases[] = {
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\x80\x9F\xC5\n\x81", {QStringLiteral("\u20AC\u0178\u00C5"), QStringLiteral("\u0081")}},
      {"", {}},
      {"\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, SplitCp1252Lines(c.bytes)) << c.bytes.toHex().toStdString();
}

TEST(LineFileTextTest, AnyNumberOfPartsGivesTheLinesOfTheOnePassSplit) {
  // Every part boundary falls at every place of these, a CR LF pair split
  // between two parts among them.
  const QByteArray cases[] = {
      "a\r\nb",      "\r\n\r\n",        "\r\r\n\n",  "x\n\ry\r",   "\x80\x9F\xC5\r\n\x81\x7F\xA0",
      "",            "\n",              "\r",        "abc",        "<Comp>\r\n  <Bib>1</Bib>\r\n</Comp>\r\n",
      "\n\n\r\r\n", "last line no end",
  };
  for (const QByteArray& bytes : cases) {
    const QStringList expected = SplitCp1252Lines(bytes);
    // The count goes two beyond the number of bytes, so there are also more parts than bytes to
    // share out. The empty input is tried with one and two parts.
    for (int parts = 1; parts <= bytes.size() + 2; ++parts) {
      LineFileText file;
      DecodeLineFile(bytes, file, parts);
      SCOPED_TRACE(bytes.toHex().toStdString() + " in " + std::to_string(parts) + " parts");
      // Text keeps the whole decoded file with its line ends, while Lines leaves them out.
      EXPECT_EQ(FromCp1252(bytes), file.Text);
      QStringList got;
      // A QStringView owns no characters, so each line is copied into a QString for the
      // comparison.
      for (const QStringView line : file.Lines) got << line.toString();
      EXPECT_EQ(expected, got);
    }
  }
}

TEST(LineFileTextTest, ALargeFileLoadsAsItsLinesWithEveryKindOfLineEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray bytes;
  // The fourth ending closes the line and adds an empty one behind it.
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
  // Line ends repeat every 4 lines and the bytes above 7F every 7. As 4 and 7 share no factor,
  // every kind of line end also meets such a line.
  for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
    bytes += "<Line>" + QByteArray::number(i) + (i % 7 == 0 ? "\x80\x8A\xE9" : "") + "</Line>" + ends[i % 4];
  const QString path = dir.filePath(QStringLiteral("large.xml"));
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  LineFileText file;
  ASSERT_TRUE(LoadFileText(path, file));
  QStringList lines;
  ASSERT_TRUE(LoadFileLines(path, lines));
  // The sizes must agree before the loop below, which indexes both lists with one counter.
  ASSERT_EQ(lines.size(), file.Lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], file.Lines[i]) << i;
}

TEST(XmlWriterTest, ElementLinesAndLineBlocks) {
  QStringList lines;
  // The first argument is the depth, at two blanks a level, so depth 2 indents by four. Values are
  // written as they stand, with no escaping of "&" or "<", which suits the reader because it looks
  // for the last "<" of the line.
  WriteElementLine(0, QStringLiteral("Bib"), QStringLiteral("12"), lines);
  WriteElementLine(2, QStringLiteral("Name"), QStringLiteral("A & <B>"), lines);
  // The count is written as given, here 2, although five lines are passed and the fifth is written
  // as well. Lines that are empty or only blanks are left out, and the others keep the number of
  // their place, so "e" stays CompLine5.
  WriteLinesElement(QStringLiteral("Comp"), 2, {QStringLiteral(" x "), QStringLiteral("   "), QString(), QString(), QStringLiteral("e")},
                    lines);
  EXPECT_EQ((QStringList{"<Bib>12</Bib>", "    <Name>A & <B></Name>", "<CompNumLines>2</CompNumLines>",
                         "<CompLine1> x </CompLine1>", "<CompLine5>e</CompLine5>"}),
            lines);
}

class CustomReportFileTest : public ::testing::Test {
 protected:
  // Tests here write real files, so the data folder points to a temporary directory until TearDown
  // puts the old path back. Error logging is switched on because some tests read the log's text
  // and count.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedDataFolder = DataFolder;
    DataFolder = dir.path() + QLatin1Char('/');
    InitCustomReport(CustomReport);
    ErrorLogText.clear();
    ErrorCount = 0;
    ErrorLogEnabled = true;
  }
  void TearDown() override {
    DataFolder = savedDataFolder;
    InitCustomReport(CustomReport);
    ErrorLogEnabled = false;
    ErrorLogText.clear();
    ErrorCount = 0;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  QString savedDataFolder;
};

// Several values differ on purpose from the start values, such as 40 lines per page instead of 64
// and 0 header lines instead of 3. A field that is not saved or not read therefore shows up. The
// second ToP line carries "&", "<", ">" and an accented letter to test writing without escapes.
CustomReportType filledReport() {
  CustomReportType r;
  r.ToPTopOfFirst = 1;
  r.ToPNumLines = 2;
  r.ToPLine1 = QStringLiteral("['',L,10]+[Header1+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]");
  r.ToPLine2 = QStringLiteral("'Smith & Sons <Ltd> \u00E9'");
  r.NClassInsertClassTeam = 2;
  r.NClassNumLines = 1;
  r.NClassLine1 = QStringLiteral("'Team : '+Team");
  r.HeaderNumLines = 0;
  r.HeaderLine3 = QStringLiteral("     ");  // blanks only: not written
  r.CompNumLines = 2;
  r.CompLine1 = QStringLiteral("[RankTotal,L,4]+[Bib,L,5]");
  r.OtherLinesPerPage = 40;
  r.FinalResultOnly = true;
  r.SortWanted = true;
  r.Sort1 = QStringLiteral("Final Ascending");
  r.Sort3 = QStringLiteral("Intermediate");
  r.ISelection3 = QStringLiteral("1S3A");
  return r;
}

TEST_F(CustomReportFileTest, WritesTheDefinitionAsOneElementPerLine) {
  // The text lines appear only when they hold more than blanks: HeaderLine3 is missing, and so is
  // CompLine2 although the count says 2. The counts, sort keys and selections are written even
  // when 0 or empty. The two flags use different letters, Y or N for FinalResultOnly and T or F
  // for SortWanted.
  EXPECT_EQ((QStringList{"<?xml version='1.0' ?>",
                         "<NorrvikReport>",
                         "<ToPTopOfFirst>1</ToPTopOfFirst>",
                         "<ToPNumLines>2</ToPNumLines>",
                         "<ToPLine1>['',L,10]+[Header1+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]</ToPLine1>",
                         "<ToPLine2>'Smith & Sons <Ltd> \u00E9'</ToPLine2>",
                         "<NClassInsertClassTeam>2</NClassInsertClassTeam>",
                         "<NClassNumLines>1</NClassNumLines>",
                         "<NClassLine1>'Team : '+Team</NClassLine1>",
                         "<HeaderNumLines>0</HeaderNumLines>",
                         "<CompNumLines>2</CompNumLines>",
                         "<CompLine1>[RankTotal,L,4]+[Bib,L,5]</CompLine1>",
                         "<OtherLinesPerPage>40</OtherLinesPerPage>",
                         "<FinalResultOnly>Y</FinalResultOnly>",
                         "<SortWanted>T</SortWanted>",
                         "<Sort1>Final Ascending</Sort1>",
                         "<Sort2></Sort2>",
                         "<Sort3>Intermediate</Sort3>",
                         "<ISelection1></ISelection1>",
                         "<ISelection2></ISelection2>",
                         "<ISelection3>1S3A</ISelection3>",
                         "</NorrvikReport>"}),
            WriteCustomReportXml(filledReport()));
  // A freshly made definition has both flags off, which shows the other letter of each pair.
  const QStringList start = WriteCustomReportXml(CustomReportType());
  EXPECT_TRUE(start.contains(QStringLiteral("<FinalResultOnly>N</FinalResultOnly>")));
  EXPECT_TRUE(start.contains(QStringLiteral("<SortWanted>F</SortWanted>")));
}

TEST_F(CustomReportFileTest, SavedDefinitionReadsBackTheSame) {
  CustomReport = filledReport();
  ASSERT_TRUE(SaveCustomReportFile(QString(), QStringLiteral("Team Results")));  // empty: the data folder
  const QString file = path(QStringLiteral("Team Results.NorrvikReport"));
  // The accented letter is stored as the single byte E9 of code page 1252, not as two bytes of
  // UTF-8, and each line ends in CR LF.
  EXPECT_TRUE(ReadFileBytes(file).contains("<ToPLine2>'Smith & Sons <Ltd> \xE9'</ToPLine2>\r\n"));

  // The global still holds the saved values, so it is reset; otherwise a load that read nothing
  // would pass.
  InitCustomReport(CustomReport);
  ASSERT_TRUE(LoadCustomReportFile(file));
  CustomReportType expected = filledReport();
  // This line was only blanks and never reached the file, so it comes back empty.
  expected.HeaderLine3.clear();
  const CustomReportType& got = CustomReport;
  EXPECT_EQ(expected.ToPTopOfFirst, got.ToPTopOfFirst);
  EXPECT_EQ(expected.ToPNumLines, got.ToPNumLines);
  EXPECT_EQ(expected.ToPLine1, got.ToPLine1);
  EXPECT_EQ(expected.ToPLine2, got.ToPLine2);
  EXPECT_EQ(expected.NClassInsertClassTeam, got.NClassInsertClassTeam);
  EXPECT_EQ(expected.NClassNumLines, got.NClassNumLines);
  EXPECT_EQ(expected.NClassLine1, got.NClassLine1);
  EXPECT_EQ(0, got.HeaderNumLines);
  EXPECT_TRUE(got.HeaderLine3.isEmpty());
  EXPECT_EQ(2, got.CompNumLines);
  EXPECT_EQ(expected.CompLine1, got.CompLine1);
  EXPECT_TRUE(got.CompLine2.isEmpty());
  EXPECT_EQ(40, got.OtherLinesPerPage);
  EXPECT_TRUE(got.FinalResultOnly);
  EXPECT_TRUE(got.SortWanted);
  EXPECT_EQ(expected.Sort1, got.Sort1);
  EXPECT_TRUE(got.Sort2.isEmpty());
  EXPECT_EQ(expected.Sort3, got.Sort3);
  EXPECT_EQ(expected.ISelection3, got.ISelection3);
  // Writing what was read gives the same file.
  EXPECT_EQ(WriteCustomReportXml(expected), WriteCustomReportXml(got));
  // The round trip must not add an error to the log either.
  EXPECT_EQ(0, ErrorCount);
}

TEST_F(CustomReportFileTest, ReadsFilesOfOlderVersions) {
  const QString file = path(QStringLiteral("Sample - Results By Class.NorrvikReport"));
  // The older tag NClassInsertClass holds Y or N and is read into the numeric
  // NClassInsertClassTeam as 1 or 0. Unknown tags are passed over without failing the load.
  ASSERT_TRUE(WriteFileBytes(file,
                             "<?xml version='1.0' ?>\r\n<NorrvikReport>\r\n<ToPTopOfFirst>1</ToPTopOfFirst>\r\n"
                             "<NClassInsertClass>Y</NClassInsertClass>\r\n<NClassNumLines>3</NClassNumLines>\r\n"
                             "<NClassLine2>'Class : '+Class</NClassLine2>\r\n<Unknown>x</Unknown>\r\n"
                             "<FinalResultOnly>y</FinalResultOnly>\r\n</NorrvikReport>\r\n"));
  ASSERT_TRUE(LoadCustomReportFile(file));
  EXPECT_EQ(1, CustomReport.NClassInsertClassTeam);
  EXPECT_EQ(QStringLiteral("'Class : '+Class"), CustomReport.NClassLine2);
  EXPECT_FALSE(CustomReport.FinalResultOnly);  // only "Y" is true
  EXPECT_EQ(3, CustomReport.HeaderNumLines);   // not in the file: start value
  EXPECT_EQ(1, CustomReport.CompNumLines);
  EXPECT_EQ(64, CustomReport.OtherLinesPerPage);

  ASSERT_TRUE(WriteFileBytes(file, "<NorrvikReport>\r\n<NClassInsertClass>N</NClassInsertClass>\r\n"));
  // With 2 set beforehand, the 0 expected below cannot be a leftover from before the load.
  CustomReport.NClassInsertClassTeam = 2;
  ASSERT_TRUE(LoadCustomReportFile(file));  // no closing root: read to the end
  EXPECT_EQ(0, CustomReport.NClassInsertClassTeam);
}

TEST_F(CustomReportFileTest, ASecondRootStartsAgainFromTheStartValues) {
  const QString file = path(QStringLiteral("Twice.NorrvikReport"));
  // The second opening root resets all that the first one set: CompNumLines goes from 4 back to 1
  // and Sort1 is emptied. Sort2, which stands between the roots, does not come through either, and
  // only Sort3 of the second root remains.
  ASSERT_TRUE(WriteFileBytes(file,
                             "<NorrvikReport>\r\n<CompNumLines>4</CompNumLines>\r\n<Sort1>Bib Ascending</Sort1>\r\n"
                             "</NorrvikReport>\r\n<Sort2>outside</Sort2>\r\n<NorrvikReport>\r\n"
                             "<Sort3>Random</Sort3>\r\n</NorrvikReport>\r\n"));
  ASSERT_TRUE(LoadCustomReportFile(file));
  EXPECT_EQ(1, CustomReport.CompNumLines);
  EXPECT_TRUE(CustomReport.Sort1.isEmpty());
  EXPECT_TRUE(CustomReport.Sort2.isEmpty());
  EXPECT_EQ(QStringLiteral("Random"), CustomReport.Sort3);
}

// The counts are held to their ranges instead (the report tests); the two
// choices keep the rule.
TEST_F(CustomReportFileTest, ANumberBeyond32BitsEndsTheReading) {
  const QString file = path(QStringLiteral("Big.NorrvikReport"));
  // 4294967296 is 2 to the power 32, one more than 32 bits can hold even unsigned, and cut to 32
  // bits it would pass as 0.
  ASSERT_TRUE(WriteFileBytes(file,
                             "<NorrvikReport>\r\n<ToPTopOfFirst>1</ToPTopOfFirst>\r\n"
                             "<NClassInsertClassTeam>4294967296</NClassInsertClassTeam>\r\n<Sort1>late</Sort1>\r\n"
                             "</NorrvikReport>\r\n"));
  // The load reports failure but does not roll back. ToPTopOfFirst, read before the bad number,
  // keeps its 1, while Sort1 after it is never reached and keeps its start value.
  EXPECT_FALSE(LoadCustomReportFile(file));
  EXPECT_EQ(1, CustomReport.ToPTopOfFirst);
  EXPECT_EQ(64, CustomReport.OtherLinesPerPage);
  EXPECT_TRUE(CustomReport.Sort1.isEmpty());
  EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("XMLFiles 11 std::out_of_range"))) << ErrorLogText.toStdString();
  // The file has to be closed on the failing path too, or later tag reads would go on inside it.
  EXPECT_TRUE(XmlSourceAtEnd()) << "the file was left open as tag source";
}

TEST_F(CustomReportFileTest, MissingAndUnreadableFilesAreShownAndGiveStartValues) {
  const QString missing = path(QStringLiteral("Gone.NorrvikReport"));
  // The old value shows that a load resets the definition even when the file cannot be opened, so
  // a failed load never leaves the previous report in place.
  CustomReport.Sort1 = QStringLiteral("stale");
  DialogScript::ExpectMessage(QStringLiteral("Custom Report Not Found\r\r") + missing);
  EXPECT_FALSE(LoadCustomReportFile(missing));
  EXPECT_TRUE(CustomReport.Sort1.isEmpty());

  const QString locked = path(QStringLiteral("Locked.NorrvikReport"));
  ASSERT_TRUE(WriteFileBytes(locked, "<NorrvikReport>\r\n<Sort1>x</Sort1>\r\n"));
  // Mode 0 takes away every permission, yet the file still exists, which separates the "Unable to
  // Read" message from "Not Found".
  ASSERT_EQ(0, ::chmod(QFile::encodeName(locked).constData(), 0));
  {
    // Permission bits do not keep root from reading, so the load runs in a block of its own under
    // AsOrdinaryUser.
    AsOrdinaryUser user;
    DialogScript::ExpectMessage(QStringLiteral("Unable to Read Custom Report\r\r") + locked);
    EXPECT_FALSE(LoadCustomReportFile(locked));
  }
  EXPECT_TRUE(CustomReport.Sort1.isEmpty());
}

TEST_F(CustomReportFileTest, ReportNamesMatchFilesWithoutRegardToCase) {
  CustomReport.Sort1 = QStringLiteral("first");
  ASSERT_TRUE(SaveCustomReportFile(dir.path(), QStringLiteral("Results")));
  CustomReport.Sort1 = QStringLiteral("second");
  // The name differs from the first only in case, so the existing file is overwritten and keeps
  // its first spelling, "Results". On a file system that respects case, a plain write would leave
  // two files.
  ASSERT_TRUE(SaveCustomReportFile(dir.path(), QStringLiteral("RESULTS")));  // replaces, no second file
  EXPECT_EQ(QStringList{QStringLiteral("Results.NorrvikReport")}, QDir(dir.path()).entryList(QDir::Files));
  ASSERT_TRUE(LoadCustomReportFile(path(QStringLiteral("results.norrvikreport"))));
  EXPECT_EQ(QStringLiteral("second"), CustomReport.Sort1);
}

TEST_F(CustomReportFileTest, RefusedNamesAndFoldersAreShownAndWriteNothing) {
  const QString refused =
      QStringLiteral("Unable to save custom report.\r\rThe report name may not contain \"/\", \"\\\" or \"..\".");
  for (const QString& name : {QStringLiteral("../Escape"), QStringLiteral("sub/Name"), QStringLiteral("a\\b"),
                              QStringLiteral("..")}) {
    // One message is announced for each call, as every refused name has to show it again.
    DialogScript::ExpectMessage(refused);
    EXPECT_FALSE(SaveCustomReportFile(dir.path(), name)) << name.toStdString();
  }
  // An empty folder argument means the data folder, so with that cleared as well there is nowhere
  // left to save.
  DataFolder.clear();
  DialogScript::ExpectMessage(QStringLiteral("Unable to save custom report.\r\rNo custom report folder selected."));
  EXPECT_FALSE(SaveCustomReportFile(QString(), QStringLiteral("Results")));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // The name "../Escape" would have landed one level up, so the parent folder is checked too.
  QDir parent(dir.path());
  parent.cdUp();
  EXPECT_FALSE(QFile::exists(parent.filePath(QStringLiteral("Escape.NorrvikReport"))));

  // An empty name is a name as any other.
  ASSERT_TRUE(SaveCustomReportFile(dir.path(), QString()));
  // On Unix a name that begins with a dot is hidden, and QDir::Files alone would not list it, so
  // the file is asked for by name.
  EXPECT_TRUE(QFile::exists(path(QStringLiteral(".NorrvikReport"))));
}
}  // namespace

namespace {
TEST_F(CustomReportFileTest, APastedLineBreakIsSavedAsOneBlankAndTheFileReadsBack) {
  // The reader takes one line at a time, so a line break inside a value would split its element
  // over two lines and lose the rest. CR LF counts as one break and becomes one blank, as does a
  // lone CR or LF. A break at the end of Sort1 leaves a trailing blank, which the reading keeps.
  CustomReport.CompLine1 = QStringLiteral("[Bib,L,5]\r\n+ [FullName,L,20]");
  CustomReport.ToPLine1 = QStringLiteral("'a'\n+'b'\r+'c'");
  CustomReport.Sort1 = QStringLiteral("Bib Ascending\r\n");
  // This element is written after the pasted lines, so getting 50 back instead of the start value
  // 64 shows that the reading went on past them.
  CustomReport.OtherLinesPerPage = 50;
  ASSERT_TRUE(SaveCustomReportFile(QString(), QStringLiteral("Pasted")));
  const QString file = path(QStringLiteral("Pasted.NorrvikReport"));
  EXPECT_TRUE(ReadFileBytes(file).contains("<CompLine1>[Bib,L,5] + [FullName,L,20]</CompLine1>\r\n"));
  // The reset makes sure that the values checked below come from the file.
  InitCustomReport(CustomReport);
  ASSERT_TRUE(LoadCustomReportFile(file));
  EXPECT_EQ(CustomReport.CompLine1, QStringLiteral("[Bib,L,5] + [FullName,L,20]"));
  EXPECT_EQ(CustomReport.ToPLine1, QStringLiteral("'a' +'b' +'c'"));
  EXPECT_EQ(CustomReport.Sort1, QStringLiteral("Bib Ascending "));
  EXPECT_EQ(CustomReport.OtherLinesPerPage, 50);
}
}  // namespace
