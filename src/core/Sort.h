#pragma once
// Sorting of competitor slots. The program has no sorted views: every list,
// leader board and report that wants another order reorders the slots of
// the global Race themselves, inside the range first..last it is given,
// and leaves every slot outside that range where it was. Whole records are
// moved with SwapCompetitors; nothing of a competitor changes.
//
// Every sort is stable, ascending and descending alike: competitors with
// equal keys keep their previous order, so a sort by class after a sort by
// result keeps each class in result order.
//
// Results sort before DNS, DNS before DNF, DNF before DSQ and DSQ before
// competitors with no value at all (ascending; descending reverses all of
// it). Every routine catches its own errors, logs them (unit "Sort") and
// leaves the slots as far as they were sorted, never losing a record.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/GeneralLib.h"

// The keys of the latest keyed sort, one per slot, moved with the slots.
// Zeroed before every keyed sort; slots whose key was not computed keep 0.
extern int32_t SortKeys[kNumCompSlots + 1];

inline constexpr int32_t kSortKeyNoValue = 2'147'483'647;
inline constexpr int32_t kSortKeyDSQ = 2'147'483'646;
inline constexpr int32_t kSortKeyDNF = 2'147'483'645;
inline constexpr int32_t kSortKeyDNS = 2'147'483'644;

// Reorders first..last by SortKeys, smallest first when ascending.
void SortByKeys(int32_t first, int32_t last, bool ascending);

// Texts
void SortByBib(int32_t first, int32_t last, bool ascending);
void SortByName(int32_t first, int32_t last, bool ascending);
void SortByClass(int32_t first, int32_t last, bool ascending);
void SortByTeam(int32_t first, int32_t last, bool ascending);
void SortByCity(int32_t first, int32_t last, bool ascending);
void SortByGender(int32_t first, int32_t last, bool ascending);
void SortByDistance(int32_t first, int32_t last, bool ascending);
// By value when every member number of the range is a number text, else as text.
void SortByMember(int32_t first, int32_t last, bool ascending);
// Custom field n (1..6); as SortByMember, but texts compare without case.
void SortByCustom(int32_t n, int32_t first, int32_t last, bool ascending);

// Numbers
void SortByAge(int32_t first, int32_t last, bool ascending);
void SortByNumberOfRuns(int32_t first, int32_t last, bool ascending);
void SortByTeamRank(int32_t first, int32_t last, bool ascending);
// By the team score that the team-results report leaves in ScratchValues[4].
void SortByTeamScore(int32_t first, int32_t last, bool ascending);
// By the best speed through the trap; no speed counts as 0.
void SortBySpeed(int32_t first, int32_t last, int32_t trap, bool fastestFirst);

// Runs; run 9999 is the final result.
//
// The key of a run result is the result text as the grid shows it, read
// back: results of an hour or more are shown in whole seconds and tie at
// whole seconds here too. In a dual-course race runs 1 and 2 stand for the
// two courses.
int32_t RunTimeKey(const CompType& comp, int32_t run);
// SortKeys of every regular competitor for that run, without sorting.
void FillRunTimeKeys(int32_t run);
void SortByRunTime(int32_t run, int32_t first, int32_t last, bool ascending);
// The grid's heading click: the same, for a caller that wants no exception.
void TrySortByRunTime(int32_t run, int32_t first, int32_t last, bool ascending);
// Times of day of that run; no such run or 0 is no value.
void SortByAssignedStart(int32_t run, int32_t first, int32_t last, bool ascending);
void SortByStartTime(int32_t run, int32_t first, int32_t last, bool ascending);
void SortByFinishTime(int32_t run, int32_t first, int32_t last, bool ascending);
// The split between two points of run 1 or 2. The code has four characters:
// run ("2", else run 1), from ("S" start, "1".."9", "A" = intermediate 10),
// to ("F" finish, "1".."9", "A"), order ("D" descending, else ascending).
// Any other length does nothing.
void SortBySplit(int32_t first, int32_t last, const QString& code);

// Orders
void ShuffleRange(int32_t first, int32_t last);
// Makes the shuffles that follow repeat for the same seed.
void SeedShuffle(uint32_t seed);
void ReverseRange(int32_t first, int32_t last);

// "Bibbo on First": the start order of a second run. The first N of run 1
// start in reverse order (the N-th fastest first, the fastest N-th); the
// rest follow in run-1 order. The Bibbo dialog edits these options.
struct BibboOptionsType {
  QString ComboBox1 = QStringLiteral("15");  // N as chosen; empty or 0 means 15
  bool ExpandCheckBox = true;                // take in everybody tied with the N-th
};
extern BibboOptionsType BibboOptions;
void BibboOnFirst(int32_t first, int32_t last);
