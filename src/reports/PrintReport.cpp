/*
 * Builds the race reports, either as pages of text in Lines or, while GraphicsReportMode is on, as
 * rows and header fields of the graphics tables. A text report runs through StartReport and
 * BuildReportHeader and then adds its body with AddLine, which closes a full page and calls
 * BuildReportHeader again for the next. The headings are made from ReportType, CurrentClass,
 * CurrentTeam and the team totals, so these must be set before a line that may turn the page. The
 * report methods log their exceptions instead of passing them on, and they leave the last text
 * page open until CloseLastPage is called.
 */
#include "reports/PrintReport.h"

#include <QLocale>
#include <QTime>
#include <stdexcept>

#include "core/CourseNames.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "reports/GraphicsReport.h"
#include "reports/StartListOptions.h"

namespace {
const char* const kUnit = "Print";
constexpr int32_t kOneRunRace = 11;
constexpr int32_t kBestOfPairs = 10;  // best of runs 1 & 2 + best of runs 3 & 4
constexpr int32_t kMaxStartListGraphicsFields = 16;

// Stands in CurrentClass or CurrentTeam while there is no class or team to head; AddColumnHeadings
// compares with it and then leaves that heading out.
QString sentinel() { return QString::fromLatin1(kFirstGroupSentinel); }

bool singleCourse() { return RaceOptions.RaceTypeRadio == kRaceTypeSingle; }
// The option number counts just for a single-course race, so a dual race that still holds an 11
// from earlier settings is not taken for a one-run race.
bool oneRunRace() { return singleCourse() && RaceOptions.SingleCourseOptionsRadio == kOneRunRace; }
bool dualCourse() { return RaceOptions.RaceTypeRadio == kRaceTypeDual; }

// The team method as an item of its list; -1 for none.
int32_t teamMethod() {
  // An index outside the item list becomes -1 as well, which sends the switches on the method to
  // their default branch.
  const int32_t m = RaceOptions.TeamScoringMethodCombo;
  return m >= 0 && m < TeamScoringMethodItems().size() ? m : -1;
}

QString members(int32_t count) { return Pluralize(QStringLiteral("member"), count); }

QString rankRight(int32_t rank, int width) { return IntToStrRightBlank(rank, width); }

// The better of runs n and n + 1 under the best-of-pairs method.
int32_t betterOfPair(const CompType& comp, int32_t n) {
  // Run numbers are 1-based and Results is 0-based, so a count of n or less means that run n + 1
  // does not exist and run n stands.
  if (TimeRecordCount(comp) <= n) return n;
  const TimeType& a = comp.Results[size_t(n - 1)];
  const TimeType& b = comp.Results[size_t(n)];
  // Run n + 1 must be strictly faster to be chosen, so a tie keeps run n. With 45.10 s in run 1
  // and 44.90 s in run 2 the result is 2.
  if (a.Status == StatusTime && b.Status == StatusTime && RunTime(b) < RunTime(a)) return n + 1;
  // A run with a time beats one without. When neither has a time, run n is returned.
  if (a.Status != StatusTime && b.Status == StatusTime) return n + 1;
  return n;
}

// A line is cut at 80, and centred in 80 when shorter.
QString centred80(const QString& text) { return PadCentre(text, 80); }

// Both references move on with the call, so a row of calls lays the columns side by side. From
// left 60, a width of 25 and a gap of 10 put the next column at 95.
void header(int32_t& item, int32_t& left, int32_t width, int32_t gap, QChar justify, const QString& caption) {
  SetField(item, left, width, gap, false, justify, caption);
}
const QChar R = QLatin1Char('R');
const QChar L = QLatin1Char('L');
}  // namespace

TPrintReport PrintReport;
TeamReportOptionsType TeamReportOptions;
// When set, this function supplies the whole footer stamp; while it is empty, ReportFooterStamp
// uses the clock and the locale.
std::function<QString()> TPrintReport::FooterDateTime;

const QString& PageMarker() {
  // The marker is 35 + 10 + 35 = 80 characters long. ReportFileLines finds the page breaks by
  // comparing whole lines with it, so a body line must not have this same text.
  static const QString marker = QString(35, QLatin1Char('~')) + QStringLiteral(" NEW PAGE ") + QString(35, QLatin1Char('~'));
  return marker;
}

QString ReportFooterText() { return QStringLiteral("Norrvik Software from ") + TimingLogCreditAddress(); }

QString ReportFooterStamp() {
  if (TPrintReport::FooterDateTime) return TPrintReport::FooterDateTime();
  const QDateTime now = ClockNow();
  const QLocale locale;
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // In a Qt time format "t" stands for the time zone. Taking it out can leave two blanks in a row
  // or one at the end, hence the replacement here and the trim below.
  timeFormat.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
  return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(now.time(), timeFormat.trimmed());
}

QString StripParenthesis(const QString& text) {
  const qsizetype p = text.indexOf(QLatin1Char('('));
  if (p < 0) return text;
  // Cuts off the parenthesis and the one character before it, normally a blank: in "Total Points
  // (x)" the parenthesis is at 13 and the first 12 characters remain. The lower bound of 0 matters
  // for a text that starts with the parenthesis, since left() with a negative length returns the
  // whole string.
  return text.left(std::max<qsizetype>(0, p - 1));
}

QString RtfEscapeLine(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar ch : text) {
    const ushort code = ch.unicode();
    if (ch == QLatin1Char('\t')) out += QStringLiteral("\\tab ");
    else if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
      // Backslash and braces are RTF syntax; without the extra backslash they would start a
      // command or open or close a group.
      out += QLatin1Char('\\');
      out += ch;
    } else if (code > 127) out += QStringLiteral("\\u") + QString::number(int16_t(code)) + QLatin1Char('?');
    else out += ch;
  }
  return out;
}

// ------------------------------------------------------------ pages

