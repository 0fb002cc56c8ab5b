/*
 * Turns the recorded clock values of a race into run times, final results, ranks, gaps to the
 * leader, segment times and trap speeds, and formats these as report text. runTimeOf reduces one
 * run to whole milliseconds, the option-driven rules combine runs into a final, and the ranks and
 * leader times compare those values across the slots of the global Race. The value 0 means "no
 * result" on that whole path, so it is left out of each comparison and gets no rank. While a
 * ResultsCacheScope is open, ranks come from shared value lists that are dropped when the last
 * scope closes; otherwise they are counted directly. Many of the public functions log an exception
 * and return 0 or an empty text instead of passing it on.
 */
#include "core/Results.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"

// Slot numbers, starting at 1, of the selected block. They count as a selection only under the
// test in StartOfBlock and EndOfBlock; the initial zeros mean the whole field.
int32_t BlockSelectionFirst = 0;
int32_t BlockSelectionLast = 0;

namespace {
const QString kUnit = QStringLiteral("GeneralLib");
// In milliseconds. From this length on, results are shown without decimals.
constexpr int32_t kOneHour = 3'600'000;

// Sums and differences of times are formed in 64 bits and pinned to the 32-bit limits here, so an
// extreme value stays at the end of the range instead of wrapping to the other sign.
int32_t clampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool isTime(const TimeType& r) { return r.Status == StatusTime; }

// What the final-result rules need of the options, read once per walk
// over the field instead of once per run.
struct ResultRule {
  int32_t raceType, single, dual;
  bool drag;
};

ResultRule currentRule() {
  const RaceOptionsType& o = RaceOptions;
  return ResultRule{o.RaceTypeRadio, o.SingleCourseOptionsRadio, o.DualCourseOptionsRadio, IsRollingDragRace()};
}

// Written without branches on the values: a rank walks every run of the
// field, and times that jump about would mispredict every other branch.
inline int32_t runTimeOf(const TimeType& run, bool drag) {
  int32_t v;
  if (drag) {
    // In a rolling drag race the time runs from the end of speed trap 1 to the finish, and the
    // penalty plays no part. EndOfSpeed1 60,000 and Finish 65,437 give 5,437, cut to 5,430.
    const bool ok = run.EndOfSpeed1 > 0 && run.EndOfSpeed1 < run.Finish;
    v = ok ? int32_t((int64_t(run.Finish) - run.EndOfSpeed1) / 10 * 10) : 0;
  } else {
    // C++ division truncates toward zero, as the rule asks for negative
    // totals (a large negative penalty) too.
    const bool ok = run.Start < run.Finish;
    // The penalty is added before the cut to hundredths. Start 10,000, Finish 52,348 and Penalty
    // 2,000 give 44,348, stored as 44,340. A total of -1,234 becomes -1,230, so a result can be
    // negative and still differ from 0.
    v = ok ? clampInt((int64_t(run.Finish) + run.Penalty - run.Start) / 10 * 10) : 0;
  }
  // The status decides last: a run that is not TIME yields 0 even when its clock values would give
  // a time.
  return run.Status == StatusTime ? v : 0;
}

// The k (1..4) smallest run times of the TIME runs that pass the filter,
// ascending, in out; returns how many were found (at most k). The four
// smallest are kept sorted by compare-exchange, so equal times keep their
// sum whatever their order.
template <typename Filter>
int smallestTimes(const CompType& c, bool drag, int k, Filter pass, int32_t (&out)[4]) {
  // INT32_MAX stands for an empty place. A run that is not taken is fed in as INT32_MAX too, which
  // passes through the exchanges without displacing a kept time.
  int32_t k0 = INT32_MAX, k1 = INT32_MAX, k2 = INT32_MAX, k3 = INT32_MAX;
  const auto exchange = [](int32_t& keptValue, int32_t& x) {
    const int32_t low = keptValue < x ? keptValue : x;
    x = keptValue < x ? x : keptValue;
    keptValue = low;
  };
  int found = 0;
  for (const TimeType& r : c.Results) {
    const bool take = isTime(r) && pass(r);
    found += take ? 1 : 0;
    int32_t x = take ? runTimeOf(r, drag) : INT32_MAX;
    // Each exchange keeps the smaller value and hands the larger one on to the next place. With 50
    // already in k0, a new 40 takes k0 and pushes 50 to k1; a following 60 passes both and lands
    // in k2.
    exchange(k0, x);
    exchange(k1, x);
    exchange(k2, x);
    exchange(k3, x);
  }
  out[0] = k0;
  out[1] = k1;
  out[2] = k2;
  out[3] = k3;
  // Callers compare this count with the k they asked for to learn whether there were enough timed
  // runs. Places of out beyond the runs found hold INT32_MAX and must not be added up.
  return std::min(found, k);
}

int64_t sumOf(const int32_t (&v)[4], int n) {
  int64_t s = 0;
  for (int i = 0; i < n; ++i) s += v[i];
  return s;
}

const auto anyRun = [](const TimeType&) { return true; };

int32_t singleCourseFinal(const CompType& c, const ResultRule& rule) {
  const auto& r = c.Results;
  const size_t n = r.size();
  int32_t v[4] = {};
  switch (rule.single) {
    case 1:
      // Both of the first two runs must be timed; one missing or failed run leaves no final at
      // all.
      if (n >= 2 && isTime(r[0]) && isTime(r[1]))
        return clampInt(int64_t(runTimeOf(r[0], rule.drag)) + runTimeOf(r[1], rule.drag));
      return 0;
    case 2: {
      // The better of the first two runs counts. Here one timed run is enough, whether it is the
      // sole run recorded or the other one failed.
      if (n == 1) return isTime(r[0]) ? runTimeOf(r[0], rule.drag) : 0;
      if (n < 2) return 0;
      bool any = false;
      int32_t best = 0;
      for (size_t i = 0; i < 2; ++i) {
        if (!isTime(r[i])) continue;
        const int32_t t = runTimeOf(r[i], rule.drag);
        if (!any || t < best) best = t;
        any = true;
      }
      return any ? best : 0;
    }
    case 3:
      return smallestTimes(c, rule.drag, 1, anyRun, v) == 1 ? v[0] : 0;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
      const int method = rule.single;
      // Odd and even methods share k and differ in the last step. Method 7 gives (7 - 4) / 2 + 2 =
      // 3 runs.
      const int k = (method - 4) / 2 + 2;  // 4/5: 2, 6/7: 3, 8/9: 4
      if (smallestTimes(c, rule.drag, k, anyRun, v) < k) return 0;
      const int64_t sum = sumOf(v, k);
      // Even methods return the sum, odd ones the average. Times 40,010, 40,020 and 40,040 under
      // method 7 give 120,070 / 3 = 40,023: the average is a whole millisecond and is not cut to
      // hundredths again.
      return clampInt(method % 2 == 0 ? sum : sum / k);
    }
    case 10: {
      // The better of runs 1 and 2 plus the better of runs 3 and 4. Three runs are enough because
      // bestOf stops at the last recorded run: 41,000, 40,500 and 42,000 give 40,500 + 42,000 =
      // 82,500.
      if (n < 3) return 0;
      auto bestOf = [&](size_t from, size_t to, int32_t& best) {
        bool any = false;
        for (size_t i = from; i <= to && i < n; ++i) {
          if (!isTime(r[i])) continue;
          const int32_t t = runTimeOf(r[i], rule.drag);
          if (!any || t < best) best = t;
          any = true;
        }
        return any;
      };
      int32_t a = 0, b = 0;
      if (!bestOf(0, 1, a) || !bestOf(2, 3, b)) return 0;
      return clampInt(int64_t(a) + b);
    }
    case 11:
      return (n >= 1 && isTime(r[0])) ? runTimeOf(r[0], rule.drag) : 0;
    default:
      return 0;
  }
}

