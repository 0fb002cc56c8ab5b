/*
 * Sorts the block of competitors by up to three choices, then expands the custom report definition
 * into text lines, page by page. BuildCustomReport runs the sorts and the class choice, resets the
 * definition error state and starts one CustomReportRun. All report lines pass through
 * AddCustomLine, which counts them and closes a full page with a footer. The run shares
 * CustomPageNumber and the DefinitionError globals with the field expansion; once DefinitionError
 * is set, no further line is added.
 */
#include "reports/EditCustomReport.h"

#include <QDate>
#include <algorithm>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "core/TimingLog.h"
#include "reports/PrintReport.h"
#include "core/ReportFields.h"

CustomReportHooksType CustomReportHooks;

namespace {
const QString kUnit = QStringLiteral("EditCustomReport");
// No class or team is called this: the first competitor starts a group.
const QString kNoGroup = QStringLiteral("zyzzy$$#0");
}  // namespace

QString CustomReportFooterText() { return QStringLiteral("Norrvik Velbrand! Software from ") + TimingLogCreditAddress(); }

// ------------------------------------------------------------ sorts

namespace {
// Texts with an ascending and a descending form, and what they sort by.
struct SortPair {
  // A choice is this text plus " Ascending" or " Descending", compared whole, so a changed stem no
  // longer matches definitions that hold the old one.
  const char* stem;
  std::function<void(int32_t, int32_t, bool)> sort;
};

// "mm/dd/yyyy" as a day number; no date sorts last.
int32_t birthdateKey(const QString& text) {
  // Text that is no real date, such as "2/30/2001", gets kSortKeyNoValue as well.
  const QDate d = QDate::fromString(TrimText(text), QStringLiteral("M/d/yyyy"));
  return d.isValid() ? int32_t(d.toJulianDay()) : kSortKeyNoValue;
}

void sortByBirthdate(int32_t first, int32_t last, bool ascending) {
  // SortKeys is indexed by competitor slot, so every slot of the range needs its key before
  // SortByKeys runs.
  for (int32_t i = first; i <= last; ++i) SortKeys[i] = birthdateKey(Race.Comps[i].Birthdate);
  SortByKeys(first, last, ascending);
}

const std::vector<SortPair>& sortPairs() {
  static const std::vector<SortPair> pairs = [] {
    std::vector<SortPair> p{
        {"Bib", SortByBib},          {"Class", SortByClass},       {"Team", SortByTeam},
        {"Team Rank", SortByTeamRank}, {"Name", SortByName},       {"Member#", SortByMember},
        {"Gender", SortByGender},    {"Distance", SortByDistance}, {"Birthdate", sortByBirthdate},
        {"Age", SortByAge},          {"City", SortByCity},
    };
    static const char* const custom[] = {"Custom 1", "Custom 2", "Custom 3", "Custom 4", "Custom 5", "Custom 6"};
    // Each lambda copies n, so its entry keeps its own number after the loop has ended.
    for (int n = 1; n <= 6; ++n)
      p.push_back({custom[n - 1], [n](int32_t f, int32_t l, bool a) { SortByCustom(n, f, l, a); }});
    p.push_back({"AssignedStart Run 1", [](int32_t f, int32_t l, bool a) { SortByAssignedStart(1, f, l, a); }});
    p.push_back({"Start Run 1", [](int32_t f, int32_t l, bool a) { SortByStartTime(1, f, l, a); }});
    p.push_back({"Finish TOD Run 1", [](int32_t f, int32_t l, bool a) { SortByFinishTime(1, f, l, a); }});
    static const char* const runs[] = {"Run 1", "Run 2", "Run 3", "Run 4", "Run 5", "Run 6", "Run 7", "Run 8", "Run 9"};
    for (int n = 1; n <= 9; ++n)
      p.push_back({runs[n - 1], [n](int32_t f, int32_t l, bool a) { SortByRunTime(n, f, l, a); }});
    p.push_back({"Final", [](int32_t f, int32_t l, bool a) { SortByRunTime(kFinalRun, f, l, a); }});
    return p;
  }();
  return pairs;
}
}  // namespace

