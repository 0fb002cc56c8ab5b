#include "mainwindow/CompGridLayout.h"

#include <algorithm>
#include <functional>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "mainwindow/HeaderLayout.h"

namespace {
constexpr const char* kUnit = "Main";

GridColumnType col(const QString& heading, const QString& hint, int32_t width) { return {heading, hint, width}; }

// An optional field's heading: shown only when the field is used, and then
// with the hint "Sort by " + heading.
GridColumnType optionalCol(bool used, const QString& heading, int32_t width) {
  if (!used) return col(QString(), QString(), width);
  return col(heading, QStringLiteral("Sort by ") + heading, width);
}

GridColumnType custom1Col() {
  return optionalCol(RaceOptions.Custom1Used, RaceOptions.Custom1Edit, 70);
}

GridColumnType pointsCol() {
  const bool ghosts = RaceOptions.TeamScoringCheckBox && RaceOptions.TeamScoringMethodCombo == kTeamMethodUSCSA;
  return col(ghosts ? QStringLiteral("Ghosts") : QStringLiteral("Points"), QString(), 40);
}

bool isBestMethod() {
  const int32_t m = RaceOptions.DualCourseOptionsRadio;
  return m >= 2 && m <= 5;
}

bool isTime(const CompType& comp, int32_t run) {
  return run >= 1 && run <= TimeRecordCount(comp) && comp.Results[size_t(run - 1)].Status == StatusTime;
}

// Of two runs a and b = a + 1, the one the grid shows as "the better": b
// when it exists and either both are times and b is faster, or only b is.
int32_t betterOfPair(const CompType& comp, int32_t a) {
  const int32_t b = a + 1;
  if (TimeRecordCount(comp) < b) return a;
  const bool ta = isTime(comp, a);
  const bool tb = isTime(comp, b);
  if (ta && tb && CalcResultTime(comp, b) < CalcResultTime(comp, a)) return b;
  if (!ta && tb) return b;
  return a;
}

QString runCounts(const CompType& comp) {
  return QStringLiteral(" ") + QString::number(CourseRunCount(comp, 1)) + QLatin1Char('+') +
         QString::number(CourseRunCount(comp, 2)) + QLatin1Char('=') + QString::number(TimeRecordCount(comp));
}

QString speedText(const TimeType& run, int32_t trap) {
  const QString t = FormatSpeedWithUnit(run, trap);
  return t.trimmed() == QLatin1String("?") ? QStringLiteral("Started") : t;
}

QString hometown(const CompType& comp) {
  if (RaceOptions.USCSACheckBox && RaceOptions.USCSAShowNumCheckBox) return comp.Member;
  return FormatCityState(comp.Address);
}

QString teamColumn(const CompType& comp) {
  const RaceOptionsType& o = RaceOptions;
  if (!o.TeamScoringCheckBox || comp.TeamScore.Rank == 0) return QString();
  QString t = FormatTeamScoringTotal(comp) + QStringLiteral(" (") + QString::number(comp.TeamScore.Rank) +
              QLatin1Char(')');
  if (o.TeamScoringMethodCombo == kTeamMethodOregon) {
    t += comp.TeamScore.Counted ? QStringLiteral(" *") : QStringLiteral(" -");
    t += comp.TeamScore.Run2Counted ? QStringLiteral("*") : QStringLiteral("-");
    return t;
  }
  const bool totalPointsWithoutResult = o.TeamScoringMethodCombo == kTeamMethodUserDefined &&
                                        o.TeamScoreTotalAverageCombo.startsWith(QLatin1String("Total Points")) &&
                                        CalcResultTime(comp, kFinalRun) == 0;
  if (comp.TeamScore.Counted && !totalPointsWithoutResult) t += QStringLiteral(" *");
  return t;
}

bool hasTimeOnCourse(const CompType& comp, int32_t course) {
  for (const TimeType& r : comp.Results)
    if (r.Course == course - 1 && r.Status == StatusTime) return true;
  return false;
}

struct HeadingSort {
  std::function<bool(const QString&)> matches;
  std::function<void(int32_t, int32_t, bool)> sort;
};

const std::vector<HeadingSort>& headingSorts() {
  static const std::vector<HeadingSort> table = [] {
    std::vector<HeadingSort> t;
    auto fixed = [&t](std::initializer_list<const char*> texts, std::function<void(int32_t, int32_t, bool)> sort) {
      std::vector<QString> keys;
      for (const char* k : texts) keys.push_back(QString::fromLatin1(k));
      t.push_back({[keys](const QString& h) { return std::find(keys.begin(), keys.end(), h) != keys.end(); },
                   std::move(sort)});
    };
    auto named = [&t](std::function<QString()> text, std::function<void(int32_t, int32_t, bool)> sort) {
      t.push_back({[text](const QString& h) { return h == text(); }, std::move(sort)});
    };
    auto byRun = [](int32_t run) {
      return [run](int32_t f, int32_t l, bool a) { SortByRunTime(run, f, l, a); };
    };
    fixed({"Bib"}, SortByBib);
    fixed({"Class"}, SortByClass);
    fixed({"Team"}, SortByTeam);
    fixed({"Gender"}, SortByGender);
    fixed({"Name"}, SortByName);
    fixed({"Hometown"}, SortByCity);
    fixed({"#Runs"}, SortByNumberOfRuns);
    fixed({"1st Result", "Elapsed"}, byRun(1));
    fixed({"2nd Result"}, byRun(2));
    fixed({"Final Result"}, byRun(kFinalRun));
    t.push_back({[](const QString& h) { return RaceOptions.Custom1Used && h == RaceOptions.Custom1Edit.trimmed(); },
                 [](int32_t f, int32_t l, bool a) { SortByCustom(1, f, l, a); }});
    fixed({"Distance"}, SortByDistance);
    fixed({"Assigned St"}, [](int32_t f, int32_t l, bool a) { SortByAssignedStart(1, f, l, a); });
    fixed({"Start"}, [](int32_t f, int32_t l, bool a) { SortByStartTime(1, f, l, a); });
    named([] { return QStringLiteral("Best on ") + CourseName(1); },
          [](int32_t f, int32_t l, bool a) { TrySortByRunTime(1, f, l, a); });
    named([] { return QStringLiteral("Best on ") + CourseName(2); },
          [](int32_t f, int32_t l, bool a) { TrySortByRunTime(2, f, l, a); });
    named([] { return QStringLiteral("First on ") + CourseName(1); }, byRun(1));
    named([] { return QStringLiteral("First on ") + CourseName(2); }, byRun(2));
    return t;
  }();
  return table;
}

const HeadingSort* findHeadingSort(const QString& heading) {
  const QString h = heading.trimmed();
  if (h.isEmpty()) return nullptr;
  for (const HeadingSort& s : headingSorts())
    if (s.matches(h)) return &s;
  return nullptr;
}
}  // namespace