int32_t dualCourseFinal(const CompType& c, const ResultRule& rule) {
  int32_t a[4] = {}, b[4] = {};
  // A run stores its course as 0 or 1, while the functions that take a course parameter count from
  // 1. That is why comparisons elsewhere use course - 1.
  const auto course1 = [](const TimeType& r) { return r.Course == 0; };
  const auto course2 = [](const TimeType& r) { return r.Course == 1; };
  switch (rule.dual) {
    case 1: {
      // CourseRunIndex answers with a run number starting at 1, or 0 when the course has no such
      // run; hence the test before the subtraction.
      const int32_t i1 = CourseRunIndex(c, 1, 1), i2 = CourseRunIndex(c, 2, 1);
      const int32_t x = i1 ? runTimeOf(c.Results[size_t(i1 - 1)], rule.drag) : 0;
      const int32_t y = i2 ? runTimeOf(c.Results[size_t(i2 - 1)], rule.drag) : 0;
      return (x != 0 && y != 0) ? clampInt(int64_t(x) + y) : 0;
    }
    case 2:
      if (smallestTimes(c, rule.drag, 1, course1, a) < 1 || smallestTimes(c, rule.drag, 1, course2, b) < 1) return 0;
      return clampInt(int64_t(a[0]) + b[0]);
    case 3:
      if (smallestTimes(c, rule.drag, 2, course1, a) < 2 || smallestTimes(c, rule.drag, 2, course2, b) < 2) return 0;
      return clampInt(sumOf(a, 2) + sumOf(b, 2));
    case 4:
      // Methods 4 and 5 ignore the course: the best run, or the best two, may come from either
      // one.
      return smallestTimes(c, rule.drag, 1, anyRun, a) == 1 ? a[0] : 0;
    case 5:
      return smallestTimes(c, rule.drag, 2, anyRun, a) == 2 ? clampInt(sumOf(a, 2)) : 0;
    default:
      return 0;
  }
}

int32_t finalResult(const CompType& c, const ResultRule& rule) {
  switch (rule.raceType) {
    case kRaceTypeSingle:
      return singleCourseFinal(c, rule);
    case kRaceTypeDual:
      return dualCourseFinal(c, rule);
    case kRaceTypeXC:
      return (!c.Results.empty() && isTime(c.Results[0])) ? runTimeOf(c.Results[0], rule.drag) : 0;
    default:
      return 0;
  }
}

// CalcResultTime with the rule already read.
int32_t resultTime(const CompType& c, int32_t run, const ResultRule& rule) {
  // Runs are numbered from 1. A number that is neither a recorded run nor kFinalRun gives 0, so
  // callers may ask for a run the competitor does not have.
  if (run >= 1 && run <= int32_t(c.Results.size())) return runTimeOf(c.Results[size_t(run - 1)], rule.drag);
  return run == kFinalRun ? finalResult(c, rule) : 0;
}

// Whether competitor other is ranked with comp under the rank filters.
bool sameField(const CompType& comp, const CompType& other, bool byClass) {
  if (RaceOptions.GenderUsed && other.Gender != comp.Gender) return false;
  if (RaceOptions.DistanceUsed && other.Distance != comp.Distance) return false;
  if (byClass && other.Class != comp.Class) return false;
  return true;
}

// Ranking across runs applies to single runs of a single-course race, never to the final. Each run
// is then an entry of its own: runs of 40,000 and 41,000 by one competitor can hold ranks 1 and 2.
bool acrossRuns(int32_t run) {
  return run != kFinalRun && RaceOptions.RaceTypeRadio == kRaceTypeSingle && RaceOptions.RanksByRunRadio == 1;
}

// The value of the pair (competitor, run r) in a rank of run: every run r of
// the competitor takes part when ranking across runs, else only r = run.
template <typename Visit>
void forEachRankPair(const CompType& c, int32_t run, bool across, const ResultRule& rule, Visit visit) {
  if (!across) {
    visit(run, resultTime(c, run, rule));
    return;
  }
  for (size_t r = 0; r < c.Results.size(); ++r) visit(int32_t(r) + 1, runTimeOf(c.Results[r], rule.drag));
}

// ------------------------------------------------------------ rank lists
//
// A rank is 1 + the number of compared values that are not 0 and below the
// competitor's own. Gathering every value of one field (gender, distance,
// class as the filters say) into one list answers that by a count, or a
// binary search once the list is sorted; the competitor's own pair is left
// out by taking it off again.

using FieldKey = std::tuple<QString, QString, QString>;

// Must agree with sameField: two competitors get equal keys exactly when that test accepts them. A
// filter that is switched off contributes the same empty text for everyone, so it separates
// nobody. A new filter has to be added in both places.
FieldKey fieldKeyOf(const CompType& c, bool byClass) {
  return FieldKey(RaceOptions.GenderUsed ? c.Gender : QString(), RaceOptions.DistanceUsed ? c.Distance : QString(),
                  byClass ? c.Class : QString());
}

struct RankListKey {
  int32_t run, byClass, first, last;
  // What the lists were built from; any difference builds them again.
  int32_t raceType, single, dual, ranksByRun, numComps;
  bool gender, distance, drag;
  // Part of the key so that a changed stamp leads to a new list instead of an old one. An option
  // that comes to influence ranks must likewise be added as a field, on both sides of the
  // comparison below and in rankListKey, or an open scope would go on serving ranks built under
  // the old setting.
  int64_t stamp;
  bool operator<(const RankListKey& o) const {
    return std::tie(run, byClass, first, last, raceType, single, dual, ranksByRun, numComps, gender, distance, drag,
                    stamp) < std::tie(o.run, o.byClass, o.first, o.last, o.raceType, o.single, o.dual, o.ranksByRun,
                                      o.numComps, o.gender, o.distance, o.drag, o.stamp);
  }
};

