/*
 * Prepares and writes the team reports. The command checks that team scoring is on, then either
 * hands over to the USSA report or runs the scoring pass, sorts the block, builds the report and
 * opens the preview. The builders walk the sorted block once and begin a new team block wherever
 * the team differs from the one before, so a team whose members are not adjacent would be split.
 * Michigan's excluded teams leave the competitor list while this happens and are put back
 * afterwards. The USSA and dual meet reports do their own sorting, and both leave the block in the
 * new order.
 */
#include "reports/TeamReports.h"

#include <vector>

#include "core/CourseNames.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "platform/Dialogs.h"
#include "reports/PrintReport.h"
#include "reports/TeamScoring.h"

namespace {
const char* const kUnit = "Print";

int32_t method() { return RaceOptions.TeamScoringMethodCombo; }
// New York scores its teams by class as Michigan does, and its report is
// sorted by class and headed with the class as well: a class starts anew.
bool splitsByClass(int32_t m) {
  return m == kTeamMethodMichigan || m == kTeamMethodMinnesota || m == kTeamMethodNYSec2;
}

// Competitors taken out of the list for a report; whatever happens to the
// report, they come back at the end of the list in their old order.
class AsideStore {
 public:
  // Covers the way out through an exception; after an explicit Restore the store is empty and this
  // does nothing.
  ~AsideStore() { Restore(); }
  // Takes the competitors of first..last whose team is excluded out of the
  // list; the number taken.
  int32_t SetAside(int32_t first, int32_t last, const QSet<QString>& excluded) {
    if (excluded.isEmpty()) return 0;
    last = std::min(last, Race.NumComps);
    // Closes the gaps in place, reading on past last so that competitors behind the block move up
    // too. With 5 competitors, block 1..4 and slots 2 and 3 excluded, 4 moves to 2 and 5 to 3,
    // slots 4 and 5 are cleared and NumComps becomes 3.
    int32_t write = first;
    for (int32_t read = first; read <= Race.NumComps; ++read) {
      CompType& c = Race.Comps[read];
      if (read <= last && excluded.contains(c.Team)) store_.push_back(std::move(c));
      else if (write != read) Race.Comps[write++] = std::move(c);
      else ++write;
    }
    // The slots left over at the end hold moved-from records and must be emptied before the count
    // drops below them.
    for (int32_t i = write; i <= Race.NumComps; ++i) ClearCompetitor(Race.Comps[i]);
    Race.NumComps = write - 1;
    // Counts the whole store, so it is the number taken by this call only if the store was empty
    // before.
    return int32_t(store_.size());
  }
  void Restore() {
    for (CompType& c : store_) {
      if (Race.NumComps >= kMaxCompetitors) {
        // Never expected: the list only shrank. Logged rather than lost silently.
        WriteErrorLog(kUnit, 5143, QStringLiteral("no slot to put a set-aside competitor back"));
        break;
      }
      Race.Comps[++Race.NumComps] = std::move(c);
    }
    store_.clear();
  }

 private:
  std::vector<CompType> store_;
};
}  // namespace