const QStringList& CustomReportSortChoices() {
  static const QStringList choices = [] {
    // Matches no stem and no special choice, so ApplySortChoice leaves the order alone for it.
    QStringList c{QStringLiteral("- not used -")};
    for (const SortPair& p : sortPairs()) {
      c << QLatin1String(p.stem) + QStringLiteral(" Ascending");
      c << QLatin1String(p.stem) + QStringLiteral(" Descending");
    }
    c << QStringLiteral("Random") << QStringLiteral("Intermediate") << QStringLiteral("Best Speed1");
    return c;
  }();
  return choices;
}

void ApplySortChoice(const QString& Choice, const QString& SplitCode) {
  try {
    const int32_t first = StartOfBlock(), last = EndOfBlock();
    if (Choice == QLatin1String("Random")) return ShuffleRange(first, last);
    if (Choice == QLatin1String("Intermediate")) return SortBySplit(first, last, SplitCode);
    if (TrimText(Choice) == QLatin1String("Best Speed1")) return SortBySpeed(first, last, 1, true);
    // A definition file may name the final result by its older text.
    if (Choice == QLatin1String("Total / Best Ascending")) return SortByRunTime(kFinalRun, first, last, true);
    if (Choice == QLatin1String("Total / Best Descending")) return SortByRunTime(kFinalRun, first, last, false);
    for (const SortPair& p : sortPairs()) {
      const QString stem = QLatin1String(p.stem);
      if (Choice == stem + QStringLiteral(" Ascending")) return p.sort(first, last, true);
      if (Choice == stem + QStringLiteral(" Descending")) return p.sort(first, last, false);
    }
  } catch (...) {
    // A failed sort ends here, so the later choices and the report itself still run.
    LogCurrentException(kUnit, 2);
  }
}

void ApplyCustomReportSorts() {
  const CustomReportType& r = CustomReport;
  if (!r.SortWanted) return;
  // Each sort works on the order the one before it left, so their sequence matters.
  ApplySortChoice(r.Sort1, r.ISelection1);
  ApplySortChoice(r.Sort2, r.ISelection2);
  ApplySortChoice(r.Sort3, r.ISelection3);
}

// ------------------------------------------------------------ generation

namespace {
// A section has five lines; a file that counts more still gets those five
// for every competitor instead of a report that stops after the first.
constexpr int32_t kSectionLines = 5;

// One generation of the report, from its own copy of the definition. Run writes the first heading,
// the competitors and the closing footer as separate steps; an exception is logged within its
// step, so the next one is still reached. CurrentComp tells the headings whose fields to expand,
// and CurrentGroup holds the class or team last begun.
class CustomReportRun {
 public:
  // A definition set up in code gets the loader's ranges too: a page length
  // beyond them would pad millions of blank lines, or overflow its margins.
  CustomReportRun(const CustomReportType& r, QStringList& out) : R(inRange(r)), Out(out) {}

  void Run() {
    PagePadded = false;
    CurrentGroup = kNoGroup;
    Out.clear();
    LinesOnPage = 0;
    WidestLine = 0;
    CustomPageNumber = 1;
    CurrentComp = StartOfBlock();
    step(10, [&] {
      // Page 1 always has the Top of Page lines.
      const HeadingGuard guard(*this);
      AddTopOfPage();
      // With breaks by class or team, AddNewClass writes this header under each group's heading
      // instead.
      if (!DefinitionError && R.NClassInsertClassTeam == 0) AddResultHeader();
    });
    if (!DefinitionError && Race.NumComps > 0) step(11, [&] { AddCompetitorLines(); });
    step(12, [&] { FinishCustomPage(); });
  }

 private:
  static CustomReportType inRange(CustomReportType r) {
    // Field is a pointer to member, so each listed count is clamped in this copy and the caller's
    // definition stays unchanged.
    for (const CustomReportCountType& c : CustomReportCounts()) r.*c.Field = std::clamp(r.*c.Field, c.Min, c.Max);
    return r;
  }

  const CustomReportType R;
  QStringList& Out;
  int32_t LinesOnPage = 0;
  int32_t WidestLine = 0;
  int32_t CurrentComp = 0;
  QString CurrentGroup;
  // True while padding or a footer is written, which keeps AddCustomLine from breaking the page
  // under them.
  bool PagePadded = false;
  // False while the current class is left out or has reached its number of competitors; it holds
  // from one competitor to the next.
  bool PrintThis = true;
  int32_t GroupCount = 0;
  // Heading lines never trigger the automatic break, and a page that holds
  // only its heading is not closed: with 12 or 13 lines a page, a heading of
  // ten lines would otherwise break again inside itself without end.
  int headingDepth_ = 0;
  // Set by the first line outside a guarded heading and cleared by StartCustomPage.
  bool bodyOnPage_ = false;
  struct HeadingGuard {
    explicit HeadingGuard(CustomReportRun& r) : run(r) { ++run.headingDepth_; }
    ~HeadingGuard() { --run.headingDepth_; }
    CustomReportRun& run;
  };