// The values of one field. A screen that writes one finish asks one rank
// of a list, a timing screen's grids a few dozen, a report thousands: the
// values are counted as they stand for the first questions, and sorted once
// more follow. A count of a whole field is one quick pass; the sort costs
// about as much as a hundred of them, so it only pays for a report.
class FieldValues {
 public:
  // Filling has to be finished before sorting: a value appended later would sit out of order, and
  // the binary search relies on the order.
  void push_back(int32_t v) { values_.push_back(v); }
  // For a caller that asks every competitor's rank: sorted at once.
  void sortNow() {
    if (sorted_) return;
    std::sort(values_.begin(), values_.end());
    sorted_ = true;
  }
  // How many values are below t.
  int32_t countBelow(int32_t t) {
    // The first 64 questions are answered by counting through the values; the 65th sorts them, and
    // from then on each answer is a binary search.
    if (!sorted_ && ++counted_ > kCountsBeforeSort) sortNow();
    // lower_bound stops at the first value that is not below t, so equal times are not counted and
    // share a rank. In 10, 20, 20, 30 one value is below 20, which makes both 20s second.
    if (sorted_) return int32_t(std::lower_bound(values_.begin(), values_.end(), t) - values_.begin());
    // Branch-free and four at a time, which the compiler turns into one
    // vector comparison per step.
    const int32_t* v = values_.data();
    const size_t n = values_.size();
    int32_t four[4] = {};
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
      for (size_t k = 0; k < 4; ++k) four[k] += v[i + k] < t ? 1 : 0;
    int32_t below = four[0] + four[1] + four[2] + four[3];
    // Handles the values left over after the blocks of four: with ten values, the last two.
    for (; i < n; ++i) below += v[i] < t ? 1 : 0;
    return below;
  }

 private:
  static constexpr int kCountsBeforeSort = 64;
  std::vector<int32_t> values_;
  int counted_ = 0;
  bool sorted_ = false;
};

struct RankList {
  std::map<FieldKey, FieldValues> fields;
  void sortNow() {
    for (auto& f : fields) f.second.sortNow();
  }
  // The values of c's field, for filling the list. Neighbouring slots are
  // mostly of one field (and with no filters all are), so the field of the
  // competitor before is tried first, without building a key.
  FieldValues& fieldOf(const CompType& c, bool byClass) {
    // The remembered pointer stays valid while other fields are added because a std::map does not
    // move its elements. lastComp_ points into the race's slots, so it may be used only while the
    // list is being filled from them.
    if (lastValues_ == nullptr || !sameField(*lastComp_, c, byClass)) {
      lastValues_ = &fields[fieldKeyOf(c, byClass)];
      lastComp_ = &c;
    }
    return *lastValues_;
  }

 private:
  const CompType* lastComp_ = nullptr;
  FieldValues* lastValues_ = nullptr;
};

RankListKey rankListKey(int32_t run, bool byClass, int32_t first, int32_t last) {
  const RaceOptionsType& o = RaceOptions;
  return RankListKey{run,
                     byClass ? 1 : 0,
                     first,
                     last,
                     o.RaceTypeRadio,
                     o.SingleCourseOptionsRadio,
                     o.DualCourseOptionsRadio,
                     o.RanksByRunRadio,
                     Race.NumComps,
                     o.GenderUsed,
                     o.DistanceUsed,
                     o.RollingDragRaceCheckBox,
                     LastChangeStamp};
}

// A list takes a value from every competitor's runs, and each competitor
// keeps its runs in a block of its own on the heap: waiting for those from
// memory is most of a list's cost, so they are asked for a few slots ahead.
void prefetchRuns(const RaceType& race, int32_t i, int32_t last) {
  constexpr int32_t kAhead = 4;
  // The bound matters although a prefetch is only a hint: reading the address of the runs touches
  // the slot itself, which must lie within the range being walked.
  if (i + kAhead <= last) __builtin_prefetch(race.Comps[i + kAhead].Results.data());
}

std::unique_ptr<RankList> buildRankList(const RaceType& race, int32_t run, bool byClass, int32_t first, int32_t last) {
  auto list = std::make_unique<RankList>();
  const bool across = acrossRuns(run);
  const ResultRule rule = currentRule();
  for (int32_t i = first; i <= last; ++i) {
    prefetchRuns(race, i, last);
    const CompType& c = race.Comps[i];
    FieldValues* values = nullptr;
    forEachRankPair(c, run, across, rule, [&](int32_t, int32_t v) {
      // A 0 is never stored, so the lists hold real results only. The field is looked up at the
      // first real value, once per competitor, and a field without any result gets no entry.
      if (v == 0) return;
      if (!values) values = &list->fieldOf(c, byClass);
      values->push_back(v);
    });
  }
  return list;
}

// Number of ResultsCacheScope objects now open. Above 0 the ranks may keep lists in the two maps;
// at 0 they must not, because nothing would clear them.
int ScopeDepth = 0;
std::map<RankListKey, std::unique_ptr<RankList>> RankLists;

// Rank of comp (own value t, not 0) among slots first..last of the race.
int32_t rankFromList(RankList& list, const RaceType& race, const CompType& comp, int32_t slot, int32_t run,
                     bool byClass, int32_t first, int32_t last, int32_t t) {
  auto it = list.fields.find(fieldKeyOf(comp, byClass));
  // No stored value in comp's field means nobody is faster. This happens when comp is a separate
  // record whose result is not in the race's slots.
  if (it == list.fields.end()) return 1;
  int32_t below = it->second.countBelow(t);
  // The competitor's own pair was counted when the slot holds something
  // faster than comp (comp may be a copy or another record).
  if (slot >= first && slot <= last && sameField(comp, race.Comps[slot], byClass)) {
    // The stored record is used here, not comp, because the stored value is what went into the
    // list. If the slot holds 40,000 and comp is a copy with 41,000, the 40,000 was counted as
    // faster and comes off again. When both are the same, the value is not below t and nothing is
    // removed.
    const CompType& own = race.Comps[slot];
    // Across runs only the pair of this slot and this run is taken off; the competitor's other
    // runs remain as rivals, just as in rankDirect.
    const int32_t ownValue = acrossRuns(run)
                                 ? (run >= 1 && run <= TimeRecordCount(own) ? RunTime(own.Results[size_t(run - 1)]) : 0)
                                 : CalcResultTime(own, run);
    if (ownValue != 0 && ownValue < t) --below;
  }
  return below + 1;
}

int32_t rankDirect(const RaceType& race, const CompType& comp, int32_t slot, int32_t run, bool byClass, int32_t first,
                   int32_t last, int32_t t) {
  // Gives the same rank as the list path by one walk over the slots, without storing anything. The
  // two must change together, or a rank would depend on whether a scope is open.
  const bool across = acrossRuns(run);
  const ResultRule rule = currentRule();
  int32_t rank = 1;
  for (int32_t i = first; i <= last; ++i) {
    const CompType& c = race.Comps[i];
    if (!sameField(comp, c, byClass)) continue;
    forEachRankPair(c, run, across, rule, [&](int32_t r, int32_t v) {
      if (i == slot && r == run) return;
      if (v != 0 && v < t) ++rank;
    });
  }
  return rank;
}