void TeamResultsCommand(const TeamResultsCommandHooksType& hooks) {
  try {
    const RaceOptionsType& o = RaceOptions;
    const int32_t m = method();
    if (!o.TeamScoringCheckBox) {
      MessageDlg(QStringLiteral("Fill in the Team Scoring option to enable"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    if (m == kTeamMethodUSSA) {
      // Without the options hook this counts as cancelled. No sorting is announced on this path.
      if (hooks.USSAOptions && hooks.USSAOptions()) {
        PrintReport.USSATeamResults(StartOfBlock(), EndOfBlock());
        if (hooks.ShowPreview) hooks.ShowPreview();
      }
      return;
    }
    if (MessageDlg(QStringLiteral("Competitors will be sorted first"), TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    // Kept from before the set-aside and the pass, so that a selection of several rows can be
    // applied again.
    const int32_t selFirst = BlockSelectionFirst, selLast = BlockSelectionLast;
    const bool severalRows = selFirst > 0 && selLast > selFirst;
    AsideStore aside;
    if (m == kTeamMethodMichigan) {
      const QSet<QString> excluded = hooks.ExcludedTeams ? hooks.ExcludedTeams() : QSet<QString>{};
      const int32_t taken = aside.SetAside(StartOfBlock(), EndOfBlock(), excluded);
      if (taken > 0 && severalRows) {
        // The selection shrinks with the list: rows 3..8 with 2 taken become 3..6. The maximum
        // keeps at least the first row when all of them were taken.
        BlockSelectionLast = std::max(selFirst, selLast - taken);
        if (hooks.ApplySelection) hooks.ApplySelection(BlockSelectionFirst, BlockSelectionLast);
      }
    }
    if (hooks.RunPass) hooks.RunPass();
    if (severalRows && hooks.ApplySelection) hooks.ApplySelection(BlockSelectionFirst, BlockSelectionLast);
    // The bounds are read anew, since the set-aside may have shortened the list.
    const int32_t first = StartOfBlock(), last = EndOfBlock();
    // The least important key is sorted first: the result is ordered by class where it applies,
    // then team rank, team and final time. This relies on each sort keeping the order of equal
    // entries.
    SortByRunTime(kFinalRun, first, last, true);
    SortByTeam(first, last, true);
    SortByTeamRank(first, last, true);
    // The same methods as in splitsByClass; the two lists must agree, or the report would start a
    // fresh page at each change of class in an unsorted list.
    if (m == kTeamMethodMichigan || m == kTeamMethodMinnesota || m == kTeamMethodNYSec2) SortByClass(first, last, true);
    PrintReport.TeamResults(first, last);
    // Done before the preview opens, so that the hook finds the full list again.
    aside.Restore();
    if (hooks.ShowPreview) hooks.ShowPreview();
  } catch (...) {
    LogCurrentException(kUnit, 5143);
  }
}

void TPrintReport::TeamResults(int32_t first, int32_t last) {
  try {
    StartReport(kReportTeamResults);
    CurrentTeam = QString::fromLatin1(kFirstGroupSentinel);
    // CurrentSex holds a class in this report. Starting with the first competitor's class keeps
    // the first line from counting as a class change, which would leave a blank first page.
    CurrentSex = first >= 1 && first <= Race.NumComps ? Race.Comps[first].Class : QString();
    ResultsCacheScope scope;
    BuildReportHeader(1);
    for (int32_t i = first; i <= last && i <= Race.NumComps; ++i) AddTeamResultLine(i);
  } catch (...) {
    LogCurrentException(kUnit, 51431);
  }
}

void TPrintReport::AddTeamResultLine(int32_t slot) {
  const RaceOptionsType& o = RaceOptions;
  const int32_t m = method();
  const CompType& c = Race.Comps[slot];
  const bool classChanged = splitsByClass(m) && c.Class != CurrentSex;
  if (c.Team != CurrentTeam || classChanged) {
    // The new team's figures must be in place before either branch below, because both lead to
    // headings for that team.
    CurrentTeam = c.Team;
    TeamTotal = c.TeamScore.Total;
    TeamRank = c.TeamScore.Rank;
    USCSANumUsed = c.TeamScore.NumUsed;
    USCSAPlacePoints = c.TeamScore.PlacePoints;
    // A team block starts on this page up to line count 46 (46 + 8 = 54); from 47 on it moves to
    // the next page.
    if (LineCount + 8 < kBodyLinesPerPage && !classChanged) AddColumnHeadings();
    else {
      // A new class, or no room for the team block: a fresh page, whose
      // header prints the class line and the team block.
      CurrentSex = c.Class;
      // Blank lines fill the page until AddLine itself moves to the next one, so footer and header
      // come from the usual page change. The loop ends only because AddLine raises PageCount.
      const int32_t page = PageCount;
      while (PageCount == page) AddLine(QString());
    }
  }
  QString line = PadRight(c.Bib, 5) + PadRight(c.Class, 9) + QLatin1Char(' ') + PadRight(FormatCompName(c), 18);
  // A result with a rank of two figures or more is longer than its column:
  // it stays whole, and the rest of the line moves on.
  const int w = m == kTeamMethodOregon ? 15 : 13;
  // In a dual race the two columns are the courses instead of the first two runs; Oregon keeps the
  // runs.
  if (m != kTeamMethodOregon && o.RaceTypeRadio == kRaceTypeDual)
    line += PadRightWhole(FormatCourseResultWithRank(c, slot, 1, 1), w) +
            PadRightWhole(FormatCourseResultWithRank(c, slot, 2, 1), w);
  else line += PadRightWhole(FormatResultWithRank(c, slot, 1), w) + PadRightWhole(FormatResultWithRank(c, slot, 2), w);
  line += PadRightWhole(FormatResultWithRank(c, slot, kFinalRun), m == kTeamMethodOregon ? 15 : 14);
  if (m == kTeamMethodUSCSA) {
    const int32_t r = CalcClassRank(c, slot, kFinalRun);
    line += r >= 1 ? PadRightWhole(QLatin1Char('(') + QString::number(r) + QLatin1Char(')'), 4) : Spaces(4);
  }
  // The score is in thousandths: 12500 prints as 12.5 and 12000 as 12. The division by 100 drops
  // anything below a tenth, so 12050 prints as 12.0.
  const int32_t s = c.TeamScore.Score;
  const QString& scoring = o.TeamScoreTotalAverageCombo;
  if (m == kTeamMethodNH || m == kTeamMethodColorado) {
    if (s != 0) line += FixedPointToText(s / 100, 6, 1);
  } else if (m != kTeamMethodUSCSA && (m != kTeamMethodUserDefined || scoring.contains(QLatin1String("Points")))) {
    line += s % 1000 != 0 ? FixedPointToText(s / 100, 4, 1) : IntToStrRightBlank(s / 1000, 4);
  }
  // The star marks a competitor who counted for the team, or everyone when the setting is "ALL".
  // The empty branches leave a line unmarked: Oregon's, and under "Total Points" one without a
  // final time.
  if (m != kTeamMethodPACRAT && m != kTeamMethodNH && m != kTeamMethodColorado &&
      (c.TeamScore.Counted || o.TeamScoreNumCompsCombo == QLatin1String("ALL"))) {
    if (m == kTeamMethodUSCSA) line += QLatin1Char('*');
    else if (m == kTeamMethodOregon) {
    } else if (m == kTeamMethodUserDefined && scoring.startsWith(QLatin1String("Total Points")) &&
               CalcResultTime(c, kFinalRun) == 0) {
    } else line += QStringLiteral("    *");
  }
  AddLine(line);
}

QString DualMeetScore(int32_t first, int32_t last, const QString& classText, const QString& gender, const QString& a,
                      const QString& b, const QString& w) {
  // Needs the block sorted by final time. The first ten finishers of the two teams get 10 down to
  // 1 points; those without a time use up none. For the order A, A, B, A, team A has 10 + 9 + 7 =
  // 26 and B has 8. If just one team has finishers, the field stays blank.
  int32_t p = 10, sw = 0, so = 0;
  for (int32_t i = first; i <= last && i <= Race.NumComps && p > 0; ++i) {
    const CompType& c = Race.Comps[i];
    if (c.Class.toUpper() != classText || c.Gender != gender || (c.Team != a && c.Team != b)) continue;
    if (CalcResultTime(c, kFinalRun) <= 0) continue;
    (c.Team == w ? sw : so) += p;
    --p;
  }
  return sw > 0 && so > 0 ? IntToStrRight(sw, 12) : Spaces(12);
}

void TPrintReport::MNTeamResults(int32_t first, int32_t last) {
  try {
    StartReport(kReportTeamResults);
    BuildReportHeader(1);
    AddLine(QString());
    AddLine(RepeatChar(QLatin1Char('_'), 80));
    AddLine(Spaces(24) + QStringLiteral("GIRLS       BOYS       JV GIRLS    JV BOYS"));
    AddLine(QString());
    last = std::min(last, Race.NumComps);
    // Sorting by team puts equal names side by side, so comparing with the previous slot finds
    // each name once. The test for the first slot avoids looking in front of the block.
    SortByTeam(first, last, true);
    QStringList teams;
    for (int32_t i = first; i <= last; ++i) {
      const QString& t = Race.Comps[i].Team;
      if ((i == first || t != Race.Comps[i - 1].Team) && !t.isEmpty()) teams << t;
    }
    // Must follow the collecting of names and precede the scoring, as DualMeetScore hands out
    // points in list order.
    SortByRunTime(kFinalRun, first, last, true);
    // In the order of the column headings; the class texts must be upper case, because the
    // competitor's class is converted before it is compared.
    const std::pair<const char*, const char*> meets[] = {{"VARSITY", "F"}, {"VARSITY", "M"}, {"JV", "F"}, {"JV", "M"}};
    auto scores = [&](const QString& a, const QString& b, const QString& w) {
      QString line = Spaces(3) + PadRight(w, 12);
      for (const auto& [k, g] : meets)
        line += DualMeetScore(first, last, QString::fromLatin1(k), QString::fromLatin1(g), a, b, w);
      return line;
    };
    // Each pair meets once: 4 teams give 6 pairs of three lines. With fewer than two teams nothing
    // follows the headings.
    for (qsizetype x = 0; x < teams.size(); ++x)
      for (qsizetype y = x + 1; y < teams.size(); ++y) {
        AddLine(scores(teams[x], teams[y], teams[x]));
        AddLine(scores(teams[x], teams[y], teams[y]));
        AddLine(QString());
      }
  } catch (...) {
    LogCurrentException(kUnit, 51432);
  }
}

void TPrintReport::USSATeamResults(int32_t first, int32_t last) {
  try {
    StartReport(kReportTeamResults);
    BuildReportHeader(1);
    last = std::min(last, Race.NumComps);
    // The choice 0..2 becomes the number of competitors that count, 3..5.
    ComputeUssaTeamScores(first, last, TeamReportOptions.FormatRadioGroup, TeamReportOptions.BasedOnRadioGroup + 3);
    for (int32_t i = first; i <= last; ++i) Race.Comps[i].ScratchValues[4] = Race.Comps[i].USSATeamRank;
    // Must bring teammates together, since AddUssaTeamLine opens a block whenever the team differs
    // from the slot before.
    SortByTeamScore(first, last, true);
    ResultsCacheScope scope;
    for (int32_t i = first; i <= last; ++i) AddUssaTeamLine(i, first);
  } catch (...) {
    LogCurrentException(kUnit, 51441);
  }
}

void TPrintReport::AddUssaTeamLine(int32_t slot, int32_t first) {
  const RaceOptionsType& o = RaceOptions;
  const CompType& c = Race.Comps[slot];
  // The first slot is tested before its predecessor is read, which may lie outside the block or
  // not exist.
  if (slot == first || c.Team != Race.Comps[slot - 1].Team) {
    if (slot != first) AddBlankLines(1);
    const QString team = QStringLiteral("Team '") + c.Team + QLatin1Char('\'');
    // A total of 999 or 0 is a code and not a score, so both are caught before the line with rank
    // and total.
    if (c.USSATeamTotal == 999) AddLine(team + QStringLiteral(" - not enough participants for a team score"));
    else if (c.USSATeamTotal == 0) AddLine(team + QStringLiteral(" - no competitors earning points"));
    else
      AddLine(OrdinalText(QString::number(c.USSATeamRank)) + QStringLiteral("    ") + team + QStringLiteral("    Total of ") +
              QString::number(c.USSATeamTotal));
    AddLine(QStringLiteral("Bib  Class  Name             ") + PadCentre(CourseName(1), 14) + PadCentre(CourseName(2), 14) +
            QStringLiteral("   Result   Points Used"));
    AddLine(RepeatChar(QLatin1Char('_'), 80));
  }
  QString line = PadRight(c.Bib, 5) + PadRight(c.Class, 5) + QLatin1Char(' ') + PadRight(FormatCompName(c), 18);
  // A dual race shows the best run on each course, whichever run that was; other races show runs 1
  // and 2.
  if (o.RaceTypeRadio == kRaceTypeDual)
    line += PadRightWhole(FormatCourseResultWithBestRank(c, slot, 1, FindBestCourseRun(c, 1)), 14) +
            PadRightWhole(FormatCourseResultWithBestRank(c, slot, 2, FindBestCourseRun(c, 2)), 14);
  else line += PadRightWhole(FormatResultWithRank(c, slot, 1), 14) + PadRightWhole(FormatResultWithRank(c, slot, 2), 14);
  line += PadRightWhole(FormatResultWithRank(c, slot, kFinalRun), 14) + IntToStrRightBlank(c.USSAPoints, 4);
  if (c.USSACounted) line += QStringLiteral("   *");
  AddLine(line);
}
