#pragma once
// The result rules: the elapsed time of a run, a competitor's final result
// under the race's final-result method, ranks with their filters, leaders
// and times behind, segment (split) times, speed-trap speeds, and the
// fixed-width result and team texts that the grid, screens, scoreboards,
// reports and live-results messages show. Everything is worked out from
// the global Race and RaceOptions when asked; run 9999 stands for the final
// result everywhere. Errors are logged (unit "GeneralLib") and give 0 or an
// empty text.
//
// Ranks are quadratic when asked one by one. A caller that asks for many
// of them in one go (a grid refresh, a report, a team-scoring pass) opens a
// ResultsCacheScope for the loop; inside it each rank costs a binary search.

#include <QString>
#include <cstdint>

#include "core/GeneralLib.h"

// While one of these lives, rank lists are built once and reused. The race
// must not change while it is open; a competitor stamped or an option
// changed in between is still noticed and the lists are rebuilt.
class ResultsCacheScope {
 public:
  ResultsCacheScope();
  ~ResultsCacheScope();
  ResultsCacheScope(const ResultsCacheScope&) = delete;
  ResultsCacheScope& operator=(const ResultsCacheScope&) = delete;
};

// The block of the competitor grid: the selected rows when the selection
// spans more than one row, else the whole list 1..NumComps. The grid keeps
// its selection here (0 = no selection of several rows).
extern int32_t BlockSelectionFirst;
extern int32_t BlockSelectionLast;
int32_t StartOfBlock();
int32_t EndOfBlock();

// Times
int32_t RunTime(const TimeType& run);
int32_t CalcResultTime(const CompType& comp, int32_t run);
int32_t CalcCourseResultTime(const CompType& comp, int32_t course, int32_t k);
int32_t FindBestCourseRun(const CompType& comp, int32_t course);
int32_t CalcSegmentTime(const CompType& comp, const QString& code);
int32_t CalcLeaderTime(const RaceType& race, int32_t run);
int32_t CalcCourseLeaderTime(const RaceType& race, int32_t course, int32_t k);
int32_t CalcClassLeaderTime(const RaceType& race, int32_t run, const QString& className);
int32_t CalcClassCourseLeaderTime(const RaceType& race, int32_t course, int32_t k, const QString& className);
int32_t CalcBehindLeader(const CompType& comp, int32_t run);
int32_t CalcBehindCourseLeader(const CompType& comp, int32_t course, int32_t k);
int32_t CalcBehindClassLeader(const CompType& comp, int32_t run);
int32_t CalcBehindClassCourseLeader(const CompType& comp, int32_t course, int32_t k);

// Ranks; slot is the competitor's own slot, which is not compared with it.
int32_t CalcRank(const CompType& comp, int32_t slot, int32_t run);
int32_t CalcRankInBlock(const CompType& comp, int32_t slot, int32_t run);
int32_t CalcCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k);
int32_t CalcBestCourseRunRank(const CompType& comp, int32_t slot, int32_t course);
int32_t CalcRankWithinTeam(const CompType& comp, int32_t slot, int32_t run);
int32_t CalcSegmentRank(const CompType& comp, int32_t slot, const QString& code);
int32_t CalcRunSpeedRank(const CompType& comp, int32_t run);
int32_t MaxRank(const RaceType& race, int32_t run);
int32_t CalcBlockPlace(const CompType& comp, int32_t slot);
// The rank as overall or by class whatever RankByClassRadio says; the
// options record is not touched.
int32_t CalcOverallRank(const CompType& comp, int32_t slot, int32_t run);
int32_t CalcClassRank(const CompType& comp, int32_t slot, int32_t run);
int32_t CalcOverallCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k);
int32_t CalcClassCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k);
// The same with the rank mode given: 0 overall, 1 by class.
int32_t CalcRankWithMode(const CompType& comp, int32_t slot, int32_t run, int32_t rankByClass);
int32_t CalcCourseRankWithMode(const CompType& comp, int32_t slot, int32_t course, int32_t k, int32_t rankByClass);

// Counts
int32_t CountClassStarters(const RaceType& race, const QString& className, const QString& gender);

// Result texts, right-aligned: statuses are 11 characters, times 9.
QString FormatRunResult(const TimeType& run);
QString FormatResult(const CompType& comp, int32_t run);
QString FormatCourseResult(const CompType& comp, int32_t course, int32_t k);
QString FormatBestCourseResult(const CompType& comp, int32_t course);
QString FormatResultSeconds(const CompType& comp, int32_t run);
QString FormatCourseResultSeconds(const CompType& comp, int32_t course, int32_t k);
QString FormatResultWithRank(const CompType& comp, int32_t slot, int32_t run);
QString FormatCourseResultWithRank(const CompType& comp, int32_t slot, int32_t course, int32_t k);
QString FormatCourseResultWithBestRank(const CompType& comp, int32_t slot, int32_t course, int32_t k);
QString FormatSegmentTime(const CompType& comp, const QString& code);
QString CourseNameOf(const TimeType& run);

// Speeds, in mph or km/h by the race's speed unit
double CopyDouble(double value);
double CalcSpeed(const TimeType& run, int32_t trap);
double BestRunSpeed(const CompType& comp, int32_t trap);
int32_t LastSpeedTrapNumber(const TimeType& run);
QString FormatSpeed(const TimeType& run, int32_t trap);
QString FormatSpeedUnit(const TimeType& run, int32_t trap);
QString FormatSpeedWithUnit(const TimeType& run, int32_t trap);

// Team columns; empty while team scoring is off.
QString FormatTeamScoringPoints(const CompType& comp);
QString FormatTeamScoringTotal(const CompType& comp);
QString FormatTeamScoringRank(const CompType& comp);