int32_t rankAmong(const CompType& comp, int32_t slot, int32_t run, bool byClass, int32_t first, int32_t last) {
  const int32_t t = CalcResultTime(comp, run);
  // No result, no rank. The rank functions below rely on t not being 0, since a 0 would come out
  // as first place.
  if (t == 0) return 0;
  // The range is cut to the used slots, which start at 1. An empty range is allowed and gives rank
  // 1.
  first = std::max<int32_t>(first, 1);
  last = std::min<int32_t>(last, std::min(Race.NumComps, kMaxCompetitors));
  if (ScopeDepth == 0) return rankDirect(Race, comp, slot, run, byClass, first, last, t);
  const RankListKey key = rankListKey(run, byClass, first, last);
  auto it = RankLists.find(key);
  if (it == RankLists.end()) it = RankLists.emplace(key, buildRankList(Race, run, byClass, first, last)).first;
  return rankFromList(*it->second, Race, comp, slot, run, byClass, first, last, t);
}

// ------------------------------------------------------------ course ranks
//
// Inside a cache scope the course ranks use sorted field lists as well: a
// dual-course grid asks for two of them per competitor.

struct CourseRankKey {
  // The kind keeps the two sorts of list apart even if their course and k agree. The base key is
  // made with run 0, as course and k already name the run; it contributes the options, the field
  // size and the stamp.
  int32_t kind, course, k;  // kind 0: the k-th run on the course; 1: the best run
  RankListKey base;
  bool operator<(const CourseRankKey& o) const {
    if (std::tie(kind, course, k) != std::tie(o.kind, o.course, o.k))
      return std::tie(kind, course, k) < std::tie(o.kind, o.course, o.k);
    return base < o.base;
  }
};
std::map<CourseRankKey, std::unique_ptr<RankList>> CourseRankLists;

// The list of every regular competitor's values; values(c, add) adds them.
template <typename Values>
RankList& courseRankList(const CourseRankKey& key, bool byClass, Values values) {
  // A list found here is returned without calling values, so the key must cover everything the
  // callback's answers depend on.
  auto it = CourseRankLists.find(key);
  if (it != CourseRankLists.end()) return *it->second;
  auto list = std::make_unique<RankList>();
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    prefetchRuns(Race, i, Race.NumComps);
    const CompType& c = Race.Comps[i];
    values(c, [&](int32_t v) {
      if (v != 0) list->fieldOf(c, byClass).push_back(v);
    });
  }
  return *CourseRankLists.emplace(key, std::move(list)).first->second;
}

// 1 + the values of comp's field below t, the own slot's value (ownValue)
// taken off again as the direct count never compares it.
int32_t rankInList(RankList& list, const CompType& comp, int32_t slot, bool byClass, int32_t t,
                   const std::function<int32_t(const CompType&)>& ownValue) {
  // Works like rankFromList, but the caller supplies how the slot's own value is found. That
  // function must produce the same value that was added to the list for the slot, or the wrong
  // amount would be taken off.
  auto it = list.fields.find(fieldKeyOf(comp, byClass));
  if (it == list.fields.end()) return 1;
  int32_t below = it->second.countBelow(t);
  if (slot >= 1 && slot <= Race.NumComps && sameField(comp, Race.Comps[slot], byClass)) {
    const int32_t own = ownValue(Race.Comps[slot]);
    if (own != 0 && own < t) --below;
  }
  return below + 1;
}

int32_t courseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k, bool byClass) {
  const int32_t t = CalcCourseResultTime(comp, course, k);
  if (t == 0) return 0;
  // Across runs, comp's time is compared with every run on the course, its own other runs
  // included; otherwise each competitor enters one value, the k-th run on that course.
  const bool across = RaceOptions.RanksByRunRadio == 1;
  // When k asks for the final, the run left out as comp's own is the last one on the course, found
  // by its count.
  const int32_t ownK = k == kFinalRun ? CourseRunCount(comp, course) : k;
  if (ScopeDepth > 0) {
    const CourseRankKey key{0, course, k, rankListKey(0, byClass, 1, Race.NumComps)};
    RankList& list = courseRankList(key, byClass, [&](const CompType& c, auto add) {
      if (!across) {
        add(CalcCourseResultTime(c, course, k));
        return;
      }
      for (const TimeType& r : c.Results)
        if (r.Course == course - 1) add(RunTime(r));
    });
    return rankInList(list, comp, slot, byClass, t, [&](const CompType& own) {
      if (!across) return CalcCourseResultTime(own, course, k);
      const int32_t index = CourseRunIndex(own, course, ownK);
      return index == 0 || ownK == 0 ? 0 : RunTime(own.Results[size_t(index - 1)]);
    });
  }
  int32_t rank = 1;
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    const CompType& c = Race.Comps[i];
    if (!sameField(comp, c, byClass)) continue;
    if (!across) {
      if (i == slot) continue;
      const int32_t v = CalcCourseResultTime(c, course, k);
      if (v != 0 && v < t) ++rank;
      continue;
    }
    for (size_t r = 0; r < c.Results.size(); ++r) {
      if (c.Results[r].Course != course - 1) continue;
      // The run is recognised by its number on the course, not by its place among all runs. With
      // courses alternating 1, 2, 1, 2, the fourth record is run 2 on course 2.
      if (i == slot && RunNumberOnCourse(c, int32_t(r)) == ownK) continue;
      const int32_t v = RunTime(c.Results[r]);
      if (v != 0 && v < t) ++rank;
    }
  }
  return rank;
}

int32_t leaderOf(const RaceType& race, const QString* className, const std::function<int32_t(const CompType&)>& value) {
  // Here 0 means "no leader yet" and is also the answer when nobody has a result. A null className
  // admits all classes; gender and distance are not looked at, unlike in the ranks.
  int32_t best = 0;
  for (int32_t i = 1; i <= race.NumComps; ++i) {
    const CompType& c = race.Comps[i];
    if (className && c.Class != *className) continue;
    const int32_t v = value(c);
    if (v != 0 && (best == 0 || v < best)) best = v;
  }
  return best;
}

bool oregonMark(const CompType& comp, int32_t run) {
  const RaceOptionsType& o = RaceOptions;
  if (!o.TeamScoringCheckBox || o.TeamScoringMethodCombo != kTeamMethodOregon) return false;
  // Under the Oregon method the star shows that this run counted for the team; runs 1 and 2 have a
  // flag each, and other runs, the final among them, get no star.
  return (run == 1 && comp.TeamScore.Counted) || (run == 2 && comp.TeamScore.Run2Counted);
}

QString withRank(const QString& text, bool mark, int32_t rank) {
  // The star takes the place of the blank, so marked and unmarked results have the same width:
  // "42.35*(3)" and "42.35 (3)".
  return text + (mark ? QStringLiteral("*") : QStringLiteral(" ")) + QLatin1Char('(') + QString::number(rank) +
         QLatin1Char(')');
}

// As wide as the status texts (eight blanks and three letters), which keeps columns aligned when a
// run is missing.
const QString kElevenBlanks = QStringLiteral("           ");

QString statusText(int32_t status) {
  switch (status) {
    case StatusDNS:
      return QStringLiteral("        DNS");
    case StatusDNF:
      return QStringLiteral("        DNF");
    case StatusDSQ:
      return QStringLiteral("        DSQ");
    default:
      return QString();
  }
}

