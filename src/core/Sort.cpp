/*
 * Reorders the competitor slots of the global Race in place. A sort clamps its range, works out a
 * key or text for each slot, lets a stable sort arrange slot numbers, and only then moves the
 * records by swaps. Integer keys go through the shared SortKeys array, which travels with the
 * records; bib and text sorts keep theirs in local vectors and do not touch SortKeys. SortByKeys
 * expects that array to be filled beforehand, for instance by FillRunTimeKeys.
 */
#include "core/Sort.h"

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"

// Indexed by slot number; slots count from 1, so the sorts here give element 0 no key.
int32_t SortKeys[kNumCompSlots + 1] = {};
BibboOptionsType BibboOptions;

namespace {
const QString kUnit = QStringLiteral("Sort");

// Turns an exception from f into a log entry instead of passing it to the caller. The location
// number differs per routine and tells which one failed, so a new routine needs an unused one.
// When guarded routines nest, the inner one catches and the outer simply continues.
template <typename F>
void guarded(int32_t location, F&& f) {
  try {
    f();
  } catch (...) {
    LogCurrentException(kUnit, location);
  }
}

// Keeps a range inside the slot array; False when there is nothing to order.
bool clampRange(int32_t& first, int32_t& last) {
  // Both ends are changed in the caller's variables. A single slot such as 5..5 and a reversed
  // range both give False.
  first = std::max(first, int32_t(1));
  last = std::min(last, kNumCompSlots);
  return first < last;
}

// Moves the competitors of first.. into the given order (order[p] is the
// slot whose competitor goes to first + p) by swaps only, so that an error
// half-way leaves every record in some slot of the range. At most one swap
// per slot: each puts one competitor where it belongs for good.
void applyOrder(int32_t first, const std::vector<int32_t>& order, bool withKeys) {
  const auto n = int32_t(order.size());
  // at[o] is the original offset of the competitor now at offset o, and where is its inverse. Both
  // are needed because an earlier swap may have moved a competitor before its turn comes.
  std::vector<int32_t> at(static_cast<size_t>(n)), where(static_cast<size_t>(n));  // by offset from first
  std::iota(at.begin(), at.end(), 0);
  std::iota(where.begin(), where.end(), 0);
  for (int32_t p = 0; p < n; ++p) {
    // Example: first 10 holds A, B, C and order is {12, 10, 11}. p 0 swaps slots 10 and 12, giving
    // C, B, A; p 1 wants A, which where now finds at offset 2, and the swap gives C, A, B; p 2 is
    // already right.
    const int32_t wanted = order[size_t(p)] - first;
    const int32_t q = where[size_t(wanted)];
    if (q == p) continue;
    SwapCompetitors(Race.Comps, first + p, first + q);
    if (withKeys) std::swap(SortKeys[first + p], SortKeys[first + q]);
    // Record both moves, or a later step would look for the displaced competitor in its old slot.
    const int32_t displaced = at[size_t(p)];
    at[size_t(q)] = displaced;
    where[size_t(displaced)] = q;
    at[size_t(p)] = wanted;
    where[size_t(wanted)] = p;
  }
}

// The order a bubble sort that swaps neighbours only when strictly out of
// order gives, in n log n: a stable sort by less, or by its mirror when
// descending (equal competitors keep their order both ways).
template <typename Less>
void sortSlots(int32_t first, int32_t last, bool ascending, Less less, bool withKeys) {
  // Holds slot numbers, so less receives slots and looks its keys up by them. No record moves
  // until applyOrder, which keeps those lookups valid during the whole sort.
  std::vector<int32_t> order(size_t(last - first + 1));
  std::iota(order.begin(), order.end(), first);
  if (ascending)
    std::stable_sort(order.begin(), order.end(), less);
  else
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return less(b, a); });
  applyOrder(first, order, withKeys);
}

// Passes withKeys as true, so that each key still sits beside its competitor afterwards.
void keyedSort(int32_t first, int32_t last, bool ascending) {
  sortSlots(
      first, last, ascending, [](int32_t a, int32_t b) { return SortKeys[a] < SortKeys[b]; }, true);
}

// Whose keys a keyed sort computes: the block's own, or every regular
// competitor's (the run and team keys, which reports read afterwards).
enum class KeysFor { Block, Field };

