#pragma once
// The differential timing screen, headless: two lanes, Left (1) and Right
// (2), where only the order of the two finishes and the margin between them
// count. Nothing is written into the race: bibs are looked up only to show
// names and classes, and a pairing can be timed with empty bib fields.
// The window (TDifferentialShortForm) shows the fields below and forwards
// its buttons and keys here.
//
// Lane state: 0 waiting, -1 DNF, else the PC time of day (ms) of the
// lane's finish. The margin always comes from the timer times; the running
// count before the second finish comes from the PC clock.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/TextGrid.h"

// What the screen drives outside the timing log. Unset ones do nothing (one
// board of no particular type is then assumed).
struct DifferentialShortHooksType {
  // Scoreboards: one result (board, bib, rank 0 = none, time ms, course 1
  // or 2, layout flag), the number of boards, the board type, the two-board
  // Microgate display's reset of one side.
  std::function<void(int32_t, const QString&, int32_t, int32_t, int32_t, int32_t)> ResultToScoreboard;
  std::function<int32_t()> NumberOfBoards;
  std::function<int32_t()> BoardType;
  std::function<void(QChar)> MicrogateReset2;
  // Daktronics: a frame as the single page.
  std::function<void(int32_t, const QString&)> DakSinglePage;
  // The window focuses a bib field: lane 1 or 2, level 0 the current
  // pairing, 1 and 2 the waiting ones.
  std::function<void(int32_t, int32_t)> FocusBibField;
  // The main window's caption, which the screen takes when it shows.
  std::function<QString()> MainCaption;
};
extern DifferentialShortHooksType DifferentialShortHooks;
// The hub's scoreboards and the Daktronics driver.
DifferentialShortHooksType DefaultDifferentialShortHooks();

inline constexpr int kDiffGridColumns = 10;
// The scoreboard type of the two-board Microgate display.
inline constexpr int32_t kMicrogateTwoBoardType = 18;

class TDifferentialShort {
 public:
  TDifferentialShort();

  // Row 0 the header; the newest pairing is always row 2, odd rows stay
  // empty as separators. Columns 1..4 the left lane, 6..9 the right.
  TextGrid FinishedGrid{kDiffGridColumns, 2};
  static constexpr std::array<int32_t, kDiffGridColumns> kColWidths{40, 40, 130, 60, 100, 60, 40, 130, 60, 100};
  // The grid's column widths for a form width: the extra width spread one
  // pixel at a time from column 0.
  static std::array<int32_t, kDiffGridColumns> LayoutColWidths(int formWidth);

  // ---- state (lanes indexed 1 left, 2 right; index 0 unused)
  int32_t TimeSequence = 0;
  bool BusyWorking = false;
  int32_t ActiveCourse = 1;
  std::array<int32_t, 3> STime{};  // 0 waiting, -1 DNF, else PC ms of the finish
  std::array<int32_t, 3> TTime{};  // the timer's ms of the finish
  int32_t PauseTime = 0;
  bool TimerEnabled = false;
  bool DakTimerEnabled = false;
  bool Showing = false;
  QString Caption = QStringLiteral("Differential Timing");

  // ---- what the window shows
  // Bib fields: [lane][0] current, [1] first waiting, [2] second waiting.
  std::array<std::array<QString, 3>, 3> BibEdit{};
  std::array<QString, 3> BibLabel{}, CompLabel{}, TimeLabel{}, DakLabel{};
  // Names of the waiting pairings: [lane][1] and [lane][2].
  std::array<std::array<QString, 3>, 3> CompNextLabel{};
  bool Next1Visible = false, Next2Visible = false;
  std::array<bool, 3> DNFButtonEnabled{}, FalseFinishButtonEnabled{};
  std::array<QString, 3> DNFButtonCaption{QString(), QStringLiteral("DNF"), QStringLiteral("DNF")};
  // Whether the lane's heading is red (else blue).
  std::array<bool, 3> LaneRed{false, true, false};
  bool ReadyVisible = true;
  bool PressEnterVisible = false;
  QString StatusBarPanel2;
  QString DisplayTimeText = QStringLiteral("3");
  bool DakSendChecked = false;

  // ---- routines
  QString LaneName(int32_t lane) const;
  void SetLaneColors();
  void ResetLanes();
  void ClearPairDisplay();
  void UpdateNextRows();
  void FocusActiveLane();
  void HandleLaneFinish(int32_t lane, int32_t timerTime, int32_t pcTime);
  void RecordPairResult();

  // ---- lifecycle and ticks
  void FormShow();
  void FormClose();
  void DifferentialTimerTimer();
  void DakTimerTimer();
  // The 100-character text of frame 5.
  QString DakFrame5() const;

  // ---- buttons
  void DNFButtonClick(int32_t lane);
  void FalseFinishButtonClick(int32_t lane);
  void DakWinsButtonClick(int32_t lane) { DakLabel[size_t(lane)] = QStringLiteral("Wins"); }
  void DakAdvancesButtonClick(int32_t lane) { DakLabel[size_t(lane)] = QStringLiteral("Advances"); }
  void DakClearTimeButtonClick();
  void ClearBoardsClick();

  // ---- bib fields (level 0 current, 1 and 2 waiting)
  void BibEditEnter(int32_t lane, int32_t level);
  // A typed character: the one to insert, or a null QChar when it is
  // swallowed. Enter runs the field's exit and moves to the other lane.
  QChar BibEditKeyPress(int32_t lane, int32_t level, QChar key);
  void BibEditExit(int32_t lane, int32_t level);
  // Which bib fields are tab stops: the level last entered.
  int32_t TabLevel = 0;

  void AddToTimingLog(const QString& line);

 private:
  void logFinish(int32_t lane, int32_t timerTime, bool ignored);
  void scoreboardWinner(int32_t winner, int32_t margin);
  QString rowCells(int32_t lane) const;
};

extern TDifferentialShort DifferentialShort;