GridLayoutKind CurrentGridLayout() {
  if (IsRollingDragRace()) return GridLayoutKind::Drag;
  if (RaceOptions.RaceTypeRadio == kRaceTypeXC) return GridLayoutKind::CrossCountry;
  return GridLayoutKind::Course;
}

std::vector<GridColumnType> GridColumnsForRaceType() {
  try {
    const RaceOptionsType& o = RaceOptions;
    const QString none;
    switch (CurrentGridLayout()) {
      case GridLayoutKind::Drag:
        return {col(QStringLiteral("Number"), none, 50),      col(QStringLiteral(" Driver"), none, 150),
                col(QStringLiteral(" Class"), none, 70),      col(QStringLiteral(" Team"), none, 70),
                col(QStringLiteral(" Runs"), none, 30),       col(QStringLiteral(" Entry Speed"), none, 70),
                col(QStringLiteral(" Time"), none, 50),       col(QStringLiteral(" Exit Speed"), none, 70)};
      case GridLayoutKind::CrossCountry:
        return {col(QStringLiteral("  Bib"), QStringLiteral("Sort by Bib"), 30),
                optionalCol(o.ClassUsed, QStringLiteral("  Class"), 50),
                optionalCol(o.TeamUsed, QStringLiteral("  Team"), 40),
                optionalCol(o.DistanceUsed, QStringLiteral("Distance"), 40),
                optionalCol(o.GenderUsed, QStringLiteral("Gender"), 20),
                col(QStringLiteral("    Name"), QStringLiteral("Sort by Name"), 110),
                col(QStringLiteral("  Hometown"), QStringLiteral("Sort by Hometown"), 70),
                col(QStringLiteral(" Assigned St"), QStringLiteral("Sort by Assigned St"), 70),
                col(QStringLiteral("    Start"), QStringLiteral("Sort by Start"), 70),
                col(QStringLiteral("   Elapsed"), QStringLiteral("Sort by Elapsed"), 70),
                custom1Col(),
                pointsCol(),
                col(QStringLiteral("Team *=used"), none, 60)};
      case GridLayoutKind::Course:
        break;
    }
    std::vector<GridColumnType> c = {col(QStringLiteral("  Bib"), QStringLiteral("Sort by Bib"), 30),
                                     optionalCol(o.ClassUsed, QStringLiteral("  Class"), 50),
                                     optionalCol(o.TeamUsed, QStringLiteral("  Team"), 50),
                                     optionalCol(o.GenderUsed, QStringLiteral("Gender"), 20),
                                     col(QStringLiteral("    Name"), QStringLiteral("Sort by Name"), 120),
                                     col(QStringLiteral("  Hometown"), QStringLiteral("Sort by Hometown"), 70),
                                     col(QStringLiteral(" #Runs"), QStringLiteral("Sort by #Runs"), 30)};
    const bool dual = o.RaceTypeRadio == kRaceTypeDual;
    if (o.RaceTypeRadio == kRaceTypeSingle && o.SingleCourseOptionsRadio == 10) {
      c.push_back(col(QStringLiteral(" Best of runs 1&2"), none, 65));
      c.push_back(col(QStringLiteral(" Best of runs 3&4"), none, 65));
    } else if (dual) {
      const QString how = isBestMethod() ? QStringLiteral("Best on ") : QStringLiteral("First on ");
      for (int n = 1; n <= 2; ++n) {
        const QString heading = how + CourseName(n);
        c.push_back(col(QStringLiteral(" ") + heading, QStringLiteral("Sort by ") + heading, 65));
      }
    } else {
      c.push_back(col(QStringLiteral(" 1st Result"), QStringLiteral("Sort by 1st Result"), 65));
      c.push_back(col(QStringLiteral(" 2nd Result"), QStringLiteral("Sort by 2ndt Result"), 65));
    }
    c.push_back(col(QStringLiteral(" Final Result"), QStringLiteral("Sort by Final Result"), 65));
    c.push_back(custom1Col());
    c.push_back(pointsCol());
    c.push_back(col(QStringLiteral("Team *=used"), none, 60));
    return c;
  } catch (...) {
    LogCurrentException(kUnit, 2103);
    return {};
  }
}

