/*
 * Turns a run into the texts the edit dialogs show, and edited texts back into run values.
 * TodFieldsFromRun makes the set shown on opening, ElapsedEntered and PenaltyLeft reshape texts as
 * fields are left, and TodEditOk compares the edited set with the opening one and stores the
 * differences. TrapEntered instead writes to the run straight away. Finish, intermediates and
 * traps are placed after the run's start, so the start has to be stored first.
 */
#include "mainwindow/EditTimeRules.h"

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "timing/SingleCourse.h"

namespace {
const QString kUnit = QStringLiteral("EditTOD");
// The position in this table is the radio index, for both directions of the mapping. Reordering it
// changes which status a click stores.
constexpr int32_t kStatusOfRadio[] = {StatusDNS, StatusTime, StatusDNF, StatusDSQ};

// Drops the last digit instead of rounding: 83456 becomes 83450.
int32_t hundredths(int32_t ms) { return ms / 10 * 10; }

// b - a with 3 decimals when both texts are times and b is the later. The
// fields show times of day, so a later time typed after midnight reads
// smaller than one before it: b is taken after a as the screens take it.
int32_t afterStart(int32_t start, int32_t t) { return start > 0 && t > 0 ? TimeAfterStart(start, t) : t; }
int64_t afterStartMicros(int32_t start, int64_t us) { return start > 0 && us > 0 ? MicrosAfterStart(start, us) : us; }

// A blank a reads as 0, so the result is then b's own time of day. A blank b ends as empty text,
// because 0 is not later than a.
QString timeDifferenceText(const QString& a, const QString& b) {
  int32_t ta = 0, tb = 0;
  if (!ReadTimeText(a, ta, false) || !ReadTimeText(b, tb, false)) return QString();
  // With a at 23:59:50 and b at 0:00:10, b becomes 86,410,000 and the difference is 20 seconds.
  tb = afterStart(ta, tb);
  if (tb <= ta) return QString();
  return TodText(tb - ta);
}

// Compares the texts, not the values, so precision the text does not show survives an untouched
// field. A text that cannot be read leaves target alone.
void storeIfChanged(const QString& shown, const QString& now, int32_t& target) {
  if (shown == now) return;
  int32_t ms = 0;
  if (ReadTimeText(now, ms)) target = ms;
}

// A finish or an intermediate typed earlier than the start is one after
// midnight: stored after the start, as the timing screens store it.
void storeAfterStartIfChanged(const QString& shown, const QString& now, int32_t start, int32_t& target) {
  if (shown == now) return;
  int32_t ms = 0;
  if (ReadTimeText(now, ms)) target = afterStart(start, ms);
}

// A trap stamp, as a finish, is kept after its run's start across midnight.
void storeMicrosAfterStartIfChanged(const QString& shown, const QString& now, int32_t start, int64_t& target) {
  if (shown == now) return;
  QString t = now;
  int64_t us = 0;
  if (TimeTextToMicros(t, us)) target = afterStartMicros(start, us);
}

// A stamp kept past midnight shows the time of day it stands for.
QString microsText(int64_t us) {
  // The cast comes before the multiplication because a day in microseconds does not fit 32 bits. A
  // stamp of 86,410,000,000 shows as 10 seconds past midnight.
  constexpr int64_t kDayUs = int64_t(kMsPerDay) * 1000;
  return MicrosToTimeText(us >= kDayUs ? us % kDayUs : us, 15).trimmed();
}
}  // namespace

const char* const kTodTimeHint = "Times as hh:mm:ss.ttt or a subset, or without puntuation as hhmmsshh";
const char* const kTodElapsedHint = "Result as hh:mm:ss.hh or a subset, or without puntuation as hhmmsshh";
const char* const kTodHelpText =
    "Every field is shown here, although some of them do not apply to every type of race.\n\n"
    "A result is a time only when the status is 'Time' and the finish is later than the start. "
    "The start may be 0 (blank).\n\n"
    "Times may be typed with punctuation as hh:mm:ss.ttt or a subset of it, or without punctuation "
    "in hundredths as hhmmsshh, for example:\n"
    "    12345 ---> 1:23.450\n"
    "    1:0:12.021 ---> 1:00:12.021\n"
    "    31. ---> 31.000\n\n"
    "Course matters only for dual racing.\n\n"
    "Assigned Start: the start time the competitor was given (cross-country).\n"
    "Start TOD: the time of day of the start.\n"
    "Finish TOD: the time of day of the finish.\n"
    "Elapsed: typing an elapsed time sets the finish from the current start.\n\n"
    "The intermediate and speed-trap fields appear when the race uses intermediates or speed traps.";

