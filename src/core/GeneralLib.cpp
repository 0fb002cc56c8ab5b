/*
 * Holds the one race in memory and carries out the operations on it: finding, adding, hiding and
 * clearing competitors, appending and reading runs, and building display texts. Adding goes
 * through the bib search first, and the routines that stamp a competitor take their stamp from one
 * rising counter and copy it to LastChangeStamp. Clearing a race empties the slots, then resets
 * live-results state, options, intermediates and notes, and tells the windows through
 * RaceWindowHooks. Start-up depends on order: data folder, logo folder, write probe, clear, and
 * last the loading of settings, which fills what the clear emptied.
 */
#include "core/GeneralLib.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <utility>

#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/TimingLog.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

RaceType Race;
// The stamp most recently given by StampCompetitor. Adding, swapping and hiding do not stamp by
// themselves, so this value does not move for them.
int64_t LastChangeStamp = 0;
int64_t LastBackupStamp = 0;
RaceWindowHooksType RaceWindowHooks;
std::atomic<int32_t> RaceGeneration{0};

namespace {
// Goes into the log with a number that differs for each routine here (1 to 21), so a log entry
// points to one routine. A new routine needs a number of its own.
const QString kUnit = QStringLiteral("GeneralLib");

// Out-of-range indexes land here; it is zeroed before every use so a stray
// write never shows up as a value.
template <typename T>
T& scratch() {
  // One value per type and per thread, so threads do not disturb each other. Two out-of-range
  // references of the same type on one thread are the same variable, and the second call zeroes
  // what was written through the first.
  thread_local T value{};
  value = T{};
  return value;
}

template <typename T>
T& pick(int n, T& a, T& b, T& c) {
  switch (n) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return c;
    default:
      return scratch<T>();
  }
}

// Expects text already in upper case: "f12" would not count as a forerunner. Both callers
// upper-case first.
bool isForerunnerBib(const QString& upperBib) { return upperBib.startsWith(QLatin1Char('F')); }

