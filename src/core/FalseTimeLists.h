#pragma once
// The false-time lists: for each timing screen side, the last five start or
// finish impulses the operator declared false, each kept for 30 seconds so
// that it can be taken back with the screen's undo button.

#include <cstdint>
#include <functional>

struct FalseTimeListType {
  int32_t Count = 0;
  int32_t Time[6] = {};       // 1..5; entry 1 is the newest
  int32_t Extra[6] = {};      // the impulse's system time
  int32_t Countdown[6] = {};  // seconds left to take it back
  // Shows or hides the list's undo button; the screen that owns the button
  // installs it when it is created. Unset: nothing to show.
  std::function<void(bool)> SetUndoButtonVisible;
};

inline constexpr int kFalseTimeListSize = 5;
inline constexpr int kFalseTimeSeconds = 30;

extern FalseTimeListType FalseStartList;
extern FalseTimeListType FalseFinishList;
extern FalseTimeListType LeftFalseStartList;
extern FalseTimeListType LeftFalseFinishList;
extern FalseTimeListType RightFalseStartList;
extern FalseTimeListType RightFalseFinishList;

void ClearFalseTimeList(FalseTimeListType& list);
void AddFalseTime(FalseTimeListType& list, int32_t time, int32_t extra);
void RemoveNewestFalseTime(FalseTimeListType& list);
void TickFalseTimeList(FalseTimeListType& list);