std::vector<int32_t> ResizedColumnWidths(const std::vector<int32_t>& baseWidths, int32_t formWidth) {
  std::vector<int32_t> w = baseWidths;
  const int32_t n = int32_t(w.size());
  const int32_t extra = formWidth - kCompGridBaseFormWidth;
  if (n == 0 || extra <= 0) return w;
  for (int32_t k = 0; k < n; ++k) w[size_t(k)] += extra / n + (k < extra % n ? 1 : 0);
  return w;
}

void CompGridRowTexts(int32_t slot, int32_t colCount, QStringList& cells) {
  cells.clear();
  for (int32_t k = 0; k < colCount; ++k) cells.append(QString());
  try {
    if (slot < 1 || slot > kNumCompSlots || colCount <= 0) return;
    const CompType& c = Race.Comps[slot];
    const RaceOptionsType& o = RaceOptions;
    auto set = [&](int32_t k, const QString& text) {
      if (k < colCount) cells[k] = text;
    };
    const int32_t runs = TimeRecordCount(c);
    set(0, c.Bib);
    switch (CurrentGridLayout()) {
      case GridLayoutKind::Drag: {
        set(1, FormatCompName(c));
        set(2, c.Class);
        set(3, c.Team);
        set(4, runCounts(c));
        if (runs > 0) {
          const TimeType& last = c.Results[size_t(runs - 1)];
          set(5, speedText(last, 1));
          set(6, FormatResultWithRank(c, slot, runs));
          set(7, speedText(last, 2));
        }
        // Nothing beyond the drag layout's own columns.
        return;
      }
      case GridLayoutKind::CrossCountry:
        if (o.ClassUsed) set(1, c.Class);
        if (o.TeamUsed) set(2, c.Team);
        if (o.DistanceUsed) set(3, c.Distance);
        if (o.GenderUsed) set(4, QStringLiteral("  ") + c.Gender);
        set(5, FormatCompName(c));
        set(6, hometown(c));
        if (runs > 0) {
          set(7, MsToTimeText(c.Results[0].AssignedStart, 12, 1));
          set(8, MsToTimeText(c.Results[0].Start, 12, 3));
          set(9, FormatResultWithRank(c, slot, 1));
        }
        break;
      case GridLayoutKind::Course:
        if (o.ClassUsed) set(1, c.Class);
        if (o.TeamUsed) set(2, c.Team);
        if (o.GenderUsed) set(3, QStringLiteral("  ") + c.Gender);
        set(4, FormatCompName(c));
        set(5, hometown(c));
        if (o.RaceTypeRadio == kRaceTypeDual) {
          set(6, runCounts(c));
          for (int32_t course = 1; course <= 2; ++course) {
            if (isBestMethod() && hasTimeOnCourse(c, course))
              set(6 + course, FormatCourseResultWithBestRank(c, slot, course, FindBestCourseRun(c, course)));
            else
              set(6 + course, FormatCourseResultWithRank(c, slot, course, 1));
          }
        } else {
          set(6, IntToStrRightBlank(runs, 4));
          if (o.SingleCourseOptionsRadio == 10) {
            set(7, FormatResultWithRank(c, slot, betterOfPair(c, 1)));
            set(8, FormatResultWithRank(c, slot, betterOfPair(c, 3)));
          } else {
            set(7, FormatResultWithRank(c, slot, 1));
            set(8, FormatResultWithRank(c, slot, 2));
          }
        }
        set(9, FormatResultWithRank(c, slot, kFinalRun));
        break;
    }
    if (o.Custom1Used) set(10, c.Custom1);
    set(11, FormatTeamScoringPoints(c));
    set(12, teamColumn(c));
  } catch (...) {
    LogCurrentException(kUnit, 2106);
  }
}

