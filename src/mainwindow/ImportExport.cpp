/*
 * Moves competitors between the global Race and delimited text files, and keeps the column choices
 * in settings files. On export the stored column keys become captions, LineBuilder::Column turns
 * each caption into a cell, and the finished lines are saved together. On import
 * LoadImportFileLines decodes the file, SplitImportLine cuts each line, and RunCompetitorImport
 * finds or creates the competitor and passes each field to ApplyUse. Columns are recognised by
 * their text, so the lists offered to the user and the comparisons in Column and ApplyUse have to
 * use the same wording.
 */
#include "mainwindow/ImportExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <stdexcept>

#include "core/CodePageCheck.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "reports/USCSALib.h"

namespace {

const QString kUnit = QStringLiteral("ImportExport");

QString S(const char* text) { return QString::fromLatin1(text); }

bool IsSingle() { return RaceOptions.RaceTypeRadio == 0; }
bool IsDual() { return RaceOptions.RaceTypeRadio == 1; }
bool IsXC() { return RaceOptions.RaceTypeRadio == 2; }

// Gives for example "Custom 3 (Club)". The first 8 characters identify the field whatever its name
// is, and the comparisons and stored settings rely on them.
QString CustomCaption(int n) {
  return S("Custom ") + QString::number(n) + S(" (") + RaceOptions.CustomEdit(n) + S(")");
}
QString CourseEdit(int c) { return c == 1 ? RaceOptions.Course1Edit : RaceOptions.Course2Edit; }

// The competitor's own fields that the race uses, in the order both the
// export columns and the import uses list them; names sit after Initial.
void AppendCompetitorFields(QStringList& l, const QStringList& names) {
  // The order here is the order the user sees. The caller supplies the combined names because
  // export offers "Full Name" while import needs to know which name comes first.
  const RaceOptionsType& o = RaceOptions;
  if (o.ClassUsed) l << S("Class");
  if (o.TeamUsed) l << S("Team");
  if (o.GenderUsed) l << S("Gender");
  if (o.DistanceUsed) l << S("Distance");
  if (o.MemberUsed) l << S("Member#");
  l << S("First") << S("Last") << S("Initial") << names;
  // The two arrays are read with the same index, so a new address field has to go at the same
  // place in both.
  const bool addr[] = {o.AddressUsed, o.CityUsed, o.StateUsed, o.ZipUsed, o.CountryUsed, o.EMailUsed};
  const char* const addrNames[] = {"Address", "City", "State", "Zip", "Country", "EMail"};
  for (int k = 0; k < 6; ++k)
    if (addr[k]) l << S(addrNames[k]);
  if (o.BirthdateUsed) l << S("Birthdate");
  if (o.AgeUsed) l << S("Age");
  for (int n = 1; n <= 6; ++n)
    if (o.CustomUsed(n)) l << CustomCaption(n);
}

// The empty entry at 0 lets the result number 1 to 3 be used directly as the index.
const char* const kOrdinals[] = {"", "1st", "2nd", "3rd"};

// A TimesFormat of 1 writes plain seconds; other values write clock form. Trimming removes the
// padding that width adds.
QString FormatExportTime(int32_t ms, int width, int decimals, int32_t timesFormat) {
  return (timesFormat == 1 ? MsToSecondsText(ms, width, decimals) : MsToTimeText(ms, width, decimals)).trimmed();
}

// A result of 0 or less means there is no time to write, so the cell gets the text FormatResult
// has for that run.
QString RunResultText(const CompType& comp, int32_t run, int32_t tf) {
  const int32_t t = CalcResultTime(comp, run);
  return t > 0 ? FormatExportTime(t, 10, 2, tf) : FormatResult(comp, run).trimmed();
}

QString CourseResultText(const CompType& comp, int32_t course, int32_t k, int32_t tf) {
  const int32_t t = CalcCourseResultTime(comp, course, k);
  return t > 0 ? FormatExportTime(t, 10, 2, tf) : FormatCourseResult(comp, course, k).trimmed();
}

QString RankText(int32_t rank) { return rank == 0 ? QString() : QString::number(rank); }

// Compares runs a and a + 1, counted from 1. For a = 3, a competitor with two runs gets an empty
// cell, one with three gets run 3, and one with four gets the better of runs 3 and 4.
QString BestOfTwo(const CompType& comp, int32_t a, int32_t tf) {
  const int32_t runs = int32_t(comp.Results.size());
  if (runs < a + 1) return runs >= a ? RunResultText(comp, a, tf) : QString();
  const TimeType& r1 = comp.Results[size_t(a - 1)];
  const TimeType& r2 = comp.Results[size_t(a)];
  const bool t1 = r1.Status == StatusTime, t2 = r2.Status == StatusTime;
  // The second run wins when it is faster or when it alone has a time. A tie, or two runs without
  // a time, goes to the first.
  if ((t1 && t2 && CalcResultTime(comp, a + 1) < CalcResultTime(comp, a)) || (!t1 && t2))
    return RunResultText(comp, a + 1, tf);
  return RunResultText(comp, a, tf);
}

// The fields of one column; false when the caption names no column.
class LineBuilder {
 public:
  // The settings are kept by reference, so they must outlive the builder.
  LineBuilder(const ExportType& s) : s_(s), delim_(ExportDelimiter(s)) {}
  // Puts the delimiter before each value, the first included, so that no caller has to know its
  // position; Take cuts the leading one off. Bib 12 and "Lee" build ",12,Lee" and come out as
  // "12,Lee".
  void Add(const QString& value) {
    line_ += delim_;
    line_ += value;
  }
  // For text the user typed. Bibs, numbers, ranks and times go through Add and are not quoted.
  void AddQ(const QString& value) { Add(QuoteExportText(s_, value)); }
  QString Take() { return line_.mid(1, 99999); }
  bool Column(const QString& c, const CompType& comp, int32_t slot);

