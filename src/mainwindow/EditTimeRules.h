#pragma once
// The run edit dialogs' rules that need no window: the status radio table,
// the time texts they show and read, the elapsed, start and penalty rules
// on leaving a field, the split labels, and what OK stores.
//
// OK stores only what the operator changed: a field whose text is still the
// one shown on opening leaves its value as it was. The texts are rounded
// forms of the run (hundredths, whole seconds of penalty, a result with its
// penalty included), so storing them back unedited would change the run.

#include <QString>
#include <cstdint>

#include "core/GeneralLib.h"

// Radio index (0 "DNS", 1 "TIME", 2 "DNF", 3 "DSQ", -1 none) and status.
int StatusToRadio(int32_t status);
int32_t RadioToStatus(int index);

// A time of day as the dialogs show it (3 decimals, empty for 0) and an
// elapsed time (2 decimals).
QString TodText(int32_t ms);
QString ElapsedText(int32_t ms);
// Reads a time field; the parser warns about a bad text. Empty is 0 and valid.
bool ReadTimeText(const QString& text, int32_t& ms, bool showMessages = true);

// ---- the time edit
// What the elapsed field shows: the run's result text, trimmed.
QString TimeEditText(const TimeType& run);
// OK: the elapsed text into the run unless it is still the shown one, and
// the course unless it is still the shown one.
void TimeEditOk(TimeType& run, const QString& text, const QString& shownText, int32_t course, int32_t shownCourse);

// ---- the time-of-day edits
struct TodFieldsType {
  QString AssignedStart, Start, Finish, Elapsed, Penalty;
  QString Int[11];  // 1..10
  QString TrapStart[4], TrapEnd[4];  // 1..3
  int Status = -1;  // radio index
  int Course = 0;
};

// The fields a run shows on opening; rolling: the traps as micro-seconds.
TodFieldsType TodFieldsFromRun(const TimeType& run, bool rolling);
// The elapsed text for a start and a finish text: finish - start in
// hundredths when both are valid, finish > start and the status is TIME;
// empty otherwise.
QString ElapsedFromTexts(const QString& start, const QString& finish, int statusRadio);
// Leaving the elapsed field with a changed, valid text (normalised here):
// the start becomes 0.001 when it is 0 and the finish start + elapsed.
void ElapsedEntered(TodFieldsType& f);
// A negative penalty empties the field, others show as a plain integer.
QString PenaltyLeft(const QString& text);
// A speed-trap text parsed as milli- or micro-seconds; valid ones are
// stored in the run at once and rewritten in the normal form.
bool TrapEntered(TimeType& run, QString& text, int trap, bool end, bool rolling);

// OK: what changed against the texts shown on opening into the run.
void TodEditOk(TimeType& run, const TodFieldsType& shown, const TodFieldsType& now, bool withIntermediates,
               bool rolling);

// The computed labels 1..11 beside the intermediates, and the speed labels.
struct SplitLabelsType {
  QString Label[12];  // 1..11
  QString Speed[4];   // 1..3
};
SplitLabelsType RefreshSplitLabels(const TodFieldsType& f, const TimeType& run, int32_t numIntermediates, bool xc);

extern const char* const kTodTimeHint;
extern const char* const kTodElapsedHint;
extern const char* const kTodHelpText;