QString finalText(int32_t final, bool seconds) {
  return MsToTimeText(final, 9, (seconds || final >= kOneHour) ? 0 : 2);
}

// The result text of a run or the final; seconds: times in whole seconds.
QString resultText(const CompType& comp, int32_t run, bool seconds) {
  if (run >= 1 && run <= TimeRecordCount(comp)) {
    const TimeType& r = comp.Results[size_t(run - 1)];
    // Only timed runs take the whole-second form; a failed or missing run goes through
    // FormatRunResult and keeps its status text or blanks.
    if (seconds && r.Status == StatusTime) return MsToTimeText(RunTime(r), 9, 0);
    return FormatRunResult(r);
  }
  if (run == kFinalRun) {
    const int32_t final = CalcResultTime(comp, kFinalRun);
    if (final != 0) return finalText(final, seconds);
  }
  return kElevenBlanks;
}

// The k-th run on the course with a rank in brackets; course 1 and 2 stand
// for runs 1 and 2 in the team mark.
template <typename Rank>
QString courseResultWithRank(const CompType& comp, int32_t course, int32_t k, Rank rank) {
  const QString text = FormatCourseResult(comp, course, k);
  // The rank arrives as a callable and is worked out only past this point, so a run without a time
  // costs no walk over the field.
  if (CalcCourseResultTime(comp, course, k) == 0) return text;
  return withRank(text, oregonMark(comp, course), rank());
}

// Cuts instead of rounding: 31.999 becomes 3199 and is shown as 31.99.
int32_t speedHundredths(double speed) { return int32_t(std::trunc(CopyDouble(speed) * 100.0)); }
}  // namespace

// ============================================================ cache scope

ResultsCacheScope::ResultsCacheScope() { ++ScopeDepth; }

// Scopes may be nested: closing an inner one leaves the lists to the outer one. Clearing at depth
// 0 keeps results from one screen or report from being reused by the next.
ResultsCacheScope::~ResultsCacheScope() {
  if (--ScopeDepth == 0) {
    RankLists.clear();
    CourseRankLists.clear();
  }
}

// A selection needs at least two slots. First 5 and last 12 give the block 5 to 12; first 5 and
// last 5 fall back to the whole field, from 1 to Race.NumComps. EndOfBlock must use the same test,
// or the two ends would not match.
int32_t StartOfBlock() {
  return (BlockSelectionFirst > 0 && BlockSelectionLast > BlockSelectionFirst) ? BlockSelectionFirst : 1;
}

int32_t EndOfBlock() {
  return (BlockSelectionFirst > 0 && BlockSelectionLast > BlockSelectionFirst) ? BlockSelectionLast : Race.NumComps;
}

// ============================================================ times

int32_t RunTime(const TimeType& run) { return runTimeOf(run, IsRollingDragRace()); }

// Reads the options anew on each call. Loops over the field inside the rank code read the rule
// once and call resultTime directly instead.
int32_t CalcResultTime(const CompType& comp, int32_t run) {
  try {
    return resultTime(comp, run, currentRule());
  } catch (...) {
    LogCurrentException(kUnit, 101);
    return 0;
  }
}

int32_t CalcCourseResultTime(const CompType& comp, int32_t course, int32_t k) {
  const int32_t index = CourseRunIndex(comp, course, k);
  return index == 0 ? 0 : CalcResultTime(comp, index);
}

// Returns the run's number on the course, ready to be passed as k to CalcCourseResultTime. Failed
// runs still advance the number: a DNF followed by a timed run gives 2. The earlier of two equal
// times wins, and without a timed run the answer is 1, whose time is then 0.
int32_t FindBestCourseRun(const CompType& comp, int32_t course) {
  int32_t best = 1, bestTime = 0, ordinal = 0;
  bool any = false;
  for (const TimeType& r : comp.Results) {
    if (r.Course != course - 1) continue;
    ++ordinal;
    if (!isTime(r)) continue;
    const int32_t t = RunTime(r);
    if (!any || t < bestTime) {
      best = ordinal;
      bestTime = t;
      any = true;
    }
  }
  return best;
}

int32_t CalcSegmentTime(const CompType& comp, const QString& code) {
  try {
    const qsizetype n = code.size();
    if (n < 4) return 0;
    // The last three characters are from, to and decimals; all before them is the run number.
    // "1SF2" is run 1 from start to finish in hundredths, and "12342" is run 12 from intermediate
    // 3 to 4.
    const int32_t run = StrToIntSafe(code.left(n - 3));
    if (run < 1 || run > TimeRecordCount(comp)) return 0;
    const TimeType& r = comp.Results[size_t(run - 1)];
    auto point = [&](QChar ch, int64_t otherwise) -> int64_t {
      if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9')) return r.Int(ch.unicode() - '0');
      if (ch == QLatin1Char('A')) return r.Int10;
      return otherwise;
    };
    // Moving the start back by the penalty lengthens a segment that begins there: Start 10,000 and
    // Penalty 2,000 give 8,000, so an intermediate at 30,000 yields 22,000. Segments between two
    // intermediates carry no penalty.
    const int64_t from = point(code.at(n - 3), int64_t(r.Start) - r.Penalty);
    const int64_t to = point(code.at(n - 2), r.Finish);
    // A point without a positive clock value, or a segment running backwards, gives 0. The run's
    // status is not asked, so a run that did not finish can still have times for the segments it
    // covered.
    if (from <= 0 || from >= to) return 0;
    const int64_t d = to - from;
    // Cuts to the decimals asked for, so that times shown as equal also rank as equal. A segment
    // of 12,345 becomes 12,000, 12,300 or 12,340 for "0", "1" or "2", and stays as it is
    // otherwise.
    switch (code.at(n - 1).unicode()) {
      case '0':
        return clampInt(d / 1000 * 1000);
      case '1':
        return clampInt(d / 100 * 100);
      case '2':
        return clampInt(d / 10 * 10);
      default:
        return clampInt(d);
    }
  } catch (...) {
    LogCurrentException(kUnit, 102);
    return 0;
  }
}

int32_t CalcLeaderTime(const RaceType& race, int32_t run) {
  try {
    return leaderOf(race, nullptr, [run](const CompType& c) { return CalcResultTime(c, run); });
  } catch (...) {
    LogCurrentException(kUnit, 103);
    return 0;
  }
}

int32_t CalcCourseLeaderTime(const RaceType& race, int32_t course, int32_t k) {
  try {
    return leaderOf(race, nullptr, [course, k](const CompType& c) { return CalcCourseResultTime(c, course, k); });
  } catch (...) {
    LogCurrentException(kUnit, 104);
    return 0;
  }
}

int32_t CalcClassLeaderTime(const RaceType& race, int32_t run, const QString& className) {
  try {
    return leaderOf(race, &className, [run](const CompType& c) { return CalcResultTime(c, run); });
  } catch (...) {
    LogCurrentException(kUnit, 105);
    return 0;
  }
}