template <typename KeyOf>
void fillKeys(int32_t from, int32_t to, KeyOf keyOf) {
  // Clears the whole array, not just from..to, so that no key of an earlier sort is left beside
  // the new ones.
  std::fill(std::begin(SortKeys), std::end(SortKeys), 0);
  ResultsCacheScope scope;
  // The bounds are clamped here as well, because the Field case passes Race.NumComps without going
  // through clampRange.
  for (int32_t i = std::max(from, int32_t(1)); i <= std::min(to, kNumCompSlots); ++i)
    SortKeys[i] = keyOf(Race.Comps[i]);
}

template <typename KeyOf>
void sortByKey(int32_t first, int32_t last, bool ascending, KeysFor keysFor, KeyOf keyOf) {
  if (!clampRange(first, last)) return;
  // With Field, a slot of the range above Race.NumComps gets no key: it keeps 0 and sorts ahead of
  // positive keys when ascending.
  if (keysFor == KeysFor::Field)
    fillKeys(1, Race.NumComps, keyOf);
  else
    fillKeys(first, last, keyOf);
  keyedSort(first, last, ascending);
}

// Texts compare by character code, case and all.
template <typename TextOf>
void sortByText(int32_t first, int32_t last, bool ascending, TextOf textOf) {
  if (!clampRange(first, last)) return;
  std::vector<QString> texts;
  texts.reserve(size_t(last - first + 1));
  // Texts are taken once per slot before anything moves, and stored by offset: in the range 5..9,
  // slot 7 is texts[2].
  for (int32_t i = first; i <= last; ++i) texts.push_back(textOf(Race.Comps[i]));
  sortSlots(
      first, last, ascending, [&](int32_t a, int32_t b) { return texts[size_t(a - first)] < texts[size_t(b - first)]; },
      false);
}

// Member numbers and custom fields: by value when every one of the range is
// a number text, so that "9" comes before "12"; otherwise all of them as
// texts, as a single number among names would be meaningless as a value.
template <typename FieldOf>
void sortByNumberOrText(int32_t first, int32_t last, bool ascending, bool ignoreCase, FieldOf fieldOf) {
  if (!clampRange(first, last)) return;
  // Example: 9, 12 and 100 sort in that order by value, but one "A7" in the range turns all of
  // them into texts, giving 100, 12, 9, A7.
  bool allNumbers = true;
  for (int32_t i = first; i <= last && allNumbers; ++i) allNumbers = IsNumberText(fieldOf(Race.Comps[i]));
  if (allNumbers)
    sortByKey(first, last, ascending, KeysFor::Block, [&](const CompType& c) { return TextToHundredths(fieldOf(c)); });
  else
    sortByText(first, last, ascending,
               [&](const CompType& c) { return ignoreCase ? fieldOf(c).toUpper() : fieldOf(c); });
}

// Bibs: numbers by value first, then every other bib; inside each group by
// the bib padded with blanks on the left to four characters. Padding alone
// would put "A" ("   A") before "10" ("  10").
struct BibKey {
  bool numeric = false;
  // Filled only for numeric bibs; a bib of zeros alone leaves it empty and so comes before the
  // other numbers.
  QString digits;  // without leading zeros
  QString padded;
};

BibKey bibKey(const QString& bib) {
  BibKey k;
  // Whether a bib is a number is judged on the trimmed text, while padded is built from the bib as
  // stored.
  const QString t = TrimText(bib);
  k.numeric = !t.isEmpty() && IsAllDigits(t);
  if (k.numeric) {
    qsizetype z = 0;
    while (z < t.size() && t.at(z) == QLatin1Char('0')) ++z;
    k.digits = t.mid(z);
  }
  // A bib longer than four characters is kept whole, not cut.
  k.padded = bib.rightJustified(4, QLatin1Char(' '));
  return k;
}

// Without leading zeros, the longer digit string is the larger number, and equal lengths compare
// digit by digit. No conversion to an integer takes place, so a very long bib cannot overflow. "7"
// and "007" both have the digits "7" and are decided by the padded text, which puts "7" first.
bool bibLess(const BibKey& a, const BibKey& b) {
  if (a.numeric != b.numeric) return a.numeric;
  if (a.numeric && a.digits != b.digits) {
    if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size();
    return a.digits < b.digits;
  }
  return a.padded < b.padded;
}

