#pragma once
// The dual-course digital scoreboard without its window: two halves, each
// one course's competitor (bib, name, team) over a run row and a final row
// of big digits with their ranks, above a small board of that course's
// latest finishers. The left course is course 1. While the dual-course
// screen's "Swap Left && Right" is ticked each course is drawn on the
// other half. Everything besides the two queues is read from that screen
// through DualCourseScreenHooks.

#include <QString>
#include <array>
#include <cstdint>

#include "timing/DSBoards.h"

// One window half's labels (digit cells 1..8, index 0 unused).
struct DualDSHalf {
  DSLabel BibLabel, NameLabel, TeamLabel;
  std::array<DSLabel, 9> R, F;  // run row, final row
  DSLabel RRank, FRank, ST1;
  uint32_t Colour = 0;  // the bars, 0x00BBGGRR
};

class TDualDSTiming {
 public:
  TDualDSTiming();
  std::array<DualDSHalf, 2> Half;  // 0 the left window half, 1 the right
  std::array<DSColourGrid*, 2> LeadersGrid{};  // the halves' boards
  DSColourGrid LeftLeadersGrid{6, 7};
  DSColourGrid RightLeadersGrid{6, 7};

  void FormCreate();
  void FormShow();
  // 100 ms: the competitors while the window shows, the bar colours always.
  void Timer1Timer(bool showing);
  // 500 ms, while the window shows.
  void LeadersTimerTimer();
  // After the screen toggles its swap item.
  void SwapSides();

  // The window half a course side ('L' or 'R') is drawn on: 0 left, 1 right.
  static int DisplaySide(char side);
  static bool Swapped();
  void ShowSideCompetitor(char side, int32_t slot, const QString& resultWord, const QString& name);
  void ShowSideOnScoreboard(char side, const QString& runText, const QString& finalText, int32_t runRank,
                            int32_t finalRank);
  void SetRunRowVisible(char side, bool visible);
  void SetFinalRowVisible(char side, bool visible);
  static void InitDualLeadersGrid(DSColourGrid& grid);
  static QString RankInParens(int32_t n);

 private:
  void course(int32_t course, bool showing);
  void setLeaderCell(int32_t course, int col, int row, const QString& text);
};

extern TDualDSTiming DualDSTiming;