int StatusToRadio(int32_t status) {
  for (int i = 0; i < 4; ++i)
    if (kStatusOfRadio[i] == status) return i;
  // A status outside the table has no button. RadioToStatus turns -1 into StatusNone, so the
  // status is stored back only when the radio has changed.
  return -1;
}

int32_t RadioToStatus(int index) { return index >= 0 && index < 4 ? kStatusOfRadio[index] : StatusNone; }

QString TodText(int32_t ms) { return MsToTimeText(TimeOfDayWithinDay(ms), 12, 3).trimmed(); }
QString ElapsedText(int32_t ms) { return MsToTimeText(ms, 12, 2).trimmed(); }

bool ReadTimeText(const QString& text, int32_t& ms, bool showMessages) {
  QString t = text;
  return TimeTextToMs(t, ms, showMessages);
}

QString TimeEditText(const TimeType& run) { return FormatRunResult(run).trimmed(); }

void TimeEditOk(TimeType& run, const QString& text, const QString& shownText, int32_t course, int32_t shownCourse) {
  try {
    if (text != shownText) SetResultFromText(run, text);
    if (course != shownCourse) run.Course = course;
  } catch (...) {
    LogCurrentException(QStringLiteral("EditTime"), 1);
  }
}

TodFieldsType TodFieldsFromRun(const TimeType& run, bool rolling) {
  TodFieldsType f;
  f.AssignedStart = TodText(run.AssignedStart);
  f.Start = TodText(run.Start);
  f.Finish = TodText(run.Finish);
  // A finish after midnight is already stored past the start, so plain subtraction works:
  // 36,083,456 - 36,000,000 = 83,456, shown as 1:23.45.
  if (run.Start < run.Finish && run.Status == StatusTime) f.Elapsed = ElapsedText(hundredths(run.Finish - run.Start));
  // Parts of a second are not shown: 2500 reads "2", and 500 leaves the field blank.
  f.Penalty = run.Penalty / 1000 == 0 ? QString() : QString::number(run.Penalty / 1000);
  for (int k = 1; k <= 10; ++k) f.Int[k] = TodText(run.Int(k));
  for (int n = 1; n <= 3; ++n) {
    f.TrapStart[n] = rolling ? microsText(run.MicroStartOfSpeed(n)) : TodText(run.StartOfSpeed(n));
    f.TrapEnd[n] = rolling ? microsText(run.MicroEndOfSpeed(n)) : TodText(run.EndOfSpeed(n));
  }
  f.Status = StatusToRadio(run.Status);
  f.Course = run.Course == 1 ? 1 : 0;
  return f;
}

QString ElapsedFromTexts(const QString& start, const QString& finish, int statusRadio) {
  int32_t s = 0, e = 0;
  // Radio index 1 is StatusTime in kStatusOfRadio. Messages are off, so an unreadable text just
  // gives an empty result.
  if (statusRadio != 1 || !ReadTimeText(start, s, false) || !ReadTimeText(finish, e, false)) return QString();
  e = afterStart(s, e);
  if (e <= s) return QString();
  return ElapsedText(hundredths(e - s));
}