int32_t CalcClassCourseLeaderTime(const RaceType& race, int32_t course, int32_t k, const QString& className) {
  try {
    return leaderOf(race, &className, [course, k](const CompType& c) { return CalcCourseResultTime(c, course, k); });
  } catch (...) {
    LogCurrentException(kUnit, 106);
    return 0;
  }
}

int32_t CalcBehindLeader(const CompType& comp, int32_t run) {
  const int32_t t = CalcResultTime(comp, run);
  // The leader gets 0, and so does a competitor without a result; a caller that must tell them
  // apart has to look at the result itself. With 41,250 against a leader at 40,000 the gap is
  // 1,250. The other gap functions follow the same rule.
  return t == 0 ? 0 : clampInt(int64_t(t) - CalcLeaderTime(Race, run));
}

int32_t CalcBehindCourseLeader(const CompType& comp, int32_t course, int32_t k) {
  const int32_t t = CalcCourseResultTime(comp, course, k);
  return t == 0 ? 0 : clampInt(int64_t(t) - CalcCourseLeaderTime(Race, course, k));
}

int32_t CalcBehindClassLeader(const CompType& comp, int32_t run) {
  const int32_t t = CalcResultTime(comp, run);
  return t == 0 ? 0 : clampInt(int64_t(t) - CalcClassLeaderTime(Race, run, comp.Class));
}

int32_t CalcBehindClassCourseLeader(const CompType& comp, int32_t course, int32_t k) {
  const int32_t t = CalcCourseResultTime(comp, course, k);
  return t == 0 ? 0 : clampInt(int64_t(t) - CalcClassCourseLeaderTime(Race, course, k, comp.Class));
}

// ============================================================ ranks

int32_t CalcRankWithMode(const CompType& comp, int32_t slot, int32_t run, int32_t rankByClass) {
  try {
    // Only the value 1 ranks by class; other values rank across classes. The gender and distance
    // filters apply either way.
    return rankAmong(comp, slot, run, rankByClass == 1, 1, Race.NumComps);
  } catch (...) {
    LogCurrentException(kUnit, 110);
    return 0;
  }
}

int32_t CalcRank(const CompType& comp, int32_t slot, int32_t run) {
  return CalcRankWithMode(comp, slot, run, RaceOptions.RankByClassRadio);
}

int32_t CalcOverallRank(const CompType& comp, int32_t slot, int32_t run) {
  return CalcRankWithMode(comp, slot, run, 0);
}
int32_t CalcClassRank(const CompType& comp, int32_t slot, int32_t run) { return CalcRankWithMode(comp, slot, run, 1); }

int32_t CalcRankInBlock(const CompType& comp, int32_t slot, int32_t run) {
  try {
    const int32_t first = StartOfBlock(), last = EndOfBlock();
    // A slot outside the block has no rank in it; CalcBlockPlace then gives it a place behind the
    // field.
    if (slot < first || slot > last) return 0;
    return rankAmong(comp, slot, run, RaceOptions.RankByClassRadio == 1, first, last);
  } catch (...) {
    LogCurrentException(kUnit, 111);
    return 0;
  }
}

int32_t CalcCourseRankWithMode(const CompType& comp, int32_t slot, int32_t course, int32_t k, int32_t rankByClass) {
  try {
    return courseRank(comp, slot, course, k, rankByClass == 1);
  } catch (...) {
    LogCurrentException(kUnit, 112);
    return 0;
  }
}

int32_t CalcCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k) {
  return CalcCourseRankWithMode(comp, slot, course, k, RaceOptions.RankByClassRadio);
}

int32_t CalcOverallCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k) {
  return CalcCourseRankWithMode(comp, slot, course, k, 0);
}

int32_t CalcClassCourseRank(const CompType& comp, int32_t slot, int32_t course, int32_t k) {
  return CalcCourseRankWithMode(comp, slot, course, k, 1);
}

int32_t CalcBestCourseRunRank(const CompType& comp, int32_t slot, int32_t course) {
  try {
    const int32_t t = CalcCourseResultTime(comp, course, FindBestCourseRun(comp, course));
    if (t == 0) return 0;
    const bool byClass = RaceOptions.RankByClassRadio == 1;
    // Each competitor enters the comparison once, with the best run on the course, even when the
    // options rank across runs. This sets it apart from courseRank.
    auto best = [course](const CompType& c) { return CalcCourseResultTime(c, course, FindBestCourseRun(c, course)); };
    if (ScopeDepth > 0) {
      const CourseRankKey key{1, course, 0, rankListKey(0, byClass, 1, Race.NumComps)};
      RankList& list = courseRankList(key, byClass, [&](const CompType& c, auto add) { add(best(c)); });
      return rankInList(list, comp, slot, byClass, t, best);
    }
    int32_t rank = 1;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      if (i == slot) continue;
      const CompType& c = Race.Comps[i];
      if (!sameField(comp, c, byClass)) continue;
      const int32_t v = CalcCourseResultTime(c, course, FindBestCourseRun(c, course));
      if (v != 0 && v < t) ++rank;
    }
    return rank;
  } catch (...) {
    LogCurrentException(kUnit, 113);
    return 0;
  }
}

int32_t CalcRankWithinTeam(const CompType& comp, int32_t slot, int32_t run) {
  try {
    const int32_t t = CalcResultTime(comp, run);
    if (t == 0) return 0;
    int32_t rank = 1;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      if (i == slot) continue;
      const CompType& c = Race.Comps[i];
      // The team is the only filter: gender, distance and class options do not divide a team here.
      if (c.Team != comp.Team) continue;
      const int32_t v = CalcResultTime(c, run);
      if (v != 0 && v < t) ++rank;
    }
    return rank;
  } catch (...) {
    LogCurrentException(kUnit, 114);
    return 0;
  }
}

int32_t CalcSegmentRank(const CompType& comp, int32_t slot, const QString& code) {
  try {
    const int32_t t = CalcSegmentTime(comp, code);
    if (t == 0) return 0;
    const bool byClass = RaceOptions.RankByClassRadio == 1;
    int32_t rank = 1;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      if (i == slot) continue;
      const CompType& c = Race.Comps[i];
      // Segment ranks heed the class option but not the gender and distance filters. No list is
      // kept, so each call works out the segment for the whole field, even inside a cache scope.
      if (byClass && c.Class != comp.Class) continue;
      const int32_t v = CalcSegmentTime(c, code);
      if (v != 0 && v < t) ++rank;
    }
    return rank;
  } catch (...) {
    LogCurrentException(kUnit, 115);
    return 0;
  }
}

int32_t CalcRunSpeedRank(const CompType& comp, int32_t run) {
  try {
    if (run < 1 || run > TimeRecordCount(comp)) return 0;
    const TimeType& own = comp.Results[size_t(run - 1)];
    if (!isTime(own)) return 0;
    // Ranks the run among the competitor's own timed runs by the speed in trap 2, the higher speed
    // being better. With 30, 32 and 31 the third run is second. A run without a speed gets 0.
    const double s = CalcSpeed(own, 2);
    if (s == 0) return 0;
    int32_t rank = 1;
    for (size_t r = 0; r < comp.Results.size(); ++r) {
      if (int32_t(r) + 1 == run || !isTime(comp.Results[r])) continue;
      if (CalcSpeed(comp.Results[r], 2) > s) ++rank;
    }
    return rank;
  } catch (...) {
    LogCurrentException(kUnit, 116);
    return 0;
  }
}