// The member pointer lets one routine serve assigned start, start and finish. Runs count from 1,
// Results from 0. A time of 0 becomes the no-value key, as it would otherwise sort ahead of every
// real time.
int32_t timeOfDayKey(const CompType& c, int32_t run, int32_t TimeType::*field) {
  if (run < 1 || run > TimeRecordCount(c)) return kSortKeyNoValue;
  const int32_t v = c.Results[size_t(run - 1)].*field;
  return v == 0 ? kSortKeyNoValue : v;
}

// end is the one letter allowed for this side, "S" for from and "F" for to. An "F" given as from,
// or an "S" as to, therefore yields 0 and leaves the competitor without a split.
int32_t splitPoint(const TimeType& r, QChar ch, QChar end, int32_t endValue) {
  if (ch == end) return endValue;
  if (ch == QLatin1Char('A')) return r.Int10;
  if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9')) return r.Int(ch.unicode() - '0');
  return 0;  // not a point of the run
}

// Example: start 1000 and finish 46000 give the key 45000. Both points must be above 0 and the
// second later than the first. Only the upper limit of run is checked, so callers must pass 1 or
// more.
int32_t splitKey(const CompType& c, int32_t run, QChar from, QChar to) {
  if (run > TimeRecordCount(c)) return kSortKeyNoValue;
  const TimeType& r = c.Results[size_t(run - 1)];
  const int32_t a = splitPoint(r, from, QLatin1Char('S'), r.Start);
  const int32_t b = splitPoint(r, to, QLatin1Char('F'), r.Finish);
  // A missed intermediate is -1.
  if (a <= 0 || b <= 0 || a >= b) return kSortKeyNoValue;
  return b - a;
}

// One generator for all shuffles, created on first use with a random seed. SeedShuffle reseeds
// this same object, which is what makes later shuffles repeatable.
QRandomGenerator& shuffleRandom() {
  static QRandomGenerator generator(QRandomGenerator::global()->generate());
  return generator;
}
}  // namespace

void SortByKeys(int32_t first, int32_t last, bool ascending) {
  guarded(1, [&] {
    if (clampRange(first, last)) keyedSort(first, last, ascending);
  });
}

// ------------------------------------------------------------------ texts

void SortByBib(int32_t first, int32_t last, bool ascending) {
  guarded(2, [&] {
    if (!clampRange(first, last)) return;
    // Each bib is taken apart once here, not again in every comparison.
    std::vector<BibKey> keys;
    keys.reserve(size_t(last - first + 1));
    for (int32_t i = first; i <= last; ++i) keys.push_back(bibKey(Race.Comps[i].Bib));
    sortSlots(
        first, last, ascending,
        [&](int32_t a, int32_t b) { return bibLess(keys[size_t(a - first)], keys[size_t(b - first)]); }, false);
  });
}

void SortByName(int32_t first, int32_t last, bool ascending) {
  guarded(3, [&] { sortByText(first, last, ascending, [](const CompType& c) { return FormatCompName(c); }); });
}

void SortByClass(int32_t first, int32_t last, bool ascending) {
  guarded(4, [&] { sortByText(first, last, ascending, [](const CompType& c) { return c.Class; }); });
}

void SortByTeam(int32_t first, int32_t last, bool ascending) {
  guarded(5, [&] { sortByText(first, last, ascending, [](const CompType& c) { return c.Team; }); });
}

void SortByCity(int32_t first, int32_t last, bool ascending) {
  guarded(6, [&] { sortByText(first, last, ascending, [](const CompType& c) { return c.Address.City; }); });
}

void SortByGender(int32_t first, int32_t last, bool ascending) {
  guarded(7, [&] { sortByText(first, last, ascending, [](const CompType& c) { return c.Gender; }); });
}

void SortByDistance(int32_t first, int32_t last, bool ascending) {
  guarded(8, [&] { sortByText(first, last, ascending, [](const CompType& c) { return c.Distance; }); });
}