 private:
  const ExportType& s_;
  QChar delim_;
  QString line_;
};

// Each match uses the comma operator to add the cell and return true in one statement. Adding a
// column means adding its exact caption here and in AvailableExportColumns.
bool LineBuilder::Column(const QString& c, const CompType& comp, int32_t slot) {
  const int32_t tf = s_.TimesFormat;
  if (c == S("Bib")) return Add(comp.Bib), true;
  if (c == S("Class")) return AddQ(comp.Class), true;
  if (c == S("Team")) return AddQ(comp.Team), true;
  if (c == S("Gender")) return AddQ(comp.Gender), true;
  if (c == S("Distance")) return AddQ(comp.Distance), true;
  if (c == S("Member#")) return AddQ(comp.Member), true;
  if (c == S("First")) return AddQ(comp.FirstName), true;
  if (c == S("Last")) return AddQ(comp.LastName), true;
  // A missing initial is a null character, which must become an empty cell and not a character in
  // the file.
  if (c == S("Initial")) return AddQ(comp.Initial.isNull() ? QString() : QString(comp.Initial)), true;
  if (c == S("Full Name")) return AddQ(FormatCompName(comp)), true;
  if (c == S("Address")) return AddQ(comp.Address.Address), true;
  if (c == S("City")) return AddQ(comp.Address.City), true;
  if (c == S("State")) return AddQ(comp.Address.State), true;
  if (c == S("Zip")) return AddQ(comp.Address.Zip), true;
  if (c == S("Country")) return AddQ(comp.Address.Country), true;
  if (c == S("EMail")) return AddQ(comp.Address.EMail), true;
  if (c == S("Birthdate")) return AddQ(comp.Birthdate), true;
  if (c == S("Age")) return Add(QString::number(comp.Age)), true;
  // Compares "Custom n" without the name in brackets, so renaming the field does not break the
  // match.
  for (int n = 1; n <= 6; ++n)
    if (c.left(8) == CustomCaption(n).left(8)) return AddQ(comp.Custom(n)), true;
  for (int r = 1; r <= 4; ++r) {
    const QString n = QString::number(r);
    if (c == S("Run ") + n + S(" Result")) return Add(RunResultText(comp, r, tf)), true;
    if (c == S("Overall Rank Run ") + n) return Add(RankText(CalcOverallRank(comp, slot, r))), true;
    if (c == S("Class Rank Run ") + n) return Add(RankText(CalcClassRank(comp, slot, r))), true;
  }
  // This column can add several cells, one per run, and adds none for a competitor without runs.
  if (c == S("All Results")) {
    for (int32_t r = 1; r <= int32_t(comp.Results.size()); ++r) Add(RunResultText(comp, r, tf));
    return true;
  }
  // The first 19 characters end with the course number, as in "1st Result on Crs 1". The course
  // name behind it is left out, so a setting saved under other names still finds its course.
  for (int k = 1; k <= 3; ++k)
    for (int course = 1; course <= 2; ++course)
      if (c.left(19) == S(kOrdinals[k]) + S(" Result on Crs ") + QString::number(course))
        return Add(CourseResultText(comp, course, k, tf)), true;
  for (int course = 1; course <= 2; ++course)
    if (c.left(18) == S("Rank 1st Run Crs ") + QString::number(course))
      return Add(RankText(CalcCourseRank(comp, slot, course, 1))), true;
  if (c == S("Final Result")) return Add(RunResultText(comp, kFinalRun, tf)), true;
  if (c == S("Overall Rank Final Result")) return Add(RankText(CalcOverallRank(comp, slot, kFinalRun))), true;
  if (c == S("Class Rank Final Result")) return Add(RankText(CalcClassRank(comp, slot, kFinalRun))), true;
  // The times of day come from the first run. Without runs the pointer is null and these cells are
  // empty.
  const TimeType* run1 = comp.Results.empty() ? nullptr : &comp.Results[0];
  // Times of day stay in clock form whatever TimesFormat says, while the intermediates below
  // follow it.
  auto tod = [&](int32_t ms) { return run1 ? MsToTimeText(ms, 12, 3).trimmed() : QString(); };
  if (c == S("Assigned Start")) return Add(tod(run1 ? run1->AssignedStart : 0)), true;
  if (c == S("Start TOD")) return Add(tod(run1 ? run1->Start : 0)), true;
  if (c == S("Finish TOD")) return Add(tod(run1 ? run1->Finish : 0)), true;
  for (int i = 1; i <= 10; ++i)
    if (c == S("Intermediate ") + QString::number(i) + S(" TOD"))
      return Add(run1 ? FormatExportTime(run1->Int(i), 12, 3, tf) : QString()), true;
  if (c == S("Team Score")) return Add(FormatTeamScoringPoints(comp).trimmed()), true;
  if (c == S("Team Total")) return Add(FormatTeamScoringTotal(comp).trimmed()), true;
  if (c == S("Team Rank")) return Add(FormatTeamScoringRank(comp).trimmed()), true;
  if (c == S("Best of runs 1 and 2")) return Add(BestOfTwo(comp, 1, tf)), true;
  if (c == S("Best of runs 3 and 4")) return Add(BestOfTwo(comp, 3, tf)), true;
  // FindBestCourseRun supplies which of the competitor's results on that course to write.
  if (c == S("Best of Left Course")) return Add(CourseResultText(comp, 1, FindBestCourseRun(comp, 1), tf)), true;
  if (c == S("Best of Right Course")) return Add(CourseResultText(comp, 2, FindBestCourseRun(comp, 2), tf)), true;
  for (int r = 1; r <= 2; ++r) {
    for (int i = 1; i <= 3; ++i)
      if (c == S("Run ") + QString::number(r) + S(" Intermediate ") + QString::number(i))
        return Add(FormatSegmentTime(comp, QString::number(r) + S("S") + QString::number(i) + S("3"))), true;
    // The run count is checked before indexing, because a competitor may have fewer runs than the
    // column asks for.
    if (c == S("Run ") + QString::number(r) + S(" Speed 1"))
      return Add(int32_t(comp.Results.size()) < r ? QString()
                                                   : FormatSpeedWithUnit(comp.Results[size_t(r - 1)], 1).trimmed()),
             true;
  }
  return false;
}

// Done once per file rather than per line. The captions depend on the race options of the moment,
// while the settings hold the keys.
QStringList CaptionsOf(const ExportType& s) {
  QStringList captions;
  captions.reserve(s.ExportColumn.size());
  for (const QString& key : s.ExportColumn) captions << ExportColumnCaption(key);
  return captions;
}

// Uses slot as an index without checking it; BuildExportLine and WriteExportFile check the range
// before calling.
QString LineFor(const ExportType& s, const QStringList& captions, int32_t slot) {
  LineBuilder b(s);
  const CompType& comp = Race.Comps[size_t(slot)];
  for (const QString& c : captions) b.Column(c, comp, slot);
  return b.Take();
}

QString HeaderFor(const ExportType& s, const QStringList& captions) {
  if (!s.IncludeHeaderLine) return QString();
  LineBuilder b(s);
  // Captions are quoted like text fields, since a course or custom name may hold the delimiter.
  for (const QString& c : captions) b.AddQ(c);
  return b.Take();
}

}  // namespace