int32_t MaxRank(const RaceType& race, int32_t run) {
  try {
    // One sorted list serves every competitor, so this stays fast even
    // outside a cache scope (the block place asks for it per competitor).
    const bool byClass = RaceOptions.RankByClassRadio == 1;
    const int32_t last = std::min(race.NumComps, kMaxCompetitors);
    // This list belongs to the call and does not enter the shared map, which is why it can be used
    // with no scope open. It is sorted at once because every competitor with a result asks it for
    // a rank.
    const auto list = buildRankList(race, run, byClass, 1, last);
    list->sortNow();
    int32_t best = 0;
    for (int32_t i = 1; i <= last; ++i) {
      const CompType& c = race.Comps[i];
      const int32_t t = CalcResultTime(c, run);
      if (t == 0) continue;
      best = std::max(best, rankFromList(*list, race, c, i, run, byClass, 1, last, t));
    }
    return best;
  } catch (...) {
    LogCurrentException(kUnit, 117);
    return 0;
  }
}

int32_t CalcBlockPlace(const CompType& comp, int32_t slot) {
  const int32_t rank = CalcRankInBlock(comp, slot, kFinalRun);
  // A competitor without a final, or outside the block, is placed one behind the worst rank of the
  // whole field, not of the block: if that rank is 37, the place is 38.
  return rank != 0 ? rank : MaxRank(Race, kFinalRun) + 1;
}

// ============================================================ counts

int32_t CountClassStarters(const RaceType& race, const QString& className, const QString& gender) {
  try {
    auto started = [](const CompType& c, size_t r) {
      if (r >= c.Results.size()) return false;
      const int32_t s = c.Results[r].Status;
      return s == StatusTime || s == StatusDNF || s == StatusDSQ;
    };
    int32_t n = 0;
    for (int32_t i = 1; i <= race.NumComps; ++i) {
      const CompType& c = race.Comps[i];
      // A starter needs a timed, DNF or DSQ status in run 1 or run 2, and counts once even with
      // both. DNS is no start, and later runs are not looked at.
      if (c.Class == className && c.Gender == gender && (started(c, 0) || started(c, 1))) ++n;
    }
    return n;
  } catch (...) {
    LogCurrentException(kUnit, 120);
    return 0;
  }
}

// ============================================================ texts

QString FormatRunResult(const TimeType& run) {
  try {
    if (run.Status == StatusTime) {
      const int32_t t = RunTime(run);
      // Tested before the canoe slalom option, so a result of an hour or more takes the time form
      // there too.
      if (t >= kOneHour) return MsToTimeText(t, 9, 0);
      if (RaceOptions.CanoeSlalomCheckBox) return MsToSecondsText(t, 9, 2);
      return MsToTimeText(t, 9, 2);
    }
    const QString s = statusText(run.Status);
    // A status with no text of its own prints as blanks, keeping the column width.
    return s.isEmpty() ? kElevenBlanks : s;
  } catch (...) {
    LogCurrentException(kUnit, 130);
    return QString();
  }
}

QString FormatResult(const CompType& comp, int32_t run) {
  try {
    return resultText(comp, run, false);
  } catch (...) {
    LogCurrentException(kUnit, 131);
    return QString();
  }
}

QString FormatCourseResult(const CompType& comp, int32_t course, int32_t k) {
  const int32_t index = CourseRunIndex(comp, course, k);
  return index == 0 ? kElevenBlanks : FormatResult(comp, index);
}

QString FormatBestCourseResult(const CompType& comp, int32_t course) {
  // Needed because FindBestCourseRun answers 1 even without a run. A competitor with no run on the
  // course gets an empty text here, not the eleven blanks of FormatCourseResult.
  if (CourseRunCount(comp, course) == 0) return QString();
  return FormatCourseResult(comp, course, FindBestCourseRun(comp, course));
}

QString FormatResultSeconds(const CompType& comp, int32_t run) {
  try {
    return resultText(comp, run, true);
  } catch (...) {
    LogCurrentException(kUnit, 132);
    return QString();
  }
}

QString FormatCourseResultSeconds(const CompType& comp, int32_t course, int32_t k) {
  const int32_t index = CourseRunIndex(comp, course, k);
  return index == 0 ? kElevenBlanks : FormatResultSeconds(comp, index);
}

QString FormatResultWithRank(const CompType& comp, int32_t slot, int32_t run) {
  try {
    // A run without a time keeps its status text or blanks and gets no brackets, so a rank of 0 is
    // not printed for it.
    if (CalcResultTime(comp, run) == 0) return FormatResult(comp, run);
    return withRank(FormatResult(comp, run), oregonMark(comp, run), CalcRank(comp, slot, run));
  } catch (...) {
    LogCurrentException(kUnit, 133);
    return QString();
  }
}

QString FormatCourseResultWithRank(const CompType& comp, int32_t slot, int32_t course, int32_t k) {
  try {
    return courseResultWithRank(comp, course, k, [&] { return CalcCourseRank(comp, slot, course, k); });
  } catch (...) {
    LogCurrentException(kUnit, 134);
    return QString();
  }
}

QString FormatCourseResultWithBestRank(const CompType& comp, int32_t slot, int32_t course, int32_t k) {
  try {
    // The rank in brackets belongs to the best run on the course, whichever run k is shown beside
    // it.
    return courseResultWithRank(comp, course, k, [&] { return CalcBestCourseRunRank(comp, slot, course); });
  } catch (...) {
    LogCurrentException(kUnit, 135);
    return QString();
  }
}

QString FormatSegmentTime(const CompType& comp, const QString& code) {
  try {
    if (code.size() < 4) return QString();
    const QChar p = code.back();
    // Stops any other last character before it is used as the number of decimals; CalcSegmentTime
    // itself would accept it and return the uncut time.
    if (p < QLatin1Char('0') || p > QLatin1Char('3')) return QString();
    const int decimals = p.unicode() - '0';
    const int32_t t = CalcSegmentTime(comp, code);
    if (RaceOptions.CanoeSlalomCheckBox) return MsToSecondsText(t, 20, decimals).trimmed();
    return MsToTimeText(t, 20, decimals).trimmed();
  } catch (...) {
    LogCurrentException(kUnit, 136);
    return QString();
  }
}

QString CourseNameOf(const TimeType& run) {
  return run.Course == 1 ? RaceOptions.Course2Edit : RaceOptions.Course1Edit;
}

// ============================================================ speeds

double CopyDouble(double value) { return value; }