// Changes the field texts alone; the run gets the new start and finish when TodEditOk sees that
// they differ from the opening texts.
void ElapsedEntered(TodFieldsType& f) {
  try {
    int32_t elapsed = 0;
    if (!ReadTimeText(f.Elapsed, elapsed, false)) return;
    f.Elapsed = ElapsedText(elapsed);
    // An elapsed time of 0 is tidied up but does not move the finish.
    if (elapsed == 0) return;
    int32_t start = 0;
    if (!ReadTimeText(f.Start, start, false)) start = 0;
    // A start of 0 would read as no start at all.
    if (start == 0) {
      start = 1;
      f.Start = TodText(start);
    }
    // With a blank start and 1:23.45 elapsed, the start is 1 and the finish 83,451, shown as
    // 1:23.451. A sum past midnight shows as a time of day, and TodEditOk puts it after the start
    // again.
    f.Finish = TodText(start + elapsed);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

QString PenaltyLeft(const QString& text) {
  const int32_t v = StrToIntSafe(text);
  return v <= 0 ? QString() : QString::number(v);
}

// On success the run already holds the stamp when this returns, placed after run.Start, the start
// stored in the run and not the text in the start field.
bool TrapEntered(TimeType& run, QString& text, int trap, bool end, bool rolling) {
  try {
    if (rolling) {
      int64_t us = 0;
      if (!TimeTextToMicros(text, us)) return false;
      (end ? run.MicroEndOfSpeed(trap) : run.MicroStartOfSpeed(trap)) = afterStartMicros(run.Start, us);
      text = microsText(us);
    } else {
      int32_t ms = 0;
      if (!ReadTimeText(text, ms)) return false;
      (end ? run.EndOfSpeed(trap) : run.StartOfSpeed(trap)) = afterStart(run.Start, ms);
      text = TodText(ms);
    }
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    return false;
  }
}

void TodEditOk(TimeType& run, const TodFieldsType& shown, const TodFieldsType& now, bool withIntermediates,
               bool rolling) {
  try {
    if (now.Course != shown.Course) run.Course = now.Course;
    storeIfChanged(shown.AssignedStart, now.AssignedStart, run.AssignedStart);
    // Has to come before the finish, intermediates and traps: they are placed after run.Start,
    // which must be the newly typed one by then.
    storeIfChanged(shown.Start, now.Start, run.Start);
    storeAfterStartIfChanged(shown.Finish, now.Finish, run.Start, run.Finish);
    if (now.Status != shown.Status) run.Status = RadioToStatus(now.Status);
    if (withIntermediates) {
      for (int k = 1; k <= 10; ++k) storeAfterStartIfChanged(shown.Int[k], now.Int[k], run.Start, run.Int(k));
      if (rolling) {
        // Trap 3 is stored as its fields are left.
        for (int n = 1; n <= 2; ++n) {
          storeMicrosAfterStartIfChanged(shown.TrapStart[n], now.TrapStart[n], run.Start, run.MicroStartOfSpeed(n));
          storeMicrosAfterStartIfChanged(shown.TrapEnd[n], now.TrapEnd[n], run.Start, run.MicroEndOfSpeed(n));
        }
      } else {
        for (int n = 1; n <= 3; ++n) {
          storeAfterStartIfChanged(shown.TrapStart[n], now.TrapStart[n], run.Start, run.StartOfSpeed(n));
          storeAfterStartIfChanged(shown.TrapEnd[n], now.TrapEnd[n], run.Start, run.EndOfSpeed(n));
        }
      }
    }
    // Since the texts are compared, a penalty of 2500 shown as "2" stays 2500 until the field is
    // edited; typing "3" stores 3000.
    if (now.Penalty != shown.Penalty) run.Penalty = StrToIntSafe(now.Penalty) * 1000;
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

SplitLabelsType RefreshSplitLabels(const TodFieldsType& f, const TimeType& run, int32_t numIntermediates, bool xc) {
  SplitLabelsType s;
  try {
    if (!xc) {
      for (int k = 1; k <= 6; ++k) s.Label[k] = timeDifferenceText(f.Start, f.Int[k]);
      for (int n = 1; n <= 3; ++n) {
        const QString speed = FormatSpeedWithUnit(run, n);
        const bool hasTimes = run.StartOfSpeed(n) != 0 || run.EndOfSpeed(n) != 0;
        // The literal must match the formatter's text for an unknown speed, blanks included. It is
        // hidden when neither stamp exists, but stays when one stamp is there without a speed.
        s.Speed[n] = speed == QLatin1String("    ? ") && !hasTimes ? QString() : speed;
      }
      return s;
    }
    // Cross-country labels are leg times, not times since the start. With three intermediates,
    // labels 1 to 4 hold start to 1, 1 to 2, 2 to 3, and 3 to finish.
    s.Label[1] = timeDifferenceText(f.Start, f.Int[1]);
    s.Label[2] = numIntermediates == 1 ? timeDifferenceText(f.Int[1], f.Finish) : timeDifferenceText(f.Int[1], f.Int[2]);
    for (int k = 2; k <= 10; ++k) {
      // A blank intermediate would read as 0 and make the next leg a whole time of day, so its
      // label stays empty.
      if (numIntermediates < k || f.Int[k].trimmed().isEmpty()) continue;
      // The last intermediate is measured to the finish. Testing for 10 as well keeps k + 1 inside
      // f.Int, whose last index is 10.
      s.Label[k + 1] = k == numIntermediates || k == 10 ? timeDifferenceText(f.Int[k], f.Finish)
                                                        : timeDifferenceText(f.Int[k], f.Int[k + 1]);
    }
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
  return s;
}
