/*
 * Keeps each list as a newest-first stack in fixed arrays: adding shifts entries away from slot 1,
 * taking back shifts them towards it, and ticking trims expired ones from the end. Slots above
 * Count stay zero. Countdowns are only seconds if TickFalseTimeList is called once a second for
 * each list.
 */
#include "core/FalseTimeLists.h"

#include "core/ErrorLog.h"

FalseTimeListType FalseStartList;
FalseTimeListType FalseFinishList;
FalseTimeListType LeftFalseStartList;
FalseTimeListType LeftFalseFinishList;
FalseTimeListType RightFalseStartList;
FalseTimeListType RightFalseFinishList;

namespace {
void showButton(FalseTimeListType& list, bool visible) {
  // Calling an empty std::function throws, so a list without an installed hook is skipped.
  if (list.SetUndoButtonVisible) list.SetUndoButtonVisible(visible);
}

void clearEntry(FalseTimeListType& list, int i) {
  list.Time[i] = 0;
  list.Extra[i] = 0;
  list.Countdown[i] = 0;
}
}  // namespace

void ClearFalseTimeList(FalseTimeListType& list) {
  try {
    list.Count = 0;
    for (int i = 0; i <= kFalseTimeListSize; ++i) clearEntry(list, i);
    showButton(list, false);
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 4101);
  }
}

void AddFalseTime(FalseTimeListType& list, int32_t time, int32_t extra) {
  try {
    // Runs from the end down so that each entry is read before it is overwritten. In a full list
    // the fifth entry is lost and Count stays at 5.
    for (int i = kFalseTimeListSize; i >= 2; --i) {
      list.Time[i] = list.Time[i - 1];
      list.Extra[i] = list.Extra[i - 1];
      list.Countdown[i] = list.Countdown[i - 1];
    }
    list.Time[1] = time;
    list.Extra[1] = extra;
    list.Countdown[1] = kFalseTimeSeconds;
    if (list.Count < kFalseTimeListSize) ++list.Count;
    showButton(list, true);
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 4102);
  }
}

void RemoveNewestFalseTime(FalseTimeListType& list) {
  try {
    if (list.Count <= 0) {
      list.Count = 0;
      showButton(list, false);
      return;
    }
    // With Count 3, entry 2 moves to 1 and 3 to 2, then slot 3 is cleared. Stopping below Count
    // keeps i + 1 within the array.
    for (int i = 1; i < list.Count; ++i) {
      list.Time[i] = list.Time[i + 1];
      list.Extra[i] = list.Extra[i + 1];
      list.Countdown[i] = list.Countdown[i + 1];
    }
    clearEntry(list, list.Count);
    --list.Count;
    if (list.Count == 0) showButton(list, false);
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 4103);
  }
}

void TickFalseTimeList(FalseTimeListType& list) {
  try {
    if (list.Count <= 0) return;
    // A new entry starts at 30, so the thirtieth tick brings it to 0 and drops it.
    for (int i = 1; i <= list.Count; ++i) --list.Countdown[i];
    // Newest first, so expired entries are always at the end; two taken in
    // the same second expire together.
    while (list.Count > 0 && list.Countdown[list.Count] <= 0) {
      clearEntry(list, list.Count);
      --list.Count;
    }
    if (list.Count == 0) showButton(list, false);
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 4104);
  }
}