void SortByMember(int32_t first, int32_t last, bool ascending) {
  guarded(9, [&] {
    // The explicit return type hands back a reference; without it the lambda would copy the text
    // on every call.
    sortByNumberOrText(first, last, ascending, false, [](const CompType& c) -> const QString& { return c.Member; });
  });
}

void SortByCustom(int32_t n, int32_t first, int32_t last, bool ascending) {
  guarded(10, [&] {
    // Any other field number leaves the slots as they are.
    if (n < 1 || n > 6) return;
    sortByNumberOrText(first, last, ascending, true, [n](const CompType& c) -> const QString& { return c.Custom(n); });
  });
}

// ------------------------------------------------------------------ numbers

void SortByAge(int32_t first, int32_t last, bool ascending) {
  guarded(11, [&] { sortByKey(first, last, ascending, KeysFor::Block, [](const CompType& c) { return c.Age; }); });
}

void SortByNumberOfRuns(int32_t first, int32_t last, bool ascending) {
  guarded(12, [&] {
    sortByKey(first, last, ascending, KeysFor::Field, [](const CompType& c) { return TimeRecordCount(c); });
  });
}

void SortByTeamRank(int32_t first, int32_t last, bool ascending) {
  guarded(13, [&] {
    // Rank 0 counts as unranked and goes behind the ranked teams; as a plain key it would come
    // before rank 1.
    sortByKey(first, last, ascending, KeysFor::Field,
              [](const CompType& c) { return c.TeamScore.Rank == 0 ? kSortKeyNoValue : c.TeamScore.Rank; });
  });
}

void SortByTeamScore(int32_t first, int32_t last, bool ascending) {
  guarded(14, [&] {
    sortByKey(first, last, ascending, KeysFor::Block, [](const CompType& c) { return c.ScratchValues[4]; });
  });
}

void SortBySpeed(int32_t first, int32_t last, int32_t trap, bool fastestFirst) {
  guarded(15, [&] {
    // Speed becomes an integer with three decimals kept, so 87.5 gives 87500. The clamp comes
    // before the cast so that the value fits int32_t and stays below the reserved keys. Larger is
    // faster, hence the negated fastestFirst as direction.
    sortByKey(first, last, !fastestFirst, KeysFor::Block,
              [trap](const CompType& c) { return int32_t(std::clamp(BestRunSpeed(c, trap) * 1000.0, 0.0, 2.0e9)); });
  });
}

// ------------------------------------------------------------------ runs

int32_t RunTimeKey(const CompType& comp, int32_t run) {
  // Has its own try because guarded returns nothing. A competitor whose result fails gets the
  // no-value key, and filling goes on with the next one.
  try {
    QString text;
    if (RaceOptions.RaceTypeRadio == kRaceTypeDual && (run == 1 || run == 2)) {
      // In this branch run is the course number. Options 2 to 5 take the best run found on that
      // course, the others pass run 1.
      const bool bestMethod = RaceOptions.DualCourseOptionsRadio >= 2 && RaceOptions.DualCourseOptionsRadio <= 5;
      text = FormatCourseResult(comp, run, bestMethod ? FindBestCourseRun(comp, run) : 1);
    } else {
      text = FormatResult(comp, run);
    }
    text = TrimText(text).toUpper();
    if (text.isEmpty()) return kSortKeyNoValue;
    if (text == QLatin1String("DSQ")) return kSortKeyDSQ;
    if (text == QLatin1String("DNF")) return kSortKeyDNF;
    if (text == QLatin1String("DNS")) return kSortKeyDNS;
    int32_t ms = 0;
    // Text that is neither a status nor a readable time also counts as no value.
    return TimeTextToMs(text, ms, false) ? ms : kSortKeyNoValue;
  } catch (...) {
    LogCurrentException(kUnit, 16);
    return kSortKeyNoValue;
  }
}

void FillRunTimeKeys(int32_t run) {
  guarded(17, [&] { fillKeys(1, Race.NumComps, [run](const CompType& c) { return RunTimeKey(c, run); }); });
}

void SortByRunTime(int32_t run, int32_t first, int32_t last, bool ascending) {
  guarded(18, [&] {
    sortByKey(first, last, ascending, KeysFor::Field, [run](const CompType& c) { return RunTimeKey(c, run); });
  });
}