// --- Export -----------------------------------------------------------

QString ExportColumnKey(const QString& caption) {
  const QString t = caption.trimmed();
  // Keeps "Custom n" and drops the name in brackets, so a saved setting does not depend on it.
  if (t.left(6) == S("Custom")) return t.left(8);
  // Has to come before the "Run 1" test: otherwise "Run 1 Intermediate 2" would be cut down to
  // "Crs 1" and lose its meaning.
  if (t.contains(S("Intermediate")) || t.contains(S("Speed"))) return t;
  if (t.left(5) == S("Run 1") || t.left(5) == S("Crs 1")) return S("Crs 1");
  if (t.left(5) == S("Run 2") || t.left(5) == S("Crs 2")) return S("Crs 2");
  if (t == S("Final Result")) return S("Total");
  if (t == S("Overall Rank Final Result")) return S("Overall Total Rank");
  if (t == S("Class Rank Final Result")) return S("Class Total Rank");
  return t;
}

// The way back from ExportColumnKey, worded for the current race: the key "Crs 1" reads "Run 1
// Result" in a single-course race and "Crs 1" with the course name in others. A key without a rule
// is its own caption.
QString ExportColumnCaption(const QString& key) {
  for (int n = 1; n <= 6; ++n)
    if (key == S("Custom ") + QString::number(n)) return CustomCaption(n);
  for (int c = 1; c <= 2; ++c)
    if (key == S("Crs ") + QString::number(c))
      return IsSingle() ? S("Run ") + QString::number(c) + S(" Result")
                        : S("Crs ") + QString::number(c) + S(" (") + CourseEdit(c) + S(")");
  if (key == S("Total")) return S("Final Result");
  if (key == S("Overall Total Rank")) return S("Overall Rank Final Result");
  if (key == S("Class Total Rank")) return S("Class Rank Final Result");
  return key;
}

// Offers what the race type and options can fill. The wording must stay what LineBuilder::Column
// compares against.
QStringList AvailableExportColumns() {
  QStringList l{S("Bib")};
  AppendCompetitorFields(l, {S("Full Name")});
  if (IsSingle()) {
    for (int r = 1; r <= 4; ++r) l << S("Run ") + QString::number(r) + S(" Result");
    l << S("All Results");
    for (int r = 1; r <= 4; ++r) l << S("Overall Rank Run ") + QString::number(r);
    for (int r = 1; r <= 4; ++r) l << S("Class Rank Run ") + QString::number(r);
  }
  if (IsDual() || IsXC()) {
    // The result number is the outer loop, so both courses' first results are listed before the
    // second ones.
    for (int k = 1; k <= 3; ++k)
      for (int c = 1; c <= 2; ++c)
        l << S(kOrdinals[k]) + S(" Result on Crs ") + QString::number(c) + S(" (") + CourseEdit(c) + S(")");
    for (int c = 1; c <= 2; ++c) l << S("Rank 1st Run Crs ") + QString::number(c) + S(" (") + CourseEdit(c) + S(")");
  }
  l << S("Final Result") << S("Overall Rank Final Result") << S("Class Rank Final Result");
  if (IsXC()) {
    l << S("Assigned Start") << S("Start TOD") << S("Finish TOD");
    for (int i = 1; i <= 10; ++i) l << S("Intermediate ") + QString::number(i) + S(" TOD");
  }
  if (RaceOptions.TeamScoringCheckBox) l << S("Team Score") << S("Team Total") << S("Team Rank");
  if (IsSingle()) l << S("Best of runs 1 and 2") << S("Best of runs 3 and 4");
  if (IsDual()) l << S("Best of Left Course") << S("Best of Right Course");
  if (IsSingle() && (Race.Intermediates.NumIntermediates > 0 || Race.Intermediates.NumST > 0))
    for (int r = 1; r <= 2; ++r) {
      for (int i = 1; i <= 3; ++i) l << S("Run ") + QString::number(r) + S(" Intermediate ") + QString::number(i);
      l << S("Run ") + QString::number(r) + S(" Speed 1");
    }
  return l;
}

QChar ExportDelimiter(const ExportType& settings) {
  // 0 means a comma and other values a tab; SplitImportLine reads its number the same way.
  return settings.Delimiter == 0 ? QLatin1Char(',') : QLatin1Char('\t');
}