  template <class F>
  void step(int location, F&& f) {
    try {
      f();
    } catch (...) {
      LogCurrentException(kUnit, location);
    }
  }

  void AddCustomLine(const QString& text) {
    if (DefinitionError) return;
    // The line is counted before the test, so the one that reaches the mark goes to the new page.
    // With 60 lines a page the mark is 57: 56 lines stay, then the footer closes the page.
    ++LinesOnPage;
    // At or beyond, not only at: a guarded heading may have passed the mark.
    if (LinesOnPage >= R.OtherLinesPerPage - 3 && !PagePadded && headingDepth_ == 0 && bodyOnPage_) {
      AddCustomFooter();
      StartCustomPage();
    }
    if (headingDepth_ == 0) bodyOnPage_ = true;
    // Trimming comes first, so blanks inside single quotes are not trimmed away; the footer quotes
    // its padded lines for this.
    const QString t = StripSingleQuotes(TrimText(text));
    if (t.size() > WidestLine) WidestLine = int32_t(t.size());
    Out << t;
  }

  void AddCustomFooter() {
    if (WidestLine < 65) WidestLine = 65;
    // Copied because the footer lines pass through AddCustomLine, which may raise WidestLine.
    const int32_t widest = WidestLine;
    // The footer's own lines must not break the page they close.
    const bool padded = PagePadded;
    PagePadded = true;
    AddCustomLine(QString());
    AddCustomLine(AddSingleQuotes(QString(std::min(widest - 2, 200), QLatin1Char('_'))));
    AddCustomLine(QString());
    QString stamp = ReportFooterStamp();
    // At the least width of 65 the text gets 41 places and the stamp 22, together 63, the length
    // of the underscore line above.
    AddCustomLine(AddSingleQuotes(PadRight(CustomReportFooterText(), widest - 24) + PadLeft(stamp.left(22), 22)));
    AddCustomLine(PageMarker());
    PagePadded = padded;
  }

  void StartCustomPage() {
    LinesOnPage = 0;
    WidestLine = 0;
    bodyOnPage_ = false;
    ++CustomPageNumber;
    const HeadingGuard guard(*this);
    // Concerns the later pages only, as Run writes these lines on page 1 in any case.
    if (R.ToPTopOfFirst == 1) AddTopOfPage();
    const CompType& c = Race.Comps[std::clamp(CurrentComp, 0, kNumCompSlots)];
    // The header is repeated when the page goes on with the same group. At a change of group
    // CurrentGroup still holds the old one, so nothing is written here and AddNewClass adds the
    // header after its own lines.
    if (R.NClassInsertClassTeam == 0 || (R.NClassInsertClassTeam == 1 && c.Class == CurrentGroup) ||
        (R.NClassInsertClassTeam == 2 && c.Team == CurrentGroup))
      AddResultHeader();
  }

  void section(const char* name, int32_t count, const QString* const (&lines)[5]) {
    // Section and line are noted before the expansion, so an error found there can be located. The
    // failing line itself is not written, because AddCustomLine returns once DefinitionError is
    // set.
    DefinitionErrorSection = QLatin1String(name);
    for (int32_t k = 1; k <= std::min(count, kSectionLines) && !DefinitionError; ++k) {
      DefinitionErrorLine = k;
      AddCustomLine(ExpandReportFields(*lines[k - 1], QString(), QString(), QString(), CurrentComp));
    }
  }