void TPrintReport::AddLine(const QString& text) {
  try {
    Lines << text;
    // The line that brings the count to kBodyLinesPerPage closes the page. LineCount must go back
    // to 0 before the new header is built, because in text mode the header comes through AddLine
    // itself and counts towards the new page. Without the reset its first line would turn the page
    // again, and so on without end.
    if (++LineCount > kBodyLinesPerPage - 1) {
      AddPageFooter();
      LineCount = 0;
      ++PageCount;
      BuildReportHeader(PageCount);
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TPrintReport::AddBlankLines(int32_t count) {
  for (int32_t i = 0; i < count; ++i) AddLine(QString());
}

void TPrintReport::AddPageFooter() {
  try {
    const QString stamp = ReportFooterStamp();
    // These five lines go straight into Lines, so they do not count as body lines and cannot turn
    // the page. The texts of 50 and 30 characters fill the 80 columns, and the marker has to come
    // last because the next page starts after it.
    Lines << QString() << QString(80, QLatin1Char('_')) << QString()
          << PadRight(ReportFooterText(), 50) + PadLeft(stamp, 30) << PageMarker();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TPrintReport::CloseLastPage() {
  // A count of 0 means that nothing stands on the current page, so no footer is due. A second call
  // in a row therefore adds nothing.
  if (LineCount == 0) return;
  while (LineCount > 0 && LineCount < kBodyLinesPerPage - 1) AddLine(QString());
  // The fill above stops one line short of a full page, and this last line bypasses AddLine. Going
  // through AddLine it would turn the page and leave a new header with nothing below it.
  Lines << QString();
  AddPageFooter();
  LineCount = 0;
}

// Has to run before BuildReportHeader, which takes its title from ReportType and adds lines to the
// count. CurrentClass, CurrentTeam and the graphics rows are left as they are.
void TPrintReport::StartReport(int32_t reportType) {
  ReportType = reportType;
  Lines.clear();
  PageCount = 1;
  LineCount = 0;
}

QStringList TPrintReport::ReportFileLines(bool rtf) const {
  // Plain text keeps the marker lines as they are; the RTF form below turns them into page
  // commands.
  if (!rtf) return Lines;
  // The group opened here is closed by the brace of the last line. The body is set in font 2, a
  // fixed-pitch one, because the columns are lined up with blanks; fs16 counts half points and so
  // means 8 points.
  QStringList out{
      QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
                     "Symbol;}{\\f2\\fmodern Courier New;}}"),
      QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}"), QStringLiteral("\\deflang1033\\pard\\plain\\f2\\fs16")};
  const qsizetype n = Lines.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QString& line = Lines[i];
    if (line == PageMarker()) {
      // A marker among the last four lines would start an empty page.
      if (n - 1 - i > 3) out << QStringLiteral("\\page ");
    } else if (i == 0) out << RtfEscapeLine(line);
    else out << QStringLiteral("\\par ") + RtfEscapeLine(line);
  }
  out << QStringLiteral("\\par }");
  return out;
}

// ------------------------------------------------------------ header

QString TPrintReport::ReportTitle() const {
  switch (ReportType) {
    case kReportStartList:
      return QStringLiteral("START LIST");
    case kReportRollingDrag:
      return QStringLiteral("DUAL ROLLING DRAG RACING RESULTS");
    case kReportTeamResults:
      // The numbers are positions in the list from TeamScoringMethodItems. Changing the order of
      // that list means changing the cases here and in AddColumnHeadings, teamRuleLines and
      // teamHeadings.
      switch (teamMethod()) {
        case 1:
          return QStringLiteral("MI Team Scoring");
        case 2:
        case 9:
          return QStringLiteral("MN Team Scoring");
        case 3:
          return QStringLiteral("Oregon Team Scoring");
        case 4:
          return QStringLiteral("USCSA Team Scoring");
        case 5:
          return QStringLiteral("PACRAT Team Scoring");
        case 6:
          return QStringLiteral("NH Team Scoring");
        case 7:
          return QStringLiteral("CO Team Scoring");
        case 8:
          return QStringLiteral("New York Sec. 2 Team Scoring");
        case 10:
          return QStringLiteral("U.S. Ski and Snowboard Team Scoring");
        default:
          // Method 0 and no method at all end up here, so the title names the kind of race instead
          // of a scoring system.
          return singleCourse() ? QStringLiteral("SINGLE COURSE - TEAM RACE") : QStringLiteral("DUAL COURSE - TEAM RACE");
      }
    default:
      return singleCourse() ? QStringLiteral("SINGLE COURSE RACE") : QStringLiteral("DUAL COURSE RACE");
  }
}

void TPrintReport::BuildReportHeader(int32_t page) {
  try {
    const RaceOptionsType& o = RaceOptions;
    const QString title = ReportTitle();
    // A graphics page has fixed places for its titles, so they are set as named fields and no line
    // is added. The column headings are not set here either.
    if (GraphicsReportMode) {
      SetHeaderField(QStringLiteral("ReportTypeEdit"), o.HeaderLine1, true);
      SetHeaderField(QStringLiteral("RaceNameEdit"), o.HeaderLine2, true);
      SetHeaderField(QStringLiteral("EventTypeEdit"), o.HeaderLine3, true);
      SetHeaderField(QStringLiteral("RunNumEdit"), title, true);
      return;
    }
    const QString date = QLocale().toString(o.RaceDatePicker, QLocale::ShortFormat);
    // The title is centred in the full 80 columns first and then cut to 70, which leaves the last
    // 10 for the page number.
    AddLine(centred80(title + QStringLiteral("  ") + date).left(70) +
            PadLeft(QStringLiteral("Page ") + QString::number(page), 10));
    AddLine(QString());
    // Empty header lines are skipped, so the height of the header varies. Its lines count as body
    // lines, and a page with fewer titles holds more competitors.
    for (const QString* h : {&o.HeaderLine1, &o.HeaderLine2, &o.HeaderLine3})
      if (!h->trimmed().isEmpty()) AddLine(centred80(*h));
    AddLine(QString());
    const int32_t method = teamMethod();
    if (ReportType == kReportTeamResults) teamRuleLines(method);
    // Those two team methods print headings of their own.
    if (ReportType != kReportTeamResults || (method != 9 && method != 10)) AddColumnHeadings();
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TPrintReport::AddColumnHeadings() {
  try {
    const RaceOptionsType& o = RaceOptions;
    const QString lead = QStringLiteral("Pl  Bib  Class Team    Name            ");
    const QString rule(80, QLatin1Char('_'));
    // Takes two lines of the page, or none when the report is not split by class.
    auto classHeading = [this] {
      if (CurrentClass == sentinel()) return;
      AddLine(QString());
      AddLine(QStringLiteral("CLASS : ") + CurrentClass);
    };
    // SetField counts the columns from 0 and moves the left edge, so the order of the calls below
    // fixes which field of a row falls under which heading.
    int32_t item = 0, left = 0;
    if (ReportType == kReportResults) {
      if (GraphicsReportMode) {
        left = 60;
        header(item, left, 25, 10, R, QStringLiteral("Place"));
        header(item, left, 30, 10, R, QStringLiteral("     Bib"));
        if (oneRunRace()) {
          header(item, left, 70, 10, L, QStringLiteral("Class"));
          header(item, left, 70, 10, L, QStringLiteral("Team"));
          header(item, left, 160, 10, L, QStringLiteral("Name"));
          // Four columns without captions take the place of the two course results and their
          // ranks. They keep Result at field 10 and Rank at field 11, as twoRunLine fills them.
          // Name, class, team and these four add up to 360 pixels without the gaps, the same as
          // the seven columns of the other branch, so Result also starts at the same position.
          for (int w : {20, 10, 10, 20}) header(item, left, w, 10, R, QString());
        } else {
          header(item, left, 40, 10, L, QStringLiteral("Class"));
          header(item, left, 40, 10, L, QStringLiteral("Team"));
          header(item, left, 140, 10, L, QStringLiteral("Name"));
          header(item, left, 50, 10, R, Spaces(5) + CourseName(1));
          header(item, left, 20, 10, R, QStringLiteral("Rank"));
          header(item, left, 50, 10, R, Spaces(5) + CourseName(2));
          header(item, left, 20, 10, R, QStringLiteral("Rank"));
        }
        header(item, left, 60, 10, R, QStringLiteral("        Result"));
        header(item, left, 20, 10, R, QStringLiteral("Rank"));
        return;
      }
      classHeading();
      // Without course names the two 14-character columns stay blank, just as twoRunLine prints
      // them for a one-run race.
      const bool blankCourses = oneRunRace();
      // The columns must keep in step with twoRunLine, which prints 4 + 5 + 5 + 1 + 5 + 1 + 18 =
      // 39 characters from the place to the name and then the columns of 14.
      AddLine(lead + PadCentre(blankCourses ? QString() : CourseName(1), 14) +
              PadCentre(blankCourses ? QString() : CourseName(2), 14) + QStringLiteral("  ") +
              PadCentre(QStringLiteral("Result"), 8));
      AddLine(rule);
    } else if (ReportType == kReportResultsAllRuns) {
      if (GraphicsReportMode) {
        left = 50;
        header(item, left, 25, 10, R, QStringLiteral("Place"));
        header(item, left, 30, 10, R, QStringLiteral("     Bib"));
        header(item, left, 40, 10, L, QStringLiteral("Class"));
        header(item, left, 40, 10, L, QStringLiteral("Team"));
        header(item, left, 140, 10, L, QStringLiteral("Name"));
        header(item, left, 60, 10, L, PadRight(o.Custom1Edit, 10));
        header(item, left, 34, 6, L, QStringLiteral("Course"));
        header(item, left, 50, 10, R, QStringLiteral("     Result"));
        header(item, left, 20, 10, R, QStringLiteral("Rank"));
        header(item, left, 60, 10, R, QStringLiteral("        Final Result"));
        // The eleventh column has no caption of its own; allRunsLines puts the final rank there,
        // next to the final result.
        header(item, left, 20, 10, R, QString());
        return;
      }
      classHeading();
      AddLine(lead + PadRight(o.Custom1Edit, 7) + QStringLiteral(" Course     Result    Final Result"));
      AddLine(rule);
    } else if (ReportType == kReportTeamResults && CurrentTeam != sentinel()) {
      // Reached just when CurrentTeam names a team. A header built before the first team is set
      // therefore ends with the rule lines.
      const int32_t method = teamMethod();
      AddLine(QString());
      QString line = QStringLiteral("Team : ") + CurrentTeam;
      // An Oregon team short of three times in a run keeps the no-score
      // marker as its total; it has no total to show either.
      if (TeamTotal == 0 || TeamTotal == kNoTeamScore) {
        AddLine(line + QStringLiteral("    Team requirements were not met - no team score"));
        // The column headings are printed even without a score, because a reader still needs them
        // for the members listed below.
        teamHeadings(method);
        return;
      }
      // This method has more to say about the total than fits beside the name, so the team gets a
      // line of its own and the text for the total starts empty.
      if (method == 4) {
        AddLine(line);
        line.clear();
      }
      auto time = [](int32_t ms) { return MsToTimeText(ms, 8, 2).trimmed(); };
      // Average over the members, or the scorers; never over none.
      int32_t d = o.TeamScoreNumCompsCombo == QLatin1String("ALL") ? CountTeamMembers(Race, CurrentTeam)
                                                                     : StrToIntSafe(o.TeamScoreNumCompsCombo);
      // Keeps the divisions below from dividing by zero when the count comes out as 0 or less.
      if (d <= 0) d = 1;
      const QString& scoring = o.TeamScoreTotalAverageCombo;
      // The unit of TeamTotal depends on the method: milliseconds for times, thousandths for
      // points, and a plain sum for places. A total of 12500 points units is divided by 100 to 125
      // and printed with one decimal as 12.5. Dividing by 10 keeps two decimals. The integer
      // division drops further digits and does not round.
      switch (method) {
        case 1:
        case 2:
        case 5:
        case 6:
        case 8:
          line += QStringLiteral("   Total Points : ") + FixedPointToText(TeamTotal / 100, 0, 1);
          break;
        case 7:
          line += QStringLiteral("   Total Points : ") + FixedPointToText(TeamTotal / 10, 0, 2);
          break;
        case 3:
        case 4:
          line += QStringLiteral("   Total Time : ") + time(TeamTotal);
          break;
        default:
          // Here the scoring text decides. The points texts are matched by their beginning because
          // they may carry an addition in parentheses. For an average, 27000 over 4 members gives
          // 2700 / 4 = 675, printed as 6.75. A text that matches no branch prints the rank without
          // a total.
          if (scoring == QLatin1String("Total Time")) line += QStringLiteral("   Total Time : ") + time(TeamTotal);
          else if (scoring == QLatin1String("Average Time"))
            line += QStringLiteral("   Average Time : ") + time(TeamTotal / d);
          else if (scoring.startsWith(QLatin1String("Total Points")))
            line += QStringLiteral("   Total Points : ") + QString::number(TeamTotal / 1000);
          else if (scoring.startsWith(QLatin1String("Average Points")))
            line += QStringLiteral("   Average Points : ") + FixedPointToText((TeamTotal / 10) / d, 0, 2);
          else if (scoring == QLatin1String("Lowest Total of Place"))
            line += QStringLiteral("   Total Score : ") + QString::number(TeamTotal);
      }
      line += QStringLiteral("   Rank : ") + OrdinalText(QString::number(TeamRank));
      if (method == 4) {
        // Three times make up the total, and USCSANumUsed tells how many of them were really
        // raced. A value of 2 means one ghost time, 1 means two and 0 means three; with 3 nothing
        // is said.
        if (USCSANumUsed == 2) line += QStringLiteral("  1 Ghost Time Used");
        else if (USCSANumUsed < 2)
          line += QStringLiteral("   ") + QString::number(3 - USCSANumUsed) + QStringLiteral(" Ghost Times Used");
        line += QStringLiteral("   ") + QString::number(USCSAPlacePoints) + QStringLiteral(" Place Points");
        // The line was emptied above, so it starts with the blanks meant to separate it from the
        // name; they are cut off here.
        line = line.trimmed();
      } else if (method == 3) line += QStringLiteral("   * = Run Used");
      AddLine(line);
      teamHeadings(method);
    }
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

// Prints the scoring rules under the page titles. BuildReportHeader calls it for a team report in
// text mode, so the rules are repeated on each new page and take body lines there.
void TPrintReport::teamRuleLines(int32_t method) {
  const RaceOptionsType& o = RaceOptions;
  switch (method) {
    case 1:
    case 2:
    case 8:
      AddLine(centred80(QStringLiteral("Current Class : ") + CurrentSex));
      break;
    case 3:
      AddLine(centred80(QStringLiteral("The team's Total Time is the sum of best three times from each course.")));
      break;
    case 4:
      AddLine(centred80(QStringLiteral("Best three 'A' team member's combined times make up a team's total time.")));
      AddLine(centred80(QStringLiteral("If needed ghost times of ") +
                        MsToTimeText(TeamReportOptions.USCSAGhostTime, 8, 2).trimmed() + QStringLiteral(" will be used.")));
      break;
    case 5:
      AddLine(centred80(QStringLiteral("The team's score is the total of all members of each team")));
      break;
    case 6:
      AddLine(centred80(QStringLiteral("The team's score is the total of the best 4 scores.")));
      break;
    case 7:
      AddLine(centred80(QStringLiteral("The team's score is the total of the best 3 scores.")));
      break;
    case 9:
      break;
    case 10:
      // The radio index starts at 0 for the best 3 competitors, so an index of 2 prints "Best 5
      // Competitors".
      AddLine(centred80((TeamReportOptions.FormatRadioGroup == 1 ? QStringLiteral("Performance Based Format, ")
                                                                 : QStringLiteral("Participation Based Format, ")) +
                        QStringLiteral("Best ") + QString::number(TeamReportOptions.BasedOnRadioGroup + 3) +
                        QStringLiteral(" Competitors")));
      AddLine(QString());
      break;
    default: {
      const QString scoring = StripParenthesis(o.TeamScoreTotalAverageCombo);
      if (o.TeamScoreNumCompsCombo == QLatin1String("ALL"))
        AddLine(centred80(QStringLiteral("All team members count and team is scored by ") + scoring));
      else {
        // The number is needed just to choose between "member" and "members"; the line itself
        // prints the option's own text.
        const int32_t n = StrToIntSafe(o.TeamScoreNumCompsCombo);
        AddLine(centred80(QStringLiteral("Each team must have ") + o.TeamScoreNumCompsCombo + QLatin1Char(' ') +
                          members(n) + QStringLiteral(" and is scored by ") + scoring));
      }
      if (o.TeamScoreIncludeCheckBox) {
        AddLine(centred80(QStringLiteral("Each team must include at least ") + o.TeamScoreAtLeastCompsCombo +
                          QLatin1Char(' ') + members(StrToIntSafe(o.TeamScoreAtLeastCompsCombo)) +
                          QStringLiteral(" whose Class ") + o.TeamScoreClassOptionCombo + QLatin1Char(' ') +
                          o.TeamScoreMatchEdit));
        // The second condition depends on the first: with the first box off, the second is not
        // printed even if its own box is on.
        if (o.TeamScoreInclude2CheckBox)
          AddLine(centred80(QStringLiteral("Each team must also include at least ") + o.TeamScoreAtLeastComps2Combo +
                            QLatin1Char(' ') + members(StrToIntSafe(o.TeamScoreAtLeastComps2Combo)) +
                            QStringLiteral(" whose Class ") + o.TeamScoreClassOption2Combo + QLatin1Char(' ') +
                            o.TeamScoreMatch2Edit));
      }
    }
  }
}

void TPrintReport::teamHeadings(int32_t method) {
  const RaceOptionsType& o = RaceOptions;
  const QString& scoring = o.TeamScoreTotalAverageCombo;
  // Looks for the word anywhere in the scoring text, so total and average points are both
  // recognised. It decides the Points column and the length of the rule.
  const bool points = scoring.contains(QLatin1String("Points"));
  QString line;
  // This method has course columns of 15 characters instead of 13, which leaves room for its
  // run-used mark.
  if (method == 3)
    line = QStringLiteral("Bib  Class     Name              ") + PadCentre(CourseName(1), 15) +
           PadCentre(CourseName(2), 15) + QStringLiteral("   ") + PadCentre(QStringLiteral("Result"), 8);
  else
    line = QStringLiteral("Bib  Class     Name              ") + PadCentre(CourseName(1), 13) +
           PadCentre(CourseName(2), 13) + QStringLiteral("  ") + PadCentre(QStringLiteral("Result"), 8);
  if (method == 4) line += QStringLiteral("      Used");
  else if (method != 3) {
    // The condition is the whole of "method != 0 || points". Method 0 scored by time or place gets
    // five blanks in place of the Points heading.
    line += method != 0 || points ? QStringLiteral("  Points") : Spaces(5);
    if (method != 5 && method != 6 && method != 7) line += QStringLiteral(" Used");
  }
  AddLine(line);
  // The lengths follow the full heading: 69 characters up to Result, 8 for Points and 5 for Used
  // make 82, and with five blanks instead of Points it is 79.
  int rule = points ? 82 : 79;
  // These three methods print the Points column whatever the scoring text says, so their rule must
  // not depend on it.
  if (method == 1 || method == 2 || method == 8) rule = 82;
  else if (method == 3) rule = 78;
  AddLine(RepeatChar(QLatin1Char('_'), rule));
}

// ------------------------------------------------------------ results

bool TPrintReport::includeCompetitor(const CompType& comp, bool twoRunReport) const {
  switch (PrintIncludeRadio) {
    case kIncludeFinalResult: {
      // In a race of type XC the two-run report looks at run 1 instead of the final result to
      // decide whether a competitor is listed.
      const int32_t run = twoRunReport && RaceOptions.RaceTypeRadio == kRaceTypeXC ? 1 : kFinalRun;
      return !FormatResult(comp, run).trimmed().isEmpty();
    }
    // One recorded run is enough here, whatever its status; the default below also lists
    // competitors without a run.
    case kIncludeAnyResult:
      return TimeRecordCount(comp) > 0;
    default:
      return true;
  }
}

void TPrintReport::classGroup(const CompType& comp, int32_t& place) {
  // A group ends when the class changes from one slot to the next, so the block must be sorted by
  // class. A class that came back later would get a second heading and start again at place 1.
  if (comp.Class == CurrentClass) return;
  place = 1;
  // Must be set before the lines below, since the heading is made from it, whether it is printed
  // here or by the header of a new page.
  CurrentClass = comp.Class;
  // The blank lines go on until AddLine turns the page; LineCount is then the height of the new
  // header and the loop ends below 20. The header, with its class heading, therefore has to stay
  // under 20 lines, or the loop would keep turning pages.
  if (LineCount + 6 > kBodyLinesPerPage - 1) {
    // Fewer than 7 lines left: the class starts on a new page, whose header
    // prints its heading.
    do AddLine(QString());
    while (LineCount >= 20);
  } else AddColumnHeadings();
}

// Makes one row for a competitor: two course or run results and the final one. The place is the
// running number kept by resultsReport, while the ranks are worked out here from the results.
void TPrintReport::twoRunLine(int32_t slot, int32_t place) {
  const CompType& c = Race.Comps[slot];
  QString a, b, final;
  int32_t fa = 0, fb = 0;
  QString ra, rb;  // graphics ranks
  if (dualCourse()) {
    for (int course = 1; course <= 2; ++course) {
      // On a dual course the two columns belong to the courses, not to run numbers: each shows the
      // competitor's best run on that course.
      const int32_t k = FindBestCourseRun(c, course);
      const QString text = FormatCourseResultWithBestRank(c, slot, course, k);
      (course == 1 ? a : b) = text;
      // The graphics row has separate fields for a result and its rank, whereas the text form
      // holds both in one string.
      if (GraphicsReportMode) {
        (course == 1 ? ra : rb) = FormatBestCourseResult(c, course);
        const int32_t rank = CalcBestCourseRunRank(c, slot, course);
        (course == 1 ? fa : fb) = rank;
      }
    }
  } else if (oneRunRace()) {
    // Fourteen blanks fill each of the two columns, so the final result stays under its heading.
    a = b = Spaces(14);
  } else {
    // With best of pairs, the first column takes the better of runs 1 and 2 and the second the
    // better of runs 3 and 4. Otherwise they are simply runs 1 and 2.
    const int32_t runA = singleCourse() && RaceOptions.SingleCourseOptionsRadio == kBestOfPairs ? betterOfPair(c, 1) : 1;
    const int32_t runB = singleCourse() && RaceOptions.SingleCourseOptionsRadio == kBestOfPairs ? betterOfPair(c, 3) : 2;
    a = FormatResultWithRank(c, slot, runA);
    b = FormatResultWithRank(c, slot, runB);
    if (GraphicsReportMode) {
      ra = FormatResult(c, runA);
      rb = FormatResult(c, runB);
      fa = CalcRank(c, slot, runA);
      fb = CalcRank(c, slot, runB);
    }
  }
  // With a single run, that run is the result, so run 1 is used for both the final time and its
  // rank.
  const int32_t finalRun = oneRunRace() ? 1 : kFinalRun;
  if (GraphicsReportMode) {
    AppendReportRow();
    ReportRowType& row = CurrentReportRow();
    row.Field[1] = QString::number(place);
    row.Field[2] = c.Bib;
    row.Field[3] = c.Class;
    row.Field[4] = c.Team;
    row.Field[5] = FormatCompName(c);
    // For a one-run race fields 6 to 9 stay empty and fall under the four headings without
    // captions.
    if (!oneRunRace()) {
      row.Field[6] = ra;
      row.Field[7] = dualCourse() ? QString::number(fa) : rankRight(fa, 5);
      row.Field[8] = rb;
      row.Field[9] = dualCourse() ? QString::number(fb) : rankRight(fb, 5);
    }
    row.Field[10] = FormatResult(c, finalRun);
    row.Field[11] = rankRight(CalcRank(c, slot, finalRun), 5);
    return;
  }
  final = FormatResultWithRank(c, slot, finalRun);
  AddLine(PadRight(QString::number(place), 4) + PadRight(c.Bib, 5) + PadRight(c.Class, 5) + QLatin1Char(' ') +
          PadRight(c.Team, 5) + QLatin1Char(' ') + PadRight(FormatCompName(c), 18) + PadRight(a, 14) +
          PadRight(b, 14) + PadRight(final, 14));
}

void TPrintReport::allRunsLines(int32_t slot, int32_t place) {
  const CompType& c = Race.Comps[slot];
  const int32_t runs = TimeRecordCount(c);
  const bool dual = dualCourse();
  // Fills the course or run name and the result of one run. The rank is set just in graphics mode,
  // because the text result already includes it; text callers can ignore the value.
  auto runColumns = [&](int32_t r, QString& name, QString& result, int32_t& rank) {
    const TimeType& run = c.Results[size_t(r - 1)];
    if (dual) {
      // The stored course is 0-based, while the course functions and the names count from 1. The
      // run number is converted as well: a dual-course result is addressed by its number on that
      // course, not by its number in the race.
      const int32_t course = run.Course + 1;
      const int32_t k = RunNumberOnCourse(c, r - 1);
      name = course == 1 ? RaceOptions.Course1Edit : RaceOptions.Course2Edit;
      result = GraphicsReportMode ? FormatCourseResult(c, course, k) : FormatCourseResultWithRank(c, slot, course, k);
      if (GraphicsReportMode) rank = CalcCourseRank(c, slot, course, k);
    } else {
      name = QStringLiteral("Run ") + QString::number(r);
      result = GraphicsReportMode ? FormatResult(c, r) : FormatResultWithRank(c, slot, r);
      if (GraphicsReportMode) rank = CalcRank(c, slot, r);
    }
  };
  if (GraphicsReportMode) {
    // A competitor without runs still gets one pass, so the name and the final result are shown;
    // the test on runs further down then leaves the run fields empty.
    for (int32_t r = 1; r <= std::max(runs, 1); ++r) {
      AppendReportRow();
      // The reference has to be taken after the row is appended: the rows are in a vector, and
      // growth can move them and invalidate older references.
      ReportRowType& row = CurrentReportRow();
      if (r == 1) {
        row.Field[1] = QString::number(place);
        row.Field[2] = c.Bib;
        row.Field[3] = c.Class;
        row.Field[4] = c.Team;
        row.Field[5] = FormatCompName(c);
        row.Field[6] = c.Custom1;
        row.Field[10] = FormatResult(c, kFinalRun);
        row.Field[11] = rankRight(CalcRank(c, slot, kFinalRun), 5);
      }
      if (r <= runs) {
        int32_t rank = 0;
        runColumns(r, row.Field[7], row.Field[8], rank);
        row.Field[9] = rankRight(rank, 4);
      }
    }
    // An empty row separates the competitor from the next one, like the blank line that ends the
    // text form.
    AppendReportRow();
    return;
  }
  const QString lead = PadRight(QString::number(place), 4) + PadRight(c.Bib, 5) + PadRight(c.Class, 5) +
                       QLatin1Char(' ') + PadRight(c.Team, 5) + QLatin1Char(' ') + PadRight(FormatCompName(c), 18) +
                       PadRight(c.Custom1, 7) + QLatin1Char(' ');
  for (int32_t r = 1; r <= std::max(runs, 1); ++r) {
    // The 47 blanks equal the width of the lead: 4 + 5 + 5 + 1 + 5 + 1 + 18 + 7 + 1. A change to
    // one of those widths must be made here too, or later runs slip out of their columns.
    QString line = r == 1 ? lead : Spaces(47);
    if (r <= runs) {
      QString name, result;
      int32_t rank = 0;
      runColumns(r, name, result, rank);
      // The name and result take 6 + 14 characters, the same 20 that are left blank for a
      // competitor without runs, so the final result keeps its column.
      line += PadRight(name, 6) + PadRight(result, 14);
    } else line += Spaces(20);
    if (r == 1) line += PadRight(FormatResultWithRank(c, slot, kFinalRun), 14);
    AddLine(line);
  }
  AddLine(QString());
}

void TPrintReport::resultsReport(int32_t reportType, int32_t Start, int32_t Fini, bool SplitByClass) {
  try {
    // The object needs its name: it then lives until the report is finished, while an unnamed one
    // would end on this line.
    ResultsCacheScope cache;
    StartReport(reportType);
    // Set before the header, which already prints the heading of the first class. The test of
    // Start against Fini keeps an empty block from reading a competitor that is not part of it.
    CurrentClass = SplitByClass && Start <= Fini ? Race.Comps[Start].Class : sentinel();
    BuildReportHeader(1);
    if (GraphicsReportMode) AddColumnHeadings();  // the graphics header leaves the columns to it
    const bool twoRuns = reportType == kReportResults;
    int32_t place = 1;
    for (int32_t slot = Start; slot <= Fini; ++slot) {
      // The inner try confines an error to one competitor: it is logged and the loop goes on with
      // the next slot.
      try {
        const CompType& c = Race.Comps[slot];
        if (!includeCompetitor(c, twoRuns)) continue;
        // Class groups exist in text mode alone; here place may be set back to 1. In graphics mode
        // the numbers run through the whole block.
        if (SplitByClass && !GraphicsReportMode) classGroup(c, place);
        if (twoRuns) twoRunLine(slot, place);
        else allRunsLines(slot, place);
        // Counted up after the row is done, so competitors who are left out or fail with an
        // exception do not use up a place.
        ++place;
      } catch (...) {
        LogCurrentException(kUnit, 5);
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void TPrintReport::RaceResults(int32_t Start, int32_t Fini, bool SplitByClass) {
  resultsReport(kReportResults, Start, Fini, SplitByClass);
}

void TPrintReport::RaceResultsUnlimited(int32_t Start, int32_t Fini, bool SplitByClass) {
  resultsReport(kReportResultsAllRuns, Start, Fini, SplitByClass);
}

// ------------------------------------------------------------ start lists

void TPrintReport::StartList(int32_t Start, int32_t Fini, int32_t NumColumns) {
  try {
    const StartListOptionsType& o = StartListOptions;
    // The options come as a list of names with arrays beside it; the smaller of the two sizes
    // keeps the index inside both.
    const int n = int(std::min<qsizetype>(o.Items.size(), kMaxStartListItems));
    int checked = 0;
    for (int i = 0; i < n; ++i) checked += o.Checked[size_t(i)] ? 1 : 0;
    int32_t columns = NumColumns;
    // The text form has one column whatever the caller asks for, so the limits below concern
    // graphics alone.
    if (!GraphicsReportMode) columns = 1;
    else {
      ClearReportRows();
      // The columns share the 16 fields of a row. Five fields in three columns take 15 and pass,
      // while six in three would need 18 and are refused.
      if (columns < 1 || columns > 4 || checked == 0 || checked * columns > kMaxStartListGraphicsFields) {
        ReportRows.TooManyFields = true;  // nothing to generate
        MessageDlg(QStringLiteral("Select at least one field and no more than ") + QString::number(kMaxStartListGraphicsFields) +
                       QStringLiteral(" fields across all start-list columns."),
                   TMsgDlgType::mtWarning, mbOK);
        return;
      }
    }
    // An order number of four digits would be cut to three: the column
    // takes the room the longest one needs.
    const int32_t count = std::max(0, Fini - Start + 1);
    startListOrderWidth_ = 0;
    for (int i = 0; i < n; ++i)
      if (o.Checked[size_t(i)] && o.Items[i] == QLatin1String("Order"))
        startListOrderWidth_ = std::max(o.SLWidth[i], int32_t(QString::number(count).size()) + 3);
    auto width = [&](int i) { return o.Items[i] == QLatin1String("Order") ? startListOrderWidth_ : o.SLWidth[i]; };
    int32_t total = 0;
    for (int i = 0; i < n; ++i)
      if (o.Checked[size_t(i)]) total += width(i);

    // Centres the list on a width of 700 pixels at about 6 per character, but starts no further
    // left than 40. A total of 50 characters in two columns takes 600 and starts at 50; in three
    // columns it takes 900, and the negative result is replaced by 40.
    int32_t left = std::max(40, (700 - total * columns * 6) / 2);
    StartReport(kReportStartList);
    BuildReportHeader(1);
    if (!GraphicsReportMode) AddLine(QString());
    int32_t item = 0;
    QString heading;
    for (int32_t col = 1; col <= columns; ++col)
      for (int i = 0; i < n; ++i) {
        if (!o.Checked[size_t(i)]) continue;
        const QString& text = o.Items[i];
        if (GraphicsReportMode) {
          const bool right = text == QLatin1String("Order") || text == QLatin1String("Bib") ||
                             text == QLatin1String("Age") || text == QLatin1String("Assigned St");
          SetField(item, left, 5 * width(i), 10, false, right ? R : L, text);
        } else heading += PadRight(text, width(i));
      }
    if (!GraphicsReportMode) {
      // The heading is cut before the rule is made from its size, so both are centred alike and
      // the rule lies exactly below.
      heading = heading.left(80);
      AddLine(centred80(heading));
      AddLine(centred80(QString(heading.size(), QLatin1Char('_'))));
    }
    if (columns == 1) {
      for (int32_t slot = Start; slot <= Fini; ++slot) BuildStartListLine(slot, slot - Start + 1, 1);
      return;
    }
    // Positions run down a column and then on to the next, but rows are built from left to right,
    // so the position is worked out for each cell. With two columns of 44 rows, the first row
    // shows positions 1 and 45, and the second page starts with 89.
    const int32_t rows = ReportRowsPerPage();
    const int32_t perPage = columns * rows;
    // When count is a multiple of perPage, the last page stays empty: 88 competitors give two
    // pages, and the positions from 89 on fail the test below.
    const int32_t pages = count / perPage + 1;
    for (int32_t p = 1; p <= pages; ++p)
      for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= columns; ++c) {
          const int32_t pos = (p - 1) * perPage + (c - 1) * rows + r;
          // Column 1 has the lowest position of its row, so whenever a later column is filled, the
          // row it belongs to has already been appended.
          if (pos <= count) BuildStartListLine(Start + pos - 1, pos, c);
        }
  } catch (...) {
    LogCurrentException(kUnit, 9);
  }
}

void TPrintReport::BuildStartListLine(int32_t slot, int32_t order, int32_t column) {
  try {
    const StartListOptionsType& o = StartListOptions;
    const CompType& c = Race.Comps[slot];
    const int n = int(std::min<qsizetype>(o.Items.size(), kMaxStartListItems));
    if (GraphicsReportMode) {
      // Column 1 opens a new row and restarts the field counter; the other columns go on where the
      // last call stopped. The calls for one row must therefore come in column order, with nothing
      // appended between them.
      if (column == 1) {
        AppendReportRow();
        startListField_ = 0;
      }
      ReportRowType& row = CurrentReportRow();
      for (int i = 0; i < n; ++i) {
        if (!o.Checked[size_t(i)]) continue;
        // Keeps the index inside the field array, even if the options select more than a row can
        // hold.
        if (++startListField_ > kMaxReportFields) return;
        const QString& item = o.Items[i];
        QString value = item == QLatin1String("Order") ? QString::number(order) : StartListItemValue(c, item);
        if (item == QLatin1String("Assigned St")) value = value.trimmed();
        row.Field[startListField_] = value;
      }
      return;
    }
    QString line;
    for (int i = 0; i < n; ++i) {
      if (!o.Checked[size_t(i)]) continue;
      const QString& item = o.Items[i];
      if (item == QLatin1String("Order")) {
        // The width worked out by StartList is used when there is one, otherwise the set width.
        // With 7, the number is right-aligned in 4 characters and followed by 3 blanks.
        const int32_t w = startListOrderWidth_ > 0 ? startListOrderWidth_ : o.SLWidth[i];
        line += PadLeft(QString::number(order), w - 3) + Spaces(3);
        continue;
      }
      const int32_t w = o.SLWidth[i];
      const QString value = StartListItemValue(c, item);
      // Bib and age are right-aligned with one blank after them, so that digits line up and do not
      // touch the next column. The assigned start is left blank while the competitor has no
      // results.
      if (item == QLatin1String("Bib") || item == QLatin1String("Age")) line += PadLeft(value, w - 1) + QLatin1Char(' ');
      else if (item == QLatin1String("Gender")) line += PadCentre(value, w);
      else if (item == QLatin1String("Assigned St")) line += c.Results.empty() ? Spaces(w) : PadRight(value, w);
      else line += PadRight(value, w);
    }
    AddLine(centred80(line));
  } catch (...) {
    LogCurrentException(kUnit, 10);
  }
}

// ------------------------------------------------------------ intermediates

namespace {
// One column of an intermediates layout. Width and gap are in the pixels that SetField takes, and
// justify is the letter L or R.
struct IntermediateColumn {
  const char* caption;
  char justify;
  int width, gap;
};

// Sections of each kind and whether it shows trap 1 and the class and team.
QStringList kindSections(int32_t kind) {
  // The codes stand in the order of the section columns in kindColumns, and intermediateRows
  // writes two fields for each, the time and its rank. Kind 0 has no sections and shows speed
  // alone. A change here needs the same change in the columns.
  switch (kind) {
    case 1:
    case 2:
      return {QStringLiteral("S1"), QStringLiteral("1F")};
    case 3:
    case 4:
      return {QStringLiteral("S1"), QStringLiteral("12"), QStringLiteral("2F")};
    case 5:
    case 6:
      return {QStringLiteral("S1"), QStringLiteral("12"), QStringLiteral("23"), QStringLiteral("3F")};
    case 7:
      return {QStringLiteral("S1"), QStringLiteral("12"), QStringLiteral("23"), QStringLiteral("34"), QStringLiteral("4F")};
    default:
      return {};
  }
}
// These are the kinds whose layout has a Speed pair in kindColumns; the two must agree, or the
// result and rank slip into the wrong columns.
bool kindSpeed(int32_t kind) { return kind == 0 || kind == 2 || kind == 4 || kind == 6; }
bool kindClassTeam(int32_t kind) { return kind <= 3; }
// With class and team the name is field 4, after bib, class and team; without them it follows the
// bib as field 2.
int32_t kindNameField(int32_t kind) { return kindClassTeam(kind) ? 4 : 2; }

std::vector<IntermediateColumn> kindColumns(int32_t kind) {
  using C = IntermediateColumn;
  const C bibClassTeamName[] = {{"  Bib", 'R', 20, 20}, {"Class", 'L', 45, 5}, {"Team", 'L', 45, 5}, {"Name", 'L', 145, 5}};
  std::vector<C> cols;
  // Adds a column with a caption and one without: the second holds the rank of a section time or
  // the unit of a speed.
  auto pair = [&](const char* caption, int w, int emptyW) {
    cols.push_back({caption, 'R', w, 0});
    cols.push_back({"", 'R', emptyW, 0});
  };
  switch (kind) {
    case 0:
      cols.assign(std::begin(bibClassTeamName), std::end(bibClassTeamName));
      pair("           Speed", 50, 30);
      cols.push_back({"       Result", 'R', 60, 0});
      cols.push_back({"    Rank", 'R', 30, 5});
      break;
    case 1:
      cols = {{"  Bib", 'R', 30, 5}, {"Class", 'L', 50, 5}, {"Team", 'L', 50, 5}, {"Name", 'L', 170, 5}};
      pair("         St to Int", 65, 30);
      pair("         Int to Fin", 65, 30);
      cols.push_back({"         Result", 'R', 65, 0});
      cols.push_back({"    Rank", 'R', 40, 20});
      break;
    case 2:
    case 3:
      cols.assign(std::begin(bibClassTeamName), std::end(bibClassTeamName));
      pair("       St to Int1", 50, 30);
      if (kind == 2) {
        pair("       Int1 to Fin", 50, 30);
        pair("           Speed", 50, 30);
      } else {
        pair("       Int1 to Int2", 50, 30);
        pair("       Int2 to Fin", 50, 30);
      }
      cols.push_back({"       Result", 'R', 60, 0});
      cols.push_back({"    Rank", 'R', 30, 5});
      break;
    case 4:
      cols = {{"  Bib", 'R', 20, 20}, {"Name", 'L', 140, 5}};
      for (const char* c : {"     St to Int1", "     Int1 to Int2", "     Int2 to Fin", "         Speed"}) pair(c, 55, 30);
      cols.push_back({"       Result", 'R', 60, 0});
      cols.push_back({"    Rank", 'R', 30, 5});
      break;
    case 5:
      cols = {{"Bib", 'R', 20, 20}, {"Name", 'L', 140, 5}};
      for (const char* c : {"       St to Int1", "       Int1 to Int2", "       Int2 to Int3", "       Int3 to Fin"})
        pair(c, 55, 30);
      cols.push_back({"       Result", 'R', 60, 0});
      cols.push_back({"    Rank", 'R', 30, 5});
      break;
    case 6:
      cols = {{"Bib", 'R', 20, 20}, {"Name", 'L', 120, 5}};
      for (const char* c : {"     St to Int1", "     Int1 to Int2", "     Int2 to Int3", "     Int3 to Fin"}) pair(c, 50, 25);
      pair("        Speed", 50, 30);
      cols.push_back({"     Result", 'R', 55, 0});
      cols.push_back({"   Rank", 'R', 30, 5});
      break;
    // The caller limits the kind to 0..7, so this branch is kind 7. It is among the widest layouts
    // with 2 + 5 * 2 + 2 = 14 columns, within the 16 fields of a row.
    default:
      cols = {{"Bib", 'R', 20, 20}, {"Name", 'L', 110, 5}};
      for (const char* c :
           {"     St to Int1", "     Int1 to Int2", "     Int2 to Int3", "     Int3 to Int4", "     Int4 to Fin"})
        pair(c, 50, 25);
      cols.push_back({"     Result", 'R', 55, 0});
      cols.push_back({"    Rank", 'R', 25, 5});
      break;
  }
  return cols;
}

QString speedAndUnit(const TimeType& run, int32_t trap) {
  return FormatSpeed(run, trap).trimmed() + QLatin1Char(' ') + FormatSpeedUnit(run, trap);
}
}  // namespace

void TPrintReport::intermediateRows(int32_t kind, int32_t slot) {
  const CompType& c = Race.Comps[slot];
  const int32_t runs = TimeRecordCount(c);
  // A competitor without runs gets no row at all, not even the name.
  if (runs == 0) return;
  const int32_t nameField = kindNameField(kind);
  const QString decimals = RaceOptions.RaceTypeRadio == kRaceTypeXC ? QStringLiteral("1") : QStringLiteral("3");
  const bool speeds = IntermediatesGraphicsIncludeSpeeds && Race.Intermediates.NumST > 0;
  const QStringList sections = kindSections(kind);
  for (int32_t r = 1; r <= runs; ++r) {
    const TimeType& run = c.Results[size_t(r - 1)];
    AppendReportRow();
    ReportRowType& row = CurrentReportRow();
    if (r == 1) {
      row.Field[1] = c.Bib;
      if (kindClassTeam(kind)) {
        row.Field[2] = c.Class;
        row.Field[3] = c.Team;
      }
      // The first row carries the competitor's name; the rows of later runs put "Run 2" and so on
      // in the same field and leave the bib empty.
      row.Field[nameField] = FormatCompName(c);
    } else row.Field[nameField] = QStringLiteral("Run ") + QString::number(r);
    // From here the fields are filled in the order of kindColumns. In kind 3 the name is field 4,
    // three sections take 5 to 10, the result is 11 and the rank 12.
    int32_t f = nameField;
    for (const QString& s : sections) {
      // The code joins the run, the section and a last digit that is 1 for a race of type XC and 3
      // otherwise. Run 2 from the start to the first intermediate is "2S13", or "2S11" in an XC
      // race.
      const QString code = QString::number(r) + s + decimals;
      row.Field[++f] = FormatSegmentTime(c, code).trimmed();
      row.Field[++f] = QString::number(CalcSegmentRank(c, slot, code));
    }
    if (kindSpeed(kind)) {
      const QString text = FormatSpeedWithUnit(run, 1).trimmed();
      // The first blank divides the speed from its unit, for instance "45.2 mph" into "45.2" and
      // "mph". A text without a blank leaves both fields empty, but both are still counted so that
      // the result stays in place.
      const qsizetype blank = text.indexOf(QLatin1Char(' '));
      row.Field[++f] = blank < 0 ? QString() : text.left(blank);
      row.Field[++f] = blank < 0 ? QString() : text.mid(blank + 1);
    }
    row.Field[++f] = FormatResult(c, r).trimmed();
    row.Field[++f] = rankRight(CalcRank(c, slot, r), 3);
    if (speeds) {
      AppendReportRow();
      // A new reference is needed, because appending this row may have moved the one that row
      // refers to.
      ReportRowType& speedRow = CurrentReportRow();
      speedRow.Field[nameField] = (runs == 1 ? Spaces(5) : QStringLiteral("     run ") + QString::number(r) + QStringLiteral(":   ")) +
                                  speedAndUnit(run, 1);
      // Trap 1 already stands in the name field, so traps 2 and 3 go into the next two fields.
      // Traps beyond the third are not shown.
      for (int32_t trap = 2; trap <= std::min(Race.Intermediates.NumST, 3); ++trap)
        speedRow.Field[nameField + trap - 1] = speedAndUnit(run, trap);
    }
  }
  // An empty row sets off a competitor with several runs; those with one run follow each other
  // without a gap.
  if (runs > 1) AppendReportRow();
}

void TPrintReport::GraphicsIntermediateReports(int32_t ReportNumber, int32_t Start, int32_t Fini) {
  try {
    ResultsCacheScope cache;
    // A number outside the range is moved to the nearest kind, so 9 gives the layout of kind 7.
    const int32_t kind = std::clamp(ReportNumber, 0, 7);
    // Styles and rows are cleared before the columns are laid out, so nothing of an earlier report
    // is mixed into this one.
    ClearReportStyles();
    ClearReportRows();
    const RaceOptionsType& o = RaceOptions;
    SetHeaderField(QStringLiteral("ReportTypeEdit"), o.HeaderLine1, true);
    SetHeaderField(QStringLiteral("RaceNameEdit"), o.HeaderLine2, true);
    SetHeaderField(QStringLiteral("EventTypeEdit"), o.HeaderLine3, true);
    SetHeaderField(QStringLiteral("RunNumEdit"), QStringLiteral("INTERMEDIATES REPORT"), true);
    int32_t item = 0, left = kind == 0 ? 100 : 40;
    for (const IntermediateColumn& col : kindColumns(kind))
      SetField(item, left, col.width, col.gap, false, QLatin1Char(col.justify), QString::fromLatin1(col.caption));
    for (int32_t slot = Start; slot <= Fini; ++slot) {
      // An error ends the rows of one competitor, and the rows already added for that competitor
      // stay in the table.
      try {
        intermediateRows(kind, slot);
      } catch (...) {
        LogCurrentException(kUnit, 11);
      }
    }
    const IntermediatesDataType& im = Race.Intermediates;
    if (IntermediatesGraphicsIncludeSpeeds && im.NumST > 0) {
      const int32_t nameField = kindNameField(kind);
      AppendReportRow();
      // The first of the two rows stays empty as a gap; the headings of the speed table go into
      // the second.
      AppendReportRow();
      CurrentReportRow().Field[nameField] = QStringLiteral("Speed Description");
      CurrentReportRow().Field[nameField + 1] = QStringLiteral("Length");
      const char* ordinals[] = {"", "1st", "2nd", "3rd"};
      for (int32_t trap = 1; trap <= std::min(im.NumST, 3); ++trap) {
        AppendReportRow();
        ReportRowType& row = CurrentReportRow();
        // The ordinal goes into the field before the name and is left out when there is just one
        // trap. The loop stops at 3, which is also the last index of the ordinals.
        if (im.NumST > 1) row.Field[nameField - 1] = QString::fromLatin1(ordinals[trap]);
        row.Field[nameField] = im.STDescription(trap);
        // The length is held in hundredths and printed with two decimals, so 6600 appears as
        // 66.00. Unit 0 means feet and other values mean metres.
        row.Field[nameField + 1] =
            FixedPointToText(im.STLength(trap), 0, 2) + (im.STDistanceUnits == 0 ? QStringLiteral(" ft") : QStringLiteral(" M"));
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 12);
  }
}

// ------------------------------------------------------------ rolling drag

void TPrintReport::dragRows(int32_t slot) {
  const CompType& c = Race.Comps[slot];
  // The first run shares this row with the bib, name and class. After each run a new row is added
  // for the next one, so two runs make three rows and the last, empty one separates the
  // competitors. Without runs there is one row and no gap.
  AppendReportRow();
  {
    ReportRowType& row = CurrentReportRow();
    row.Field[1] = c.Bib;
    row.Field[2] = FormatCompName(c);
    row.Field[3] = c.Class;
  }
  for (int32_t r = 1; r <= TimeRecordCount(c); ++r) {
    const TimeType& run = c.Results[size_t(r - 1)];
    ReportRowType& row = CurrentReportRow();
    // A day has 24 * 60 * 60 * 1000 = 86,400,000 milliseconds, so the last valid value is one
    // less. The exception is caught in the loop of DualRollingDragRaceReport: the remaining runs
    // of this competitor are dropped and the next competitor follows.
    if (run.SystemStart < 0 || run.SystemStart >= 86'400'000)
      throw std::runtime_error("The start of run " + std::to_string(r) + " of bib " + c.Bib.toStdString() +
                               " is not a time of day.");
    row.Field[4] = QTime::fromMSecsSinceStartOfDay(run.SystemStart).toString(QStringLiteral("h:mm ap"));
    // A speed of 0 means that there is none to print, and the word takes its place.
    row.Field[5] = CalcSpeed(run, 1) == 0 ? QStringLiteral("Started") : FormatSpeedWithUnit(run, 1);
    row.Field[6] = FormatResult(c, r);
    row.Field[7] = CalcSpeed(run, 2) == 0 ? QStringLiteral("Started") : FormatSpeedWithUnit(run, 2);
    // A rank of 0 leaves the field empty.
    if (const int32_t rank = CalcRunSpeedRank(c, r)) row.Field[8] = QString::number(rank);
    AppendReportRow();
  }
}

void TPrintReport::DualRollingDragRaceReport(int32_t Start, int32_t Fini) {
  try {
    StartReport(kReportRollingDrag);
    BuildReportHeader(1);
    // The text form gets a title of its own here, because AddColumnHeadings has no branch for this
    // kind of report.
    if (!GraphicsReportMode) {
      const QString title = QStringLiteral("Dual Rolling Drag Race Report");
      AddLine(QString());
      AddLine(centred80(title));
      AddLine(centred80(QString(title.size(), QLatin1Char('_'))));
    }
    int32_t item = 0, left = 50;
    // The eight columns match fields 1 to 8 as dragRows fills them. They are set in both modes,
    // since the rows go into the graphics table in either case.
    header(item, left, 50, 10, R, QStringLiteral("    Number"));
    header(item, left, 120, 10, L, QStringLiteral("  Driver"));
    header(item, left, 50, 10, L, QStringLiteral("  Class"));
    header(item, left, 50, 10, R, QStringLiteral("   Time"));
    header(item, left, 80, 10, R, QStringLiteral("    Start Speed"));
    header(item, left, 80, 10, R, QStringLiteral("    Elapsed Time"));
    header(item, left, 80, 10, R, QStringLiteral("    Finish Speed"));
    header(item, left, 30, 10, R, QStringLiteral("   Rank"));
    for (int32_t slot = Start; slot <= Fini; ++slot) {
      try {
        dragRows(slot);
      } catch (...) {
        LogCurrentException(kUnit, 13);
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}