void TrySortByRunTime(int32_t run, int32_t first, int32_t last, bool ascending) {
  guarded(19, [&] { SortByRunTime(run, first, last, ascending); });
}

void SortByAssignedStart(int32_t run, int32_t first, int32_t last, bool ascending) {
  guarded(20, [&] {
    sortByKey(first, last, ascending, KeysFor::Block,
              [run](const CompType& c) { return timeOfDayKey(c, run, &TimeType::AssignedStart); });
  });
}

void SortByStartTime(int32_t run, int32_t first, int32_t last, bool ascending) {
  guarded(21, [&] {
    sortByKey(first, last, ascending, KeysFor::Block,
              [run](const CompType& c) { return timeOfDayKey(c, run, &TimeType::Start); });
  });
}

void SortByFinishTime(int32_t run, int32_t first, int32_t last, bool ascending) {
  guarded(22, [&] {
    sortByKey(first, last, ascending, KeysFor::Block,
              [run](const CompType& c) { return timeOfDayKey(c, run, &TimeType::Finish); });
  });
}

void SortBySplit(int32_t first, int32_t last, const QString& code) {
  guarded(23, [&] {
    if (code.size() != 4) return;
    // The length check above makes all four positions readable. Example: "2S3D" is run 2, from the
    // start to intermediate 3, descending; competitors without that split then come first, since
    // theirs is the largest key.
    const int32_t run = code.at(0) == QLatin1Char('2') ? 2 : 1;
    const QChar from = code.at(1), to = code.at(2);
    const bool ascending = code.at(3) != QLatin1Char('D');
    sortByKey(first, last, ascending, KeysFor::Field, [&](const CompType& c) { return splitKey(c, run, from, to); });
  });
}

// ------------------------------------------------------------------ orders

void ShuffleRange(int32_t first, int32_t last) {
  guarded(24, [&] {
    // A shuffle is a sort by random keys. The bound keeps them below the reserved keys, and
    // SortKeys holds the random numbers afterwards.
    sortByKey(first, last, true, KeysFor::Block,
              [](const CompType&) { return int32_t(shuffleRandom().bounded(2'147'483'640u)); });
  });
}

void SeedShuffle(uint32_t seed) { shuffleRandom().seed(seed); }

void ReverseRange(int32_t first, int32_t last) {
  guarded(25, [&] {
    if (!clampRange(first, last)) return;
    // Works inwards from both ends: 3..7 swaps 3 with 7 and 4 with 6, and slot 5 stays. Keys are
    // swapped too, so they still match their competitors.
    for (int32_t i = first, j = last; i < j; ++i, --j) {
      SwapCompetitors(Race.Comps, i, j);
      std::swap(SortKeys[i], SortKeys[j]);
    }
  });
}

void BibboOnFirst(int32_t first, int32_t last) {
  guarded(26, [&] {
    // Clamped here and not by clampRange, which would refuse a range of one slot.
    first = std::max(first, int32_t(1));
    last = std::min(last, kNumCompSlots);
    if (first > last) return;
    int32_t n = StrToIntSafe(BibboOptions.ComboBox1);
    if (n < 1) n = 15;
    // Has to come first: everything below counts from the top of the run-1 order.
    SortByRunTime(1, first, last, true);
    // A range shorter than N is reversed as a whole, so 15 in a range of 8 slots becomes 8.
    n = std::min(n, last - first + 1);
    ResultsCacheScope scope;
    // A time of 0 means no result. If N is 15 but only 12 have a result, the next loop lowers n to
    // 12, so nobody without a result is brought to the front.
    auto result = [](int32_t slot) { return CalcResultTime(Race.Comps[slot], 1); };
    while (n > 1 && result(first + n - 1) == 0) --n;
    // Only real results tie: competitors without one are not "tied" with a
    // lone first competitor who has none either.
    if (BibboOptions.ExpandCheckBox && result(first + n - 1) != 0)
      while (first + n <= last && result(first + n) == result(first + n - 1)) ++n;
    // With n 3, the order A, B, C, D becomes C, B, A, D. If the 16th ties with the 15th, n has
    // grown to 16 and the 16th starts first.
    ReverseRange(first, first + n - 1);
  });
}