QString QuoteExportText(const ExportType& settings, const QString& text) {
  // A single blank counts as an empty field. With quoting on, the cell is then a pair of quotes
  // with nothing between.
  const QString v = text == S(" ") ? QString() : text;
  if (!settings.QuotedTextFields) return v;
  // A quote inside is written twice, as spreadsheets and our import read it;
  // a single one would end the field there.
  QString doubled = v;
  doubled.replace(QLatin1Char('"'), S("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString BuildExportLine(const ExportType& settings, int32_t slot) {
  // A slot outside the table gives an empty line, not an error.
  if (slot < 1 || slot > kNumCompSlots) return QString();
  return LineFor(settings, CaptionsOf(settings), slot);
}

QString BuildHeaderLine(const ExportType& settings) { return HeaderFor(settings, CaptionsOf(settings)); }

void WriteExportFile(const ExportType& settings, int32_t start, int32_t fini, const QString& fileName) {
  // Checked before any line is built, so a bad range leaves an existing file as it was. With no
  // competitors no range passes, because start must be at least 1 and fini at most 0.
  if (start < 1 || fini > Race.NumComps || start > fini)
    throw std::runtime_error("Select a valid competitor range before exporting.");
  const QStringList captions = CaptionsOf(settings);
  QStringList lines;
  // Room for both ends of the range and one header line.
  lines.reserve(fini - start + 2);
  if (settings.IncludeHeaderLine) lines << HeaderFor(settings, captions);
  for (int32_t slot = start; slot <= fini; ++slot) lines << LineFor(settings, captions, slot);
  SaveStringsAtomic(lines, fileName);
}

// --- Import -----------------------------------------------------------

namespace {

// The reading older lists were made for: every double quote is dropped and
// none protects a delimiter. A line whose quoted field never closes is read
// this way whole, so a stray quote splits as it always has.
QStringList SplitIgnoringQuotes(QStringView rest, QChar d) {
  QStringList fields;
  // Stops when just blanks are left, so "a,b," gives two fields while "a,,b" gives three. Callers
  // have to expect lines shorter than the column list.
  while (fields.size() < kMaxImportFields && !rest.trimmed().isEmpty()) {
    const qsizetype at = rest.indexOf(d);
    QString field = (at < 0 ? rest : rest.left(at)).toString();
    field.remove(QLatin1Char('"'));
    fields << field;
    rest = at < 0 ? QStringView() : rest.mid(at + 1, 9999);
  }
  return fields;
}

}  // namespace

// Cuts one line, honouring quotes: 12,"Lee, Ann",M gives the three fields 12, then Lee, Ann, then
// M. Fields are not trimmed here; ApplyUse trims where it matters.
QStringList SplitImportLine(const QString& line, int32_t delimiter) {
  const QChar d = delimiter == 0 ? QLatin1Char(',') : QLatin1Char('\t');
  const QChar quote = QLatin1Char('"');
  QStringList fields;
  // A view into line, moved forward field by field without copying the remainder.
  QStringView rest(line);
  while (fields.size() < kMaxImportFields && !rest.trimmed().isEmpty()) {
    QString field;
    qsizetype from = 0;  // where the text outside any quotes begins
    // A quote opens a quoted field when it is the very first character; after a blank it is
    // treated as stray. The loop condition ensures that rest has a first character.
    if (rest.front() == quote) {
      // Spreadsheets quote a cell that holds the delimiter and write a quote
      // inside it as two; our own export does the same.
      qsizetype i = 1;
      for (;;) {
        // For "a""b" the first hit is at 2 and another quote follows, so a and one quote are kept
        // and the search goes on from 4. The hit at 5 stands alone and closes the field, leaving
        // from at 6.
        const qsizetype q = rest.indexOf(quote, i);
        // Starts again with the whole line, discarding the fields already cut, so that one line is
        // not read by two different rules.
        if (q < 0) return SplitIgnoringQuotes(line, d);
        field += rest.mid(i, q - i);
        if (q + 1 < rest.size() && rest[q + 1] == quote) {
          field += quote;
          i = q + 2;
          continue;
        }
        from = q + 1;
        break;
      }
    }
    // Text after the closing quote still belongs to the field, as in a cell
    // typed  "Smith" Jr ; its own quotes are dropped as in an unquoted field.
    const qsizetype at = rest.indexOf(d, from);
    // The delimiter was searched from behind the closing quote, so those inside the quotes do not
    // count. "Smith" Jr gives Smith plus the tail, joined as Smith Jr.
    QString tail = (at < 0 ? rest.mid(from) : rest.mid(from, at - from)).toString();
    tail.remove(quote);
    fields << field + tail;
    rest = at < 0 ? QStringView() : rest.mid(at + 1, 9999);
  }
  return fields;
}

// A field of blanks counts as empty, so a row of bare delimiters has no data.
bool ImportLineHasData(const QStringList& fields) {
  for (const QString& f : fields)
    if (!f.trimmed().isEmpty()) return true;
  return false;
}

bool LoadImportFileLines(const QString& fileName, QStringList& lines, QString* error) {
  lines.clear();
  QFile f(fileName);
  // The size is tested before opening, so that an oversized file is not read into memory. A file
  // that does not exist passes this test and is reported by open below.
  if (f.size() > kMaxLineFileBytes) {
    if (error) *error = S("File is too large to import.");
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // The encoding is settled for the whole file at once: a byte-order mark decides first, then the
  // content, and code page 1252 is what remains.
  const QByteArray bytes = f.readAll();
  // Lists saved on Linux and by today's spreadsheets are UTF-8, mostly
  // without a byte-order mark; read as code page 1252 their umlauts would
  // become two letters each and stay so in the race.
  if (bytes.startsWith("\xEF\xBB\xBF"))
    lines = SplitTextLines(QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3));
  else if (IsMultiByteUtf8(bytes))
    lines = SplitTextLines(QString::fromUtf8(bytes));
  else
    lines = SplitCp1252Lines(bytes);
  return true;
}

int32_t ScanImportColumns(const QStringList& lines, int32_t linesToIgnore, int32_t delimiter) {
  int32_t columns = 0;
  // A negative count of lines to ignore is taken as 0; RunCompetitorImport starts at the same
  // line.
  for (qsizetype k = qMax<qsizetype>(0, linesToIgnore); k < lines.size(); ++k) {
    const QStringList fields = SplitImportLine(lines[k], delimiter);
    // The widest line with data sets the number of columns. Empty spreadsheet rows are left out,
    // as they could be wider than the real ones.
    if (ImportLineHasData(fields)) columns = qMax(columns, int32_t(fields.size()));
  }
  return columns;
}

QStringList ImportColumnPickList() {
  // "--" marks a column to be skipped. Every other entry has to match a use that ApplyUse or the
  // bib lookup knows.
  QStringList l{S("--"), S("Bib")};
  AppendCompetitorFields(l, {S("First Last"), S("Last First")});
  // These race types take results by run number; a dual race takes them by course, because there
  // the course has to be stored with the run.
  if (IsSingle() || IsXC()) {
    l << S("Result");
    for (int r = 1; r <= 6; ++r) l << S("Result Run ") + QString::number(r);
  }
  if (IsDual())
    for (int c = 1; c <= 2; ++c) l << S("Crs ") + QString::number(c) + S(" Result (") + CourseEdit(c) + S(")");
  l << S("Assigned Start") << S("Start TOD") << S("Finish TOD");
  for (int i = 1; i <= 10; ++i) l << S("Intermediate ") + QString::number(i) + S(" TOD");
  return l;
}

QString ImportUseDisplay(const QString& storedUse) {
  for (int n = 1; n <= 6; ++n)
    if (storedUse == S("Custom ") + QString::number(n)) return CustomCaption(n);
  return storedUse;
}

// Cuts "Custom 2 (Club)" to "Custom 2", so the stored use survives a renamed field;
// ImportUseDisplay puts the current name back.
QString ImportUseStored(const QString& use) {
  const QString t = use.trimmed();
  return t.startsWith(S("Custom")) ? t.left(8) : t;
}

// The counts mean the same in each mode, but the wording follows what happened to the duplicates.
// With overwrite 0, 12 new and 1 duplicate, the text says 12 competitors imported and 1 duplicate
// not imported.
QString ImportSummaryText(int32_t overwrite, int32_t newCount, int32_t duplicates) {
  const QString n = QString::number(newCount), d = QString::number(duplicates);
  if (overwrite == 0)
    return n + Pluralize(S(" competitor"), newCount) + S(" imported") + S("\r") + d +
           Pluralize(S(" duplicate"), duplicates) + S(" not imported");
  return n + Pluralize(S(" new competitor"), newCount) + S(" imported") + S("\r") + d +
         Pluralize(S(" duplicate"), duplicates) + (overwrite == 1 ? S(" updated") : S(" replaced"));
}

namespace {

// Blank and unreadable texts both give 0, meaning no time. Messages are off, since a badly chosen
// column would otherwise bring one up for each line.
int32_t ParseImportTime(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  int32_t ms = 0;
  return TimeTextToMs(t, ms, false) ? ms : 0;
}

// The time-of-day columns all describe the first run, so whichever of them comes first creates it
// and the others fill the same one.
TimeType& Run1(CompType& comp) {
  if (comp.Results.empty()) AppendTimeRecord(comp);
  return comp.Results[0];
}

// Called after the start and again after the finish, so their column order does not matter. The
// status becomes StatusTime once both are there and the finish is later; otherwise it is left as
// it was.
void TimeRule(TimeType& run) {
  if (run.Start != 0 && run.Finish > run.Start) run.Status = StatusTime;
}

// Stores one field according to the stored form of its use. A blank cell empties plain text fields
// such as Class or City, but leaves results, Gender and Initial as they were. A use not known here
// does nothing. Bib is skipped because RunCompetitorImport has already used it to find the record.
void ApplyUse(CompType& comp, const QString& use, const QString& field) {
  if (use == S("--") || use == S("Bib") || use.isEmpty()) return;
  if (use == S("Class")) comp.Class = field.trimmed();
  else if (use == S("Team")) comp.Team = field.trimmed();
  else if (use == S("Gender")) {
    // The first letter decides, in either case: M gives M, while F, L or W gives F. Another letter
    // keeps the present value.
    const QChar g = field.isEmpty() ? QChar() : field[0].toUpper();
    if (g == QLatin1Char('M')) comp.Gender = S("M");
    else if (g == QLatin1Char('F') || g == QLatin1Char('L') || g == QLatin1Char('W')) comp.Gender = S("F");
  } else if (use == S("Distance")) comp.Distance = field;
  else if (use == S("Member#")) {
    if (RaceOptions.USCSACheckBox) {
      // The number is stored as the list writes it, not as the file does. A number that is not
      // found leaves the member field unchanged.
      const int32_t k = IsValidUSCSANumber(field);
      if (k > 0 && k < int32_t(USCSAList.size())) comp.Member = USCSAList[size_t(k)].Number;
    } else {
      comp.Member = field;
    }
  } else if (use == S("First")) comp.FirstName = field;
  else if (use == S("Last")) comp.LastName = field;
  else if (use == S("Initial")) {
    if (!field.isEmpty()) comp.Initial = field[0];
  } else if (use == S("First Last") || use == S("Last First")) {
    // Splits at the first blank, so "Anna Maria Lee" read as "First Last" gives Anna and Maria
    // Lee. Without a blank just the name that comes first is filled.
    const qsizetype blank = field.indexOf(QLatin1Char(' '));
    QString& before = use == S("First Last") ? comp.FirstName : comp.LastName;
    QString& after = use == S("First Last") ? comp.LastName : comp.FirstName;
    if (blank >= 0) {
      before = field.left(blank);
      after = field.mid(blank + 1, 99);
    } else {
      before = field;
    }
  } else if (use == S("Address")) comp.Address.Address = field;
  else if (use == S("City")) comp.Address.City = field;
  else if (use == S("State")) comp.Address.State = field;
  else if (use == S("Zip")) comp.Address.Zip = field;
  else if (use == S("Country")) comp.Address.Country = field;
  else if (use == S("EMail")) comp.Address.EMail = field;
  else if (use == S("Birthdate")) comp.Birthdate = field;
  else if (use == S("Age")) comp.Age = StrToIntSafe(field);
  else if (use.left(7) == S("Custom ") && use.size() >= 8 && use[7] >= QLatin1Char('1') && use[7] <= QLatin1Char('6'))
    comp.Custom(use[7].digitValue()) = field;
  else if (use == S("Result")) {
    // Returns before a run is added; otherwise each empty cell would leave an empty run behind.
    if (field.trimmed().isEmpty()) return;
    // The return value is the new run's number counted from 1, hence r - 1 as the index. A value
    // of 0 or less means there is no run to fill.
    const int32_t r = AppendTimeRecord(comp);
    if (r > 0) SetResultFromText(comp.Results[size_t(r - 1)], field);
  } else if (use.size() == 12 && use.startsWith(S("Result Run ")) && use[11] >= QLatin1Char('1') &&
             use[11] <= QLatin1Char('6')) {
    if (field.trimmed().isEmpty()) return;
    // Runs before the wanted one are created if needed: "Result Run 3" for a competitor without
    // runs makes three and fills the last, so the run number is kept.
    const int n = use[11].digitValue();
    while (int32_t(comp.Results.size()) < n) AppendTimeRecord(comp);
    SetResultFromText(comp.Results[size_t(n - 1)], field);
  } else if (use.left(12) == S("Crs 1 Result") || use.left(12) == S("Crs 2 Result")) {
    if (field.trimmed().isEmpty()) return;
    const int32_t r = AppendTimeRecord(comp);
    if (r <= 0) return;
    TimeType& run = comp.Results[size_t(r - 1)];
    SetResultFromText(run, field);
    // Character 4 is the course number in "Crs 2 Result". The run stores courses from 0, so course
    // 2 becomes 1.
    if (use[4] == QLatin1Char('2')) run.Course = 1;
  } else if (use == S("Assigned Start")) Run1(comp).AssignedStart = ParseImportTime(field);
  else if (use == S("Start TOD")) {
    TimeType& run = Run1(comp);
    run.Start = ParseImportTime(field);
    TimeRule(run);
  } else if (use == S("Finish TOD")) {
    TimeType& run = Run1(comp);
    run.Finish = ParseImportTime(field);
    TimeRule(run);
  } else {
    for (int i = 1; i <= 10; ++i)
      if (use == S("Intermediate ") + QString::number(i) + S(" TOD")) {
        Run1(comp).Int(i) = ParseImportTime(field);
        return;
      }
  }
}

}  // namespace

// Works line by line directly on Race, so lines read before an early return or an exception stay
// imported. Completed is set at the very end, and the caller has to look at it before using the
// summary.
ImportOutcome RunCompetitorImport(const QStringList& lines, const ImportType& settings) {
  ImportOutcome out;
  try {
    QStringList uses;
    uses.reserve(settings.ColumnUse.size());
    for (const QString& u : settings.ColumnUse) uses << ImportUseStored(u);
    // If two columns are marked as Bib, the last one counts; -1 means there is none.
    const qsizetype bibColumn = uses.lastIndexOf(S("Bib"));
    // Competitors whose imported text a save would not keep, told in the
    // summary by count and the first few names.
    constexpr qsizetype kLostNamesShown = 3;
    QSet<int32_t> lostSlots;
    QStringList lostNames;
    if (bibColumn < 0 &&
        MessageDlg(S("A column for 'Bib' was not defined.\r\rA new entry will be created for all entries in the "
                     "import file"),
                   TMsgDlgType::mtInformation, mbOKCancel) != mrOk)
      return out;
    for (qsizetype k = qMax<qsizetype>(0, settings.LinesToIgnore); k < lines.size(); ++k) {
      const QStringList fields = SplitImportLine(lines[k], settings.Delimiter);
      // Spreadsheets write ",,," rows below the last entry; each would
      // otherwise become a competitor without a bib.
      if (!ImportLineHasData(fields)) continue;
      // A line too short to reach the bib column is treated like one with a blank bib and becomes
      // a new entry.
      const QString bib = bibColumn >= 0 && bibColumn < fields.size() ? fields[bibColumn].trimmed() : QString();
      int32_t slot = 0;
      // Blank bibs are not looked up, as they would all count as the same competitor.
      if (bibColumn >= 0 && !bib.isEmpty() && FindCompetitorByBib(bib, slot)) {
        out.Duplicates += 1;
        // With 0 the duplicate is counted and skipped. With 1 its fields are written over the
        // present record, and with 2 the record is emptied first.
        if (settings.Overwrite == 0) continue;
        if (settings.Overwrite == 2) {
          // The cleared record is a new competitor to the live-results
          // service; the old one is told as deleted, or it would stay
          // listed there beside the new one.
          const QString& id = Race.Comps[size_t(slot)].SKID;
          // Must run before ClearCompetitor, because id refers to text inside the record being
          // cleared.
          if (!id.isEmpty()) Race.SKDeletions += QLatin1Char('|') + id;
          ClearCompetitor(Race.Comps[size_t(slot)]);
          // The bib is put back by hand, since ApplyUse ignores the Bib column.
          Race.Comps[size_t(slot)].Bib = bib;
        }
      } else {
        // A bib starting with F, in either case, is a forerunner and is not held to the competitor
        // limit.
        const bool forerunner = bib.left(1).toUpper() == S("F");
        if (!forerunner && Race.NumComps >= kMaxCompetitors) {
          MessageDlg(S("Import not completed\r\rCan't have more than ") + QString::number(kMaxCompetitors) +
                         S("Competitors!"),
                     TMsgDlgType::mtError, mbOK);
          return out;
        }
        if (bib.isEmpty()) {
          // A line without a bib still gets its own slot, as a new entry.
          Race.NumComps += 1;
          // Numbered from 1, so the new count is also the new slot. The slot is cleared next, as
          // it may still hold old data.
          slot = Race.NumComps;
          ClearCompetitor(Race.Comps[size_t(slot)]);
        } else {
          AddCompetitor(bib, slot);
          if (slot == 0) return out;  // no free forerunner slot: said by AddCompetitor
        }
        out.New += 1;
      }
      CompType& comp = Race.Comps[size_t(slot)];
      bool losesChars = false;
      for (qsizetype c = 0; c < uses.size(); ++c) {
        // Columns missing at the end of a short line are handled as empty fields.
        const QString field = c < fields.size() ? fields[c] : QString();
        ApplyUse(comp, uses[c], field);
        // A skipped column is not stored, so its characters cannot be lost.
        if (uses[c] != S("--") && !CharsOutsideCp1252(field).isEmpty()) losesChars = true;
      }
      // Waits until all columns are in, because the lookup needs the names and team, which may
      // stand to the right of the member column. A number that was imported is kept.
      if (RaceOptions.USCSACheckBox && comp.Member.isEmpty()) LookupUSCSANumber(comp.LastName, comp.FirstName, comp.Team, comp.Member);
      StampCompetitor(comp);
      // Two lines of the file can lead to the same slot; the set makes sure that competitor is
      // counted and named once.
      if (losesChars && !lostSlots.contains(slot)) {
        lostSlots.insert(slot);
        if (lostNames.size() < kLostNamesShown) lostNames << LostCharsCompName(comp);
      }
    }
    out.Completed = true;
    out.Summary = ImportSummaryText(settings.Overwrite, out.New, out.Duplicates);
    const QString lost = LostCharsImportLine(int32_t(lostSlots.size()), lostNames);
    if (!lost.isEmpty()) out.Summary += S("\r\r") + lost;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    // The counts in out keep their values from before the exception, but no summary is promised.
    out.Completed = false;
  }
  return out;
}

// --- Settings files -----------------------------------------------------

QString ExportSettingsFolder() { return JoinPath(CurrentDataFolder, S("Export Settings")); }
QString ImportSettingsFolder() { return JoinPath(CurrentDataFolder, S("Import Settings")); }

// Reads one line holding one element: <Delimiter>1</Delimiter> gives the tag Delimiter, the value
// 1 and the number 1. A line without a complete tag gives an empty tag, and a closing tag on its
// own line keeps its slash, which ReadSettingsBlocks uses to find the end of a block.
void ReadSettingsTagLine(const QString& line, QString& tag, QString& value, int32_t& number) {
  tag.clear();
  value.clear();
  number = 0;
  // Skips the XML declaration, and with it any other line that contains a question mark.
  if (line.contains(QLatin1Char('?'))) return;
  const qsizetype open = line.indexOf(QLatin1Char('<'));
  if (open < 0) return;
  const qsizetype close = line.indexOf(QLatin1Char('>'), open);
  if (close < 0) return;
  tag = line.mid(open + 1, close - open - 1);
  const QString rest = line.mid(close + 1, 999);
  // Searches from the right, so a < inside the value does not cut it short.
  const qsizetype end = rest.lastIndexOf(QLatin1Char('<'));
  value = end < 0 ? rest : rest.left(end);
  number = StrToIntSafe(value);
}

// Each element needs a line of its own, because the reader takes one tag per line. The columns are
// repeated elements, and their order is the column order.
QStringList ExportSettingsFileLines(const ExportType& s) {
  QStringList l{S("<?xml version='1.0' ?>"), S("<ExportOptions>")};
  l << S("  <Delimiter>") + QString::number(s.Delimiter) + S("</Delimiter>");
  l << S("  <TimesFormat>") + QString::number(s.TimesFormat) + S("</TimesFormat>");
  l << S("  <Quoted>") + BoolToTF(s.QuotedTextFields) + S("</Quoted>");
  l << S("  <Header>") + BoolToTF(s.IncludeHeaderLine) + S("</Header>");
  for (const QString& c : s.ExportColumn) l << S("  <ExportColumn>") + c + S("</ExportColumn>");
  l << S("</ExportOptions>");
  return l;
}

QStringList ImportSettingsFileLines(const ImportType& s) {
  QStringList l{S("<?xml version='1.0' ?>"), S("<ImportOptions>")};
  l << S("  <Delimiter>") + QString::number(s.Delimiter) + S("</Delimiter>");
  l << S("  <LinesToIgnore>") + QString::number(s.LinesToIgnore) + S("</LinesToIgnore>");
  l << S("  <Overwrite>") + QString::number(s.Overwrite) + S("</Overwrite>");
  for (const QString& u : s.ColumnUse) l << S("  <ColumnUse>") + u + S("</ColumnUse>");
  l << S("</ImportOptions>");
  return l;
}

void WriteExportSettingsFile(const QString& fileName, const ExportType& s) {
  SaveStringsAtomic(ExportSettingsFileLines(s), fileName);
}

void WriteImportSettingsFile(const QString& fileName, const ImportType& s) {
  SaveStringsAtomic(ImportSettingsFileLines(s), fileName);
}

namespace {
// Reads the elements of every root block of a settings file; onRoot runs at
// each opening tag of the root, take for each element inside it.
bool ReadSettingsBlocks(const QString& fileName, const QString& root, const std::function<void()>& onRoot,
                        const std::function<void(const QString&, const QString&, int32_t)>& take) {
  QStringList lines;
  // False means the file could not be loaded. A file without the root tag still gives true, with
  // no element taken.
  if (!LoadFileLines(fileName, lines)) return false;
  const QString closing = QLatin1Char('/') + root;
  QString tag, value;
  int32_t number = 0;
  for (qsizetype k = 0; k < lines.size(); ++k) {
    ReadSettingsTagLine(lines[k], tag, value, number);
    if (tag != root) continue;
    onRoot();
    // Continues with the outer loop's counter, so the search for another block goes on behind the
    // closing tag. If that tag is missing, the block runs to the end of the file.
    for (++k; k < lines.size(); ++k) {
      ReadSettingsTagLine(lines[k], tag, value, number);
      if (tag == closing) break;
      take(tag, value, number);
    }
  }
  return true;
}
}  // namespace

bool ReadExportSettingsFile(const QString& fileName, ExportType& s) {
  // Filled separately and copied at the end, so that s is unchanged when the file cannot be
  // loaded. Elements missing from the file get the defaults of ExportType.
  ExportType read;
  if (!ReadSettingsBlocks(
          fileName, S("ExportOptions"), [&] { read = ExportType{}; },
          [&](const QString& tag, const QString& value, int32_t number) {
            // Unknown tags are ignored. The resetting at each root tag means that the last block
            // in the file wins.
            if (tag == S("Delimiter")) read.Delimiter = number;
            else if (tag == S("TimesFormat")) read.TimesFormat = number;
            else if (tag == S("Quoted")) read.QuotedTextFields = value == S("T");
            else if (tag == S("Header")) read.IncludeHeaderLine = value == S("T");
            else if (tag == S("ExportColumn")) read.ExportColumn << value.trimmed();
          }))
    return false;
  s = read;
  return true;
}

bool ReadImportSettingsFile(const QString& fileName, ImportType& s) {
  ImportType read;
  // Unlike the export, a second root block adds to the first.
  if (!ReadSettingsBlocks(
          fileName, S("ImportOptions"), [] {},
          [&](const QString& tag, const QString& value, int32_t number) {
            if (tag == S("Delimiter")) read.Delimiter = number;
            else if (tag == S("LinesToIgnore")) read.LinesToIgnore = number;
            else if (tag == S("Overwrite")) read.Overwrite = number;
            else if (tag == S("ColumnUse")) read.ColumnUse << value.trimmed();
          }))
    return false;
  s = read;
  return true;
}

namespace {
void EnsureSample(const QString& folder, const QString& name, const QStringList& lines) {
  try {
    // The folder, not the file, is the sign that the sample was made: a user who deletes the
    // sample does not get it back while the folder exists.
    if (QFileInfo::exists(folder)) return;
    if (!QDir().mkpath(folder)) return;
    SaveStringsAtomic(lines, JoinPath(folder, name));
  } catch (...) {
    // A sample is a convenience; the dialog works without it.
  }
}
}  // namespace

void EnsureSampleExportSettings() {
  ExportType s;
  // The course names in these captions are examples; Column compares the text up to the course
  // number. "Total" is already in key form.
  s.ExportColumn = QStringList{S("Bib"), S("Class"), S("Team"), S("Full Name"), S("1st Result on Crs 1 (Blue)"),
                               S("1st Result on Crs 2 (Red)"), S("Total")};
  EnsureSample(ExportSettingsFolder(), S("Sample.NorrvikExport"), ExportSettingsFileLines(s));
}

void EnsureSampleImportSettings() {
  ImportType s;
  // ApplyUse compares the first 12 characters, "Crs 1 Result", so the colours need not match the
  // race.
  s.ColumnUse = QStringList{S("Bib"), S("Class"), S("Team"), S("First Last"), S("Crs 1 Result (Red)"),
                            S("Crs 2 Result (Blue)"), S("--")};
  EnsureSample(ImportSettingsFolder(), S("Sample.NorrvikImport"), ImportSettingsFileLines(s));
}

bool ChooseSettingsFile(bool save, const QString& kind, QString& fileName) {
  // Kind supplies the extension, the filter and the dialog title, and the samples are named with
  // the same extensions, so they appear in the list.
  const QString ext = S("Norrvik") + kind;
  const bool isExport = kind == S("Export");
  for (;;) {
    FileDialogRequest r;
    r.kind = save ? FileDialogRequest::Save : FileDialogRequest::Open;
    r.title = (save ? S("Save ") : S("Open ")) + kind + S(" Settings");
    r.filter = kind + S(" Settings  (*.") + ext + S(")|*.") + ext;
    r.defaultExt = ext;
    r.initialDir = isExport ? ExportSettingsFolder() : ImportSettingsFolder();
    // Runs before the dialog opens, so that on first use the starting folder is there with a
    // sample in it.
    if (isExport) EnsureSampleExportSettings();
    else EnsureSampleImportSettings();
    if (!ExecuteFileDialog(r) || r.fileName.isEmpty()) return false;
    fileName = r.fileName;
    if (!save) {
      // A locked file ends the choice with false, although fileName has already been changed by
      // then. The caller has to go by the return value.
      if (IsFileLocked(fileName)) {
        MessageDlg(fileName + S("\r\r") + S("File is locked by another application!"), TMsgDlgType::mtError, mbOK);
        return false;
      }
      return true;
    }
    if (!QFileInfo::exists(fileName)) return true;
    // Any answer but yes goes round the loop and opens the dialog again, so the user can pick
    // another name or cancel there.
    if (MessageDlg(S("File '") + fileName + S("' already exists") + S("\r\r") + S("Do you want to replace it ?"),
                   TMsgDlgType::mtWarning, mbYesNo) == mrYes)
      return true;
  }
}