double CalcSpeed(const TimeType& run, int32_t trap) {
  try {
    const IntermediatesDataType& im = Race.Intermediates;
    // Speeds exist for traps 1 to 3, as far as the race has them set up with a positive length.
    // Otherwise the result is 0, which callers read as "no speed".
    if (trap < 1 || trap > 3 || trap > im.NumST || im.STLength(trap) <= 0) return 0;
    double seconds = 0;
    const int64_t microStart = run.MicroStartOfSpeed(trap), microEnd = run.MicroEndOfSpeed(trap);
    const int32_t start = run.StartOfSpeed(trap), end = run.EndOfSpeed(trap);
    // A rolling drag race prefers the microsecond stamps; when they are missing or out of order,
    // the millisecond stamps serve as they do in other races.
    if (IsRollingDragRace() && microStart > 0 && microStart < microEnd)
      seconds = double(microEnd - microStart) * 0.000001;
    else if (start > 0 && start < end)
      seconds = double(int64_t(end) - start) * 0.001;
    else
      return 0;
    // The length is held in hundredths, of a foot for unit 0 and of a metre otherwise; 0.032808399
    // is the number of feet in a centimetre.
    const double feet = im.STDistanceUnits == 0 ? im.STLength(trap) * 0.01 : im.STLength(trap) * 0.032808399;
    // A length of 6600 in unit 0 is 66 feet. 5280 / 66 = 80 traps to the mile, 3600 / 80 = 45, and
    // a passage of 1.5 seconds gives 30 mph, or about 48.28 km/h after the conversion below.
    const double mph = 3600.0 / (5280.0 / feet) / seconds;
    return im.STSpeedUnits == 1 ? mph * 1.609344 : mph;
  } catch (...) {
    LogCurrentException(kUnit, 140);
    return 0;
  }
}

double BestRunSpeed(const CompType& comp, int32_t trap) {
  double best = 0;
  for (const TimeType& r : comp.Results)
    if (isTime(r)) best = std::max(best, CalcSpeed(r, trap));
  return best;
}

int32_t LastSpeedTrapNumber(const TimeType& run) {
  // Searches downwards so that the highest trap with a speed wins. CalcSpeed gives 0 above trap 3,
  // so the answer lies between 0 and 3.
  for (int32_t trap = 10; trap >= 1; --trap)
    if (CalcSpeed(run, trap) != 0) return trap;
  return 0;
}

QString FormatSpeed(const TimeType& run, int32_t trap) {
  const double s = CalcSpeed(run, trap);
  if (s == 0) return QString();
  return FixedPointToText(speedHundredths(s), 6, 2).trimmed();
}

QString FormatSpeedUnit(const TimeType& run, int32_t trap) {
  if (CalcSpeed(run, trap) == 0) return QString();
  return Race.Intermediates.STSpeedUnits == 1 ? QStringLiteral("km/h") : QStringLiteral("mph");
}

QString FormatSpeedWithUnit(const TimeType& run, int32_t trap) {
  const double s = CalcSpeed(run, trap);
  // The placeholder has six characters, the width asked for the number below, and carries no unit.
  if (s == 0) return QStringLiteral("    ? ");
  return FixedPointToText(speedHundredths(s), 6, 2) +
         (Race.Intermediates.STSpeedUnits == 1 ? QStringLiteral(" km/h") : QStringLiteral(" mph"));
}

// ============================================================ team texts

QString FormatTeamScoringPoints(const CompType& comp) {
  try {
    const RaceOptionsType& o = RaceOptions;
    if (!o.TeamScoringCheckBox) return QString();
    const int32_t points = comp.TeamScore.Score;
    if (o.TeamScoringMethodCombo == kTeamMethodUSCSA) {
      const int32_t used = comp.TeamScore.NumUsed;
      if (used == 2) return QStringLiteral("1 Ghost");
      // Reckoned from three scorers: none used gives "3 Ghosts", one gives "2 Ghosts" and two give
      // "1 Ghost". With three or more the text is empty.
      if (used == 0 || used == 1) return QString::number(3 - used) + QStringLiteral(" Ghosts");
      return QString();
    }
    // "No score" is a marker, not a number of points.
    if (points == kNoTeamScore) return QString();
    // Points are held in thousandths here: 12,500 / 100 = 125, shown with one decimal as 12.5. The
    // user-defined method continues below, where the scoring text chooses between whole points and
    // a plain sum of places.
    if (o.TeamScoringMethodCombo != kTeamMethodUserDefined)
      return points != 0 ? FixedPointToText(points / 100, 0, 1) : QString();
    if (o.TeamScoreTotalAverageCombo.contains(QLatin1String("Points"))) return QString::number(points / 1000);
    if (o.TeamScoreTotalAverageCombo == QLatin1String("Lowest Total of Place")) return QString::number(points);
    return QString();
  } catch (...) {
    LogCurrentException(kUnit, 150);
    return QString();
  }
}

QString FormatTeamScoringTotal(const CompType& comp) {
  try {
    const RaceOptionsType& o = RaceOptions;
    // Rank 0 marks a team without a rank, and its total is left blank.
    if (!o.TeamScoringCheckBox || comp.TeamScore.Rank == 0) return QString();
    const int32_t m = o.TeamScoringMethodCombo;
    const int32_t total = comp.TeamScore.Total;
    if (m == 1 || m == 2 || m == 6) return FixedPointToText(total / 100, 0, 1);
    // PACRAT, Colorado and New York total points too; their panels hide the
    // scoring text, which would turn the points into a time. Shown as the
    // team report's block shows them.
    if (m == 5 || m == 8) return FixedPointToText(total / 100, 0, 1);
    // This method keeps two decimals: 12,345 / 10 = 1234, shown as 12.34.
    if (m == 7) return FixedPointToText(total / 10, 0, 2);
    if (m == kTeamMethodUSCSA) return QString();
    const QString& how = o.TeamScoreTotalAverageCombo;
    auto count = [&]() -> int32_t {
      if (o.TeamScoreNumCompsCombo == QLatin1String("ALL")) return CountTeamMembers(Race, comp.Team);
      return StrToIntSafe(o.TeamScoreNumCompsCombo);
    };
    auto perMember = [&](int64_t value) -> int64_t {
      const int32_t n = count();
      // Integer division by zero does not raise here: it must be caught by hand.
      if (n == 0) throw std::runtime_error("Division by zero in the team average");
      return value / n;
    };
    if (how == QLatin1String("Total Time")) return MsToTimeTextWide(total, 8, 2).trimmed();
    if (how == QLatin1String("Average Time")) return MsToTimeTextWide(int32_t(perMember(total)), 8, 2).trimmed();
    if (how.startsWith(QLatin1String("Total Points"))) return QString::number(total / 1000);
    // The total is brought to hundredths before the division: 100,000 / 10 = 10,000, and over
    // three members 3,333, shown as 33.33.
    if (how.startsWith(QLatin1String("Average Points"))) return FixedPointToText(perMember(total / 10), 0, 2);
    if (how == QLatin1String("Lowest Total of Place")) return QString::number(total);
    return QString();
  } catch (...) {
    LogCurrentException(kUnit, 151);
    return QString();
  }
}

QString FormatTeamScoringRank(const CompType& comp) {
  if (!RaceOptions.TeamScoringCheckBox || comp.TeamScore.Rank == 0) return QString();
  return QString::number(comp.TeamScore.Rank);
}