bool IsSortableHeading(const QString& heading) { return findHeadingSort(heading) != nullptr; }

bool CompGridHeadingSort(const QString& heading, int32_t first, int32_t last) {
  try {
    const HeadingSort* s = findHeadingSort(heading);
    if (!s) return false;
    if (first < 1) first = 1;
    if (last > Race.NumComps) last = Race.NumComps;
    if (first > last) return true;
    struct Key {
      QString bib, name;
      bool operator==(const Key&) const = default;
    };
    std::vector<Key> before;
    before.reserve(size_t(last - first + 1));
    for (int32_t k = first; k <= last; ++k) before.push_back({Race.Comps[k].Bib, FormatCompName(Race.Comps[k])});
    s->sort(first, last, true);
    bool same = true;
    for (int32_t k = first; k <= last && same; ++k)
      same = before[size_t(k - first)] == Key{Race.Comps[k].Bib, FormatCompName(Race.Comps[k])};
    if (same) s->sort(first, last, false);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2107);
    return true;
  }
}

QString HeadingSortHint(const QString& heading, bool blockSelected) {
  if (!IsSortableHeading(heading)) return QString();
  return (blockSelected ? QStringLiteral("Click to sort the current block by ")
                        : QStringLiteral("Click to sort all competitors by ")) +
         heading.trimmed();
}