// slotBib upper-cased equals upperBib. Bibs are short and nearly always
// ASCII, so the upper-casing is done in place without a copy; anything
// else takes the full route.
bool sameUpperBib(const QString& slotBib, const QString& upperBib) {
  const qsizetype n = slotBib.size();
  bool ascii = true;
  for (qsizetype i = 0; i < n && ascii; ++i) ascii = slotBib.at(i).unicode() < 128;
  if (!ascii) return slotBib.toUpper() == upperBib;
  // Lengths may be compared only now that the text is known to be ASCII. Elsewhere upper-casing
  // can change the length, as "ß" becomes "SS", so this test placed earlier would reject true
  // matches.
  if (n != upperBib.size()) return false;
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = slotBib.at(i).unicode();
    // Shifts a lower-case letter to its capital: 'b' is 98, and 98 - 97 + 65 gives 66, which is
    // 'B'. Digits and signs pass unchanged.
    if (c >= 'a' && c <= 'z') c = char16_t(c - 'a' + 'A');
    if (c != upperBib.at(i).unicode()) return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------- indexed access

int32_t& TimeType::Int(int n) {
  // The order of this table is the numbering: n = 3 picks f[2], which is Int3. The fields are
  // separate members, so their addresses are listed instead of being computed from the first one.
  int32_t* f[] = {&Int1, &Int2, &Int3, &Int4, &Int5, &Int6, &Int7, &Int8, &Int9, &Int10};
  return (n >= 1 && n <= 10) ? *f[n - 1] : scratch<int32_t>();
}
// The cast only reuses the lookup above. The value is returned as a copy, so nothing in the const
// object is written; the other const accessors here work the same way.
int32_t TimeType::Int(int n) const { return const_cast<TimeType*>(this)->Int(n); }
int32_t& TimeType::StartOfSpeed(int n) { return pick(n, StartOfSpeed1, StartOfSpeed2, StartOfSpeed3); }
int32_t TimeType::StartOfSpeed(int n) const { return const_cast<TimeType*>(this)->StartOfSpeed(n); }
int32_t& TimeType::EndOfSpeed(int n) { return pick(n, EndOfSpeed1, EndOfSpeed2, EndOfSpeed3); }
int32_t TimeType::EndOfSpeed(int n) const { return const_cast<TimeType*>(this)->EndOfSpeed(n); }
int64_t& TimeType::MicroStartOfSpeed(int n) {
  return pick(n, MicroStartOfSpeed1, MicroStartOfSpeed2, MicroStartOfSpeed3);
}
int64_t TimeType::MicroStartOfSpeed(int n) const { return const_cast<TimeType*>(this)->MicroStartOfSpeed(n); }
int64_t& TimeType::MicroEndOfSpeed(int n) { return pick(n, MicroEndOfSpeed1, MicroEndOfSpeed2, MicroEndOfSpeed3); }
int64_t TimeType::MicroEndOfSpeed(int n) const { return const_cast<TimeType*>(this)->MicroEndOfSpeed(n); }

QString& CompType::Custom(int n) {
  switch (n) {
    case 2:
      return Custom2;
    case 3:
      return Custom3;
    case 4:
      return Custom4;
    case 5:
      return Custom5;
    case 6:
      return Custom6;
    // There is no scratch value here, unlike the other numbered accessors: a write with n = 0 or n
    // = 7 really changes Custom1.
    default:
      return Custom1;
  }
}
const QString& CompType::Custom(int n) const { return const_cast<CompType*>(this)->Custom(n); }

int32_t& IntermediatesDataType::IntermediateMinTime(int n) {
  int32_t* f[] = {&IntermediateMinTime1, &IntermediateMinTime2, &IntermediateMinTime3, &IntermediateMinTime4,
                  &IntermediateMinTime5, &IntermediateMinTime6, &IntermediateMinTime7, &IntermediateMinTime8,
                  &IntermediateMinTime9, &IntermediateMinTime10};
  return (n >= 1 && n <= 10) ? *f[n - 1] : scratch<int32_t>();
}
int32_t IntermediatesDataType::IntermediateMinTime(int n) const {
  return const_cast<IntermediatesDataType*>(this)->IntermediateMinTime(n);
}
int32_t& IntermediatesDataType::STLength(int n) { return pick(n, STLength1, STLength2, STLength3); }
int32_t IntermediatesDataType::STLength(int n) const { return const_cast<IntermediatesDataType*>(this)->STLength(n); }
QString& IntermediatesDataType::STDescription(int n) { return pick(n, STDescription1, STDescription2, STDescription3); }
// Returns a reference, not a copy. For a number outside 1..3 it refers to the thread's scratch
// string, which the next out-of-range string access empties again, so copy the text if it must
// last.
const QString& IntermediatesDataType::STDescription(int n) const {
  return const_cast<IntermediatesDataType*>(this)->STDescription(n);
}
int32_t& IntermediatesDataType::STMinTime(int n) { return pick(n, STMinTime1, STMinTime2, STMinTime3); }
int32_t IntermediatesDataType::STMinTime(int n) const { return const_cast<IntermediatesDataType*>(this)->STMinTime(n); }
int32_t& IntermediatesDataType::STMinSpeed(int n) { return pick(n, STMinSpeed1, STMinSpeed2, STMinSpeed3); }
int32_t IntermediatesDataType::STMinSpeed(int n) const {
  return const_cast<IntermediatesDataType*>(this)->STMinSpeed(n);
}
int32_t& IntermediatesDataType::STMaxSpeed(int n) { return pick(n, STMaxSpeed1, STMaxSpeed2, STMaxSpeed3); }
int32_t IntermediatesDataType::STMaxSpeed(int n) const {
  return const_cast<IntermediatesDataType*>(this)->STMaxSpeed(n);
}

// ---------------------------------------------------------------- stamps

int64_t ReadPerformanceCounter() {
  // Nanoseconds of the monotonic clock, pushed one past the last value
  // handed out, so two changes in the same tick still get distinct stamps.
  static std::atomic<int64_t> last{0};
  // Started by the first call, so stamps count from then and mean nothing in another run of the
  // program. The 1 added below keeps every stamp above 0, the value of a competitor never stamped.
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  int64_t now = clock.nsecsElapsed() + 1;
  int64_t prev = last.load();
  int64_t next;
  do {
    // With prev = 500, a clock reading of 500 gives 501 and a reading of 900 gives 900. When
    // another thread has changed last meanwhile, the failed exchange reloads prev and the maximum
    // is taken again, so no two threads get the same stamp.
    next = std::max(now, prev + 1);
  } while (!last.compare_exchange_weak(prev, next));
  return next;
}

// fetch_add returns the value before the addition, so 1 is added to return the one this call
// produced: from 4 it stores and returns 5, even when several threads call at once.
int32_t NewRaceGeneration() { return RaceGeneration.fetch_add(1) + 1; }

// ---------------------------------------------------------------- competitor slots

bool FindCompetitorByBib(const QString& bib, int32_t& slot) {
  // Zero is the "not found" answer, so slot never keeps a caller's old number when the result is
  // false.
  slot = 0;
  try {
    const QString b = bib.toUpper();
    // Competitors may have a blank bib. Without this test a blank search would match the first of
    // them.
    if (b.isEmpty()) return false;
    if (isForerunnerBib(b)) {
      for (int32_t s = kNumCompSlots; s >= kFirstForerunnerSlot; --s) {
        const QString& sb = Race.Comps[s].Bib;
        // Forerunners are filled from slot 5050 downwards, so the first blank bib ends the search.
        // This holds only while they stay packed: with 5049 blank, a forerunner in 5048 would not
        // be found.
        if (sb.isEmpty()) break;
        if (sameUpperBib(sb, b)) {
          slot = s;
          return true;
        }
      }
      return false;
    }
    for (int32_t s = 1; s <= Race.NumComps; ++s) {
      const QString& sb = Race.Comps[s].Bib;
      if (sameUpperBib(sb, b)) {
        slot = s;
        return true;
      }
    }
    return false;
  } catch (...) {
    LogCurrentException(kUnit, 1);
    slot = 0;
    return false;
  }
}

void AddCompetitor(const QString& bib, int32_t& slot) {
  slot = 0;
  try {
    if (bib.isEmpty()) {
      MessageDlg(QStringLiteral("Blank Bib !"), TMsgDlgType::mtError, mbOK);
      return;
    }
    int32_t found = 0;
    // A bib that already exists is not an error. Its slot is returned with all its data untouched,
    // so the call serves as find-or-add; case is ignored, so "a7" finds "A7".
    if (FindCompetitorByBib(bib, found)) {
      slot = found;
      return;
    }
    int32_t chosen = 0;
    if (isForerunnerBib(bib.left(1).toUpper())) {
      // Takes the highest free slot, which keeps the forerunners packed from the top as
      // FindCompetitorByBib requires. NumComps does not count them.
      for (int32_t s = kNumCompSlots; s >= kFirstForerunnerSlot; --s) {
        if (Race.Comps[s].Bib.isEmpty()) {
          chosen = s;
          break;
        }
      }
      if (chosen == 0) {
        MessageDlg(QStringLiteral("No free forerunner slots."), TMsgDlgType::mtWarning, mbOK);
        return;
      }
    } else {
      if (Race.NumComps >= kMaxCompetitors) {
        MessageBeep();
        MessageDlg(QStringLiteral("Maximum number of competitors exceeded (") + QString::number(kMaxCompetitors) +
                       QStringLiteral(")"),
                   TMsgDlgType::mtError, mbOK);
        return;
      }
      // Regular competitors go to the end of the packed range: with NumComps = 12 the new one gets
      // slot 13. The limit was tested above, so this can reach 5000 but never run into the
      // forerunner slots.
      Race.NumComps += 1;
      chosen = Race.NumComps;
    }
    ClearCompetitor(Race.Comps[chosen]);
    // The bib is stored as typed, not upper-cased; case is ignored only when bibs are compared.
    Race.Comps[chosen].Bib = bib;
    slot = chosen;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    slot = 0;
  }
}

void ClearCompetitor(CompType& comp) {
  try {
    // Assigning a fresh value also drops the runs, the live-results texts and the change stamp,
    // and covers any field added later that has a default.
    comp = CompType{};
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void SwapCompetitors(CompArrayType& comps, int32_t i, int32_t j) {
  try {
    // The bounds are those of the whole array, so forerunner slots and slots past NumComps are
    // accepted. The full record moves, and each competitor keeps its own change stamp.
    if (i < 1 || i > kNumCompSlots || j < 1 || j > kNumCompSlots || i == j) return;
    CompType temp = std::move(comps[i]);
    comps[i] = std::move(comps[j]);
    comps[j] = std::move(temp);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void HideCompetitor(RaceType& race, int32_t slot) {
  try {
    // Only regular slots can be hidden; forerunner slots lie above the largest NumComps and are
    // refused here. A refusal is silent, so compare NumHiddenComps before and after to detect it.
    if (slot < 1 || slot > race.NumComps || race.NumHiddenComps >= kMaxHiddenCompetitors) return;
    race.NumHiddenComps += 1;
    race.HiddenComps[race.NumHiddenComps] = race.Comps[slot];
    // Closes the gap so that the regular slots stay packed. With five competitors and slot 2
    // hidden, 3, 4 and 5 become 2, 3 and 4, and slot 5 is cleared. Slot numbers remembered from
    // before are then wrong for everyone behind the hidden one.
    for (int32_t i = slot; i < race.NumComps; ++i) race.Comps[i] = std::move(race.Comps[i + 1]);
    ClearCompetitor(race.Comps[race.NumComps]);
    race.NumComps -= 1;
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void ExposeCompetitor(RaceType& race, int32_t hiddenSlot) {
  try {
    if (hiddenSlot < 1 || hiddenSlot > race.NumHiddenComps || race.NumComps >= kMaxCompetitors) return;
    race.NumComps += 1;
    // The competitor returns at the end of the regular slots, not at its former place.
    race.Comps[race.NumComps] = race.HiddenComps[hiddenSlot];
    // A new stamp marks the return as a change; the copied record still carries the stamp from
    // before it was hidden.
    StampCompetitor(race.Comps[race.NumComps]);
    for (int32_t i = hiddenSlot; i < race.NumHiddenComps; ++i) race.HiddenComps[i] = std::move(race.HiddenComps[i + 1]);
    ClearCompetitor(race.HiddenComps[race.NumHiddenComps]);
    race.NumHiddenComps -= 1;
  } catch (...) {
    LogCurrentException(kUnit, 6);
  }
}

void ExposeAllCompetitors(RaceType& race) {
  try {
    while (race.NumComps < kMaxCompetitors && race.NumHiddenComps > 0) {
      const int32_t before = race.NumHiddenComps;
      // Taking the last hidden one each time means nothing has to be shifted, but it reverses the
      // order: hidden A, B, C are appended as C, B, A. When the regular slots are full, the rest
      // stay hidden.
      ExposeCompetitor(race, race.NumHiddenComps);
      if (race.NumHiddenComps == before) break;  // a failed expose must not loop for ever
    }
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
}

bool IsGroupedByClass(const CompArrayType& comps, int32_t first, int32_t last) {
  try {
    first = std::max<int32_t>(first, 1);
    last = std::min<int32_t>(last, kNumCompSlots);
    QSet<QString> finished;
    for (int32_t i = first; i <= last; ++i) {
      if (i > first && comps[i].Class != comps[i - 1].Class) {
        // A class is finished once the next competitor has another one. For A, A, B, A the third
        // entry finishes A, and the fourth finds A in the set and gives false. Classes are
        // compared exactly, with case; an empty range or a single competitor counts as grouped.
        finished.insert(comps[i - 1].Class);
        if (finished.contains(comps[i].Class)) return false;
      }
    }
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 8);
    return false;
  }
}

int32_t CountTeamMembers(const RaceType& race, const QString& team) {
  // Counts regular competitors only, by exact team text with case. An empty team counts those who
  // have none.
  try {
    int32_t n = 0;
    for (int32_t i = 1; i <= race.NumComps; ++i)
      if (race.Comps[i].Team == team) ++n;
    return n;
  } catch (...) {
    LogCurrentException(kUnit, 9);
    return 0;
  }
}

void StampCompetitor(CompType& comp) {
  const int64_t stamp = ReadPerformanceCounter();
  comp.ChangeStamp = stamp;
  LastChangeStamp = stamp;
}

void StampCompetitorRange(CompArrayType& comps, int32_t first, int32_t last) {
  first = std::max<int32_t>(first, 1);
  last = std::min<int32_t>(last, kNumCompSlots);
  // Each competitor gets a stamp of its own, rising with the slot, and LastChangeStamp ends as
  // that of the last one. An empty range changes nothing.
  for (int32_t i = first; i <= last; ++i) StampCompetitor(comps[i]);
}

void ClearCompTeamScore(TeamScoreType& score) { score = TeamScoreType{}; }
void ClearCompTeamScore(CompType& comp) { ClearCompTeamScore(comp.TeamScore); }

// ---------------------------------------------------------------- runs

int32_t AppendTimeRecord(CompType& comp) {
  try {
    // Growing the vector can move its runs in memory, so references to this competitor's runs
    // taken earlier must not be used afterwards. The result is the new run's number from 1, or 0
    // on failure.
    comp.Results.push_back(TimeType{});
    return int32_t(comp.Results.size());
  } catch (...) {
    LogCurrentException(kUnit, 10);
    return 0;
  }
}

int32_t TimeRecordCount(const CompType& comp) { return int32_t(comp.Results.size()); }

int32_t CourseRunCount(const CompType& comp, int32_t course) {
  // The course is given as 1 or 2 but stored as 0 or 1, hence the subtraction in the comparison.
  int32_t n = 0;
  for (const TimeType& r : comp.Results)
    if (r.Course == course - 1) ++n;
  return n;
}

int32_t CourseRunIndex(const CompType& comp, int32_t course, int32_t k) {
  // For stored courses 0, 1, 0, asking for course 1 and k = 2 skips the middle run and returns run
  // number 3; k = 3 returns 0.
  int32_t seen = 0, last = 0;
  for (size_t i = 0; i < comp.Results.size(); ++i) {
    if (comp.Results[i].Course != course - 1) continue;
    ++seen;
    last = int32_t(i) + 1;
    if (seen == k) return last;
  }
  // Reached when the course has fewer than k runs. For kFinalRun that is the normal way out, and
  // last is still 0 if the course has none.
  return k == kFinalRun ? last : 0;
}

int32_t RunNumberOnCourse(const CompType& comp, int32_t index0) {
  // Takes an index from 0, whereas CourseRunIndex returns a number from 1. For courses 0, 1, 0 and
  // index 2 the answer is 2: the count starts at 1 for the run itself and adds the earlier runs on
  // its course.
  if (index0 < 0 || index0 >= int32_t(comp.Results.size())) return 0;
  const int32_t course = comp.Results[size_t(index0)].Course;
  int32_t n = 1;
  for (int32_t i = 0; i < index0; ++i)
    if (comp.Results[size_t(i)].Course == course) ++n;
  return n;
}

void ClearTimeRecord(TimeType& run) { run = TimeType{}; }

bool IsTimeRecordEmpty(const TimeType& run) {
  // Course, speed traps and penalty are not looked at, so a run holding only a penalty counts as
  // empty. A missed intermediate (-1) makes the run count as used.
  if (run.Status != 0 || run.Start != 0 || run.Finish != 0 || run.AssignedStart != 0) return false;
  for (int n = 1; n <= 10; ++n)
    if (run.Int(n) != 0) return false;
  return true;
}

int32_t LastIntermediateNumber(const TimeType& run) {
  // Searches from the top, so gaps do not matter: with only Int1 and Int3 set the answer is 3. A
  // missed intermediate (-1) counts as present.
  for (int n = 10; n >= 1; --n)
    if (run.Int(n) != 0) return n;
  return 0;
}

void ClearCompResults(CompType& comp) {
  try {
    if (!comp.Results.empty()) comp.Results.clear();
    // Stamped even when there were no runs to remove.
    StampCompetitor(comp);
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
}

void SetResultFromText(TimeType& run, const QString& text) {
  try {
    // A status typed with blanks around it or in its two-letter form is still
    // that status; it must never fall through to the time reader, which would
    // read it as no time and wipe the run.
    const QString t = text.trimmed().toUpper();
    // The status branches change Status alone; start and finish times stay in the run.
    if (t == QLatin1String("DNF") || t == QLatin1String("F") || t == QLatin1String("DF")) {
      run.Status = StatusDNF;
    } else if (t == QLatin1String("DNS") || t == QLatin1String("S")) {
      run.Status = StatusDNS;
    } else if (t == QLatin1String("DSQ") || t == QLatin1String("Q") || t == QLatin1String("DQ")) {
      run.Status = StatusDSQ;
    } else if (t == QLatin1String("NONE") || t.isEmpty()) {
      run.Status = StatusNone;
    } else {
      // A separate copy, because the conversion rewrites its argument in place and t is const.
      QString ms = t;
      ResultTextToMsText(ms);
      const int32_t elapsed = StrToIntSafe(ms);
      run.Status = StatusTime;
      // The text is an elapsed time, while the run stores clock times, so the start is added:
      // start 1000 and elapsed 61500 give finish 62500. The sum is made in 64 bits and then
      // clamped, since a 32-bit sum could overflow.
      run.Finish = int32_t(std::clamp<int64_t>(int64_t(run.Start) + elapsed, INT32_MIN, INT32_MAX));
      // Comes after the status was set to StatusTime and overrides it: zero or a negative elapsed
      // time is not a result.
      if (elapsed <= 0) run.Status = StatusNone;
    }
  } catch (...) {
    LogCurrentException(kUnit, 12);
  }
}

// ---------------------------------------------------------------- race

void ClearRace(RaceType& race) {
  try {
    // Goes through every slot, not just up to NumComps, because the forerunners sit at the top of
    // the array and are not in that count.
    for (int32_t i = 1; i <= kNumCompSlots; ++i) ClearCompetitor(race.Comps[i]);
    race.NumComps = 0;
    for (int32_t i = 1; i <= kMaxHiddenCompetitors; ++i) ClearCompetitor(race.HiddenComps[i]);
    race.NumHiddenComps = 0;
    // The association's race code belongs to one race; the race file only
    // writes it when set, so a code left from the previous race would be
    // saved into the next one.
    race.USCSARaceCode.clear();
    race.USCSARaceType.clear();
    ClearLog();
    // Calling an empty std::function throws, which would jump to the catch and skip the rest of
    // the reset, so each hook is tested before use.
    if (RaceWindowHooks.ClearRawDataMemo) RaceWindowHooks.ClearRawDataMemo();
    race.RTSendRace = true;
    ResetSKRaceState(race);
    // The options, like the log and the windows, belong to the program and not to the race passed
    // in. Clearing any RaceType therefore resets them too.
    ResetRaceOptionsForNewRace(RaceOptions);
    race.Intermediates = IntermediatesDataType{};
    IntermediatesToControls(race.Intermediates);
    // Called after the options and intermediates are reset, so a window that reads them here sees
    // the new race's values.
    if (RaceWindowHooks.RaceHeaderChanged) RaceWindowHooks.RaceHeaderChanged();
    race.Notes = NotesType{};
    if (RaceWindowHooks.NotesFormShowing && RaceWindowHooks.NotesFormShowing()) LoadNotesForm(race.Notes);
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
}

bool IsValidRaceKey(const QString& key) {
  if (key.size() != 32) return false;
  for (QChar c : key) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool hex = c >= QLatin1Char('a') && c <= QLatin1Char('f');
    if (!digit && !hex) return false;
  }
  return true;
}

void ResetSKRaceState(RaceType& race) {
  try {
    // Raised before the registration is emptied, so a reply to a request from the old race is
    // already outdated when the fields change.
    NewRaceGeneration();
    race.RTRaceID = 0;
    race.SKRaceKey.clear();
    // Must be emptied before the next call, which keeps an identifier that is already there;
    // otherwise the new race would carry on with the old one.
    race.RTRaceIDtwo.clear();
    EnsureRaceIDtwo(race);
    race.SKRaceSent.clear();
    race.SKOnCourseSent.clear();
    race.SKDeletions.clear();
    // Forgets what was last sent for each competitor, forerunners and hidden ones included. SKID
    // and the texts waiting to be sent are left as they are.
    for (int32_t i = 1; i <= kNumCompSlots; ++i) {
      race.Comps[i].SKSent.clear();
      race.Comps[i].SKRSent.clear();
    }
    for (int32_t i = 1; i <= kMaxHiddenCompetitors; ++i) {
      race.HiddenComps[i].SKSent.clear();
      race.HiddenComps[i].SKRSent.clear();
    }
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

QString RandomLetters() {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  QString s;
  // bounded(52) gives 0 to 51, exactly the positions in letters; the number and the string must
  // change together.
  for (int i = 0; i < 5; ++i) s += letters.at(int(QRandomGenerator::global()->bounded(52)));
  return s;
}

void EnsureRaceIDtwo(RaceType& race) {
  try {
    // Three groups of five make the 15 letters. An identifier already present is kept, so repeated
    // calls are harmless.
    if (race.RTRaceIDtwo.isEmpty()) race.RTRaceIDtwo = RandomLetters() + RandomLetters() + RandomLetters();
  } catch (...) {
    LogCurrentException(kUnit, 15);
  }
}

void IntermediatesToControls(const IntermediatesDataType& data) {
  try {
    if (RaceWindowHooks.IntermediatesToControls) RaceWindowHooks.IntermediatesToControls(data);
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void LoadNotesForm(const NotesType& notes) {
  try {
    if (RaceWindowHooks.LoadNotesForm) RaceWindowHooks.LoadNotesForm(notes);
  } catch (...) {
    LogCurrentException(kUnit, 17);
  }
}

void SaveNotesForm(NotesType& notes) {
  try {
    // The hook writes into notes through the reference; with no hook installed, notes keeps its
    // content.
    if (RaceWindowHooks.SaveNotesForm) RaceWindowHooks.SaveNotesForm(notes);
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

// ---------------------------------------------------------------- display texts

QString FormatCompName(const CompType& comp) {
  try {
    // A null initial must be left out together with its space, or a null character would end up in
    // the name.
    const bool initial = !comp.Initial.isNull();
    const QString i = initial ? QString(comp.Initial) : QString();
    // With first name Jane, initial Q and last name Doe, setting 1 gives "Doe Jane Q" and any
    // other value gives "Jane Q Doe".
    if (RaceOptions.NameFormatRadio == 1)
      return initial ? comp.LastName + ' ' + comp.FirstName + ' ' + i : comp.LastName + ' ' + comp.FirstName;
    return initial ? comp.FirstName + ' ' + i + ' ' + comp.LastName : comp.FirstName + ' ' + comp.LastName;
  } catch (...) {
    LogCurrentException(kUnit, 19);
    return QString();
  }
}

QString FormatCompNameFit(const CompType& comp, int32_t maxLength) {
  try {
    QString n = FormatCompName(comp);
    // Shortens in steps, only as far as needed: "Jane Q Doe" has 10 characters, so a limit of 8
    // gives "Jane Doe" and a limit of 6 gives "J Doe". Shortened names put the first name first
    // whatever the name format. The last name is never cut, so the result can still exceed
    // maxLength.
    if (n.size() > maxLength && !comp.Initial.isNull()) n = comp.FirstName + ' ' + comp.LastName;
    if (n.size() > maxLength && !comp.FirstName.isEmpty()) n = comp.FirstName.left(1) + ' ' + comp.LastName;
    return n;
  } catch (...) {
    LogCurrentException(kUnit, 20);
    return QString();
  }
}

QString FormatCityState(const AddressType& address) {
  // Blanks are trimmed only for the test; the texts are joined as stored. The comma appears only
  // when both parts have content: "Reno" and "NV" give "Reno, NV", and "Reno" alone stays "Reno".
  if (!address.City.trimmed().isEmpty() && !address.State.trimmed().isEmpty())
    return address.City + QStringLiteral(", ") + address.State;
  return address.City + address.State;
}

// ---------------------------------------------------------------- start-up

QString DSLogosFolder() { return JoinPath(CurrentDataFolder, QStringLiteral("Digital Scoreboard Logos")); }

void InitDataFolderAndDefaults() {
  try {
    // Must come first: DSLogosFolder builds its path from CurrentDataFolder.
    CurrentDataFolder = DataFolder;
    // A folder that cannot be made is reported and start-up goes on: the
    // write probe below decides whether the program can work at all.
    if (!QFileInfo(CurrentDataFolder).isDir() && !MakeOwnerOnlyFolder(CurrentDataFolder))
      MessageDlg(QStringLiteral("Unable to create Default Data Path : ") + CurrentDataFolder, TMsgDlgType::mtError,
                 mbOK);
    const QString logos = DSLogosFolder();
    if (!QFileInfo(logos).isDir() && !QDir().mkpath(logos))
      MessageDlg(QStringLiteral("Unable to create Scoreboard Logo Folder : ") + logos, TMsgDlgType::mtError, mbOK);
    // Probed after the attempt to create the folder, because a missing folder could not take the
    // test file.
    if (!CheckWritePermission(CurrentDataFolder)) {
      MessageDlg(QStringLiteral("Unable to write to the Default folder.\r"
                                "This will need to be corrected before the software\r"
                                "will run because it means race files would not be\r"
                                "able to be saved.\r\r"
                                "There may be an issue with permissions, or with\r"
                                "virus protection software.\r\r"
                                "Default folder: \r") +
                     CurrentDataFolder,
                 TMsgDlgType::mtError, mbOK);
      ApplicationTerminate();
    }
    // Must precede the loading below; the other way round it would wipe the race and options just
    // read.
    ClearRace(Race);
    // Reads the settings, hands the timing part to the hub and opens the
    // current race.
    LoadDefaultsFile();
  } catch (...) {
    LogCurrentException(kUnit, 21);
  }
}