  void AddTopOfPage() {
    const QString* const lines[5] = {&R.ToPLine1, &R.ToPLine2, &R.ToPLine3, &R.ToPLine4, &R.ToPLine5};
    section("Top of Page", R.ToPNumLines, lines);
  }
  void AddResultHeader() {
    const QString* const lines[5] = {&R.HeaderLine1, &R.HeaderLine2, &R.HeaderLine3, &R.HeaderLine4, &R.HeaderLine5};
    section("Result Header", R.HeaderNumLines, lines);
  }
  void AddNewClass() {
    // Keeps a group's heading from starting too low on the page. With 60 lines a page, 3 class
    // lines and 2 header lines, a new page begins once 50 lines are used: 50 + 3 + 2 reaches 55.
    if (LinesOnPage + R.NClassNumLines + R.HeaderNumLines >= R.OtherLinesPerPage - 5) {
      FinishCustomPage();
      // FinishCustomPage leaves this set; without the reset the following pages would never break
      // by themselves.
      PagePadded = false;
      StartCustomPage();
    }
    const QString* const lines[5] = {&R.NClassLine1, &R.NClassLine2, &R.NClassLine3, &R.NClassLine4, &R.NClassLine5};
    section("New Class", R.NClassNumLines, lines);
    AddResultHeader();
  }

  void AddCompetitorLines() {
    const QString* const lines[5] = {&R.CompLine1, &R.CompLine2, &R.CompLine3, &R.CompLine4, &R.CompLine5};
    PrintThis = true;
    GroupCount = 0;
    const bool classBreaks = R.NClassInsertClassTeam == 1;
    const bool teamBreaks = R.NClassInsertClassTeam == 2;
    // The number is asked for only with class breaks; reports by team or without groups print
    // everyone.
    const QString numToPrint = classBreaks && CustomReportHooks.NumToPrint ? CustomReportHooks.NumToPrint()
                                                                           : QStringLiteral("All");
    const int32_t last = EndOfBlock();
    for (int32_t i = StartOfBlock(); i <= last && !DefinitionError; ++i) {
      const CompType& comp = Race.Comps[i];
      // Skipped before anything is counted, so competitors without a final result use up none of a
      // class's number.
      if (R.FinalResultOnly && TrimText(FormatResult(comp, kFinalRun)).isEmpty()) continue;
      CurrentComp = i;
      ++GroupCount;
      for (int32_t j = 1; j <= std::min(R.CompNumLines, kSectionLines) && !DefinitionError; ++j) {
        // True at most at a competitor's first line, since CurrentGroup is then set to that
        // competitor's group.
        if ((classBreaks && comp.Class != CurrentGroup) || (teamBreaks && comp.Team != CurrentGroup)) {
          if (classBreaks) PrintThis = !CustomReportHooks.PrintClass || CustomReportHooks.PrintClass(comp.Class);
          if (PrintThis) AddNewClass();
          // Must follow AddNewClass, whose page start compares against the old group. It is set
          // for a class left out too, so that PrintClass is asked once per run of that class.
          CurrentGroup = classBreaks ? comp.Class : comp.Team;
          GroupCount = 0;
        }
        // The first competitor of a class has GroupCount 0. With "3" the counts 0, 1 and 2 print,
        // and the fourth competitor, at 3, turns printing off until the next class.
        if (classBreaks && PrintThis && numToPrint != QLatin1String("All") && StrToIntSafe(numToPrint) <= GroupCount)
          PrintThis = false;
        if (PrintThis) {
          DefinitionErrorSection = QStringLiteral("Competitor Line(s)");
          DefinitionErrorLine = j;
          AddCustomLine(ExpandReportFields(*lines[j - 1], QString(), QString(), QString(), i));
        }
      }
    }
  }

  void FinishCustomPage() {
    if (DefinitionError) return;
    // Set first, or the blank lines would trigger a page break themselves. With 60 lines a page
    // the padding stops at 55, and the five footer lines fill it to 60.
    PagePadded = true;
    while (LinesOnPage < R.OtherLinesPerPage - 5 && !DefinitionError) AddCustomLine(QString());
    AddCustomFooter();
  }
};
}  // namespace

bool BuildCustomReport(QStringList& Lines) {
  try {
    // The sorts run before the class selection, so a cancelled selection still leaves the block in
    // its new order.
    ApplyCustomReportSorts();
    if (CustomReport.NClassInsertClassTeam == 1 && CustomReportHooks.SelectClasses &&
        !CustomReportHooks.SelectClasses())
      return false;
    DefinitionError = false;
    DefinitionErrorSection.clear();
    DefinitionErrorLine = 0;
    // Ranks are asked for every line: build their lists once for the run.
    const ResultsCacheScope cache;
    CustomReportRun(CustomReport, Lines).Run();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 3);
    // True says only that the selection was not cancelled; a caller learns of a definition error
    // from DefinitionError.
    return true;
  }
}
