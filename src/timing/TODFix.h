#pragma once
// The time-of-day fix: one run of one competitor repaired from the timing
// log. Every impulse line of the log carries its time of day; a click on a
// line makes that time the run's start or finish. The fix works on a copy
// of the competitor and writes back only the run's start, finish and status
// when it closes, after checking that the competitor slot still holds the
// same bib (timing goes on while the dialog is open).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GeneralLib.h"
#include "core/TextGrid.h"

inline constexpr int kTODGridRows = 20;

// The hover panel's colours as the dialog names them.
enum class TODPanelColor { Aqua, MoneyGreen, ButtonFace };

class TTODFix {
 public:
  int32_t Who = 0;     // competitor slot 1..5050, set by the caller
  CompType FixComp;    // the working copy
  // The runs as the dialog found them: a field the operator left alone is
  // not written back over what timing wrote meanwhile.
  TimeArrayType OpenedRuns;
  int32_t RunNum = -1;  // run index from 0; -1 none
  int32_t LinesInLog = 0;
  int32_t LogStart = 0;
  QStringList LogLines;          // trimmed
  std::vector<int32_t> LogTimes;  // ms of day; 0 = no usable time

  TextGrid TODGrid{2, kTODGridRows};

  // What the dialog shows.
  QString CompLabel, RunLabel, StartLabel, FinishLabel, ElapsedLabel;
  bool ChangeRunButtonEnabled = false;
  bool UpEnabled = false, DownEnabled = false;
  int32_t PositionBarHeight = 0;  // of the grid's height
  int32_t GridHeight = kTODGridRows * 18;
  bool PanelVisible = false;
  QString PLabel1, PLabel2, PLabel3;
  int32_t PanelHeight = 0;
  TODPanelColor PanelColor = TODPanelColor::ButtonFace;
  int32_t SelectedRow = 0;

  // The run choice (TTODFixSelectRunForm) shown modally; gives the chosen
  // run index or -1.
  std::function<int32_t()> ChooseRun;

  // The time of a log line, 0 when it carries none.
  static int32_t LineTime(const QString& line);
  void ReadLog();
  // False: the dialog closes at once (no competitor, no runs, no run chosen).
  bool FormShow();
  bool RunValid() const { return RunNum >= 0 && RunNum < TimeRecordCount(FixComp); }
  int32_t MaxLogStart() const { return std::max(0, LinesInLog - kTODGridRows); }
  void ShowRun();
  void FillGrid();
  // The navigation buttons (+/- 1, 10, 100) and keys.
  void MoveLogStart(int32_t delta);
  // Up in row 0 / Down in row 19 / Page Up / Page Down.
  void GridKey(int key, int row);
  // The row under the mouse: selected and previewed.
  void HoverRow(int row);
  void Preview(int row);
  // A click on a grid row: its time into the run.
  void ApplyRow(int row);
  void ChangeRunButtonClick();
  // Whatever closes the dialog: the run back into the race.
  void FormClose();
};

extern TTODFix TODFix;

// The run choice's items for the working copy: empty unless the competitor
// is a regular one with at least two runs.
QStringList TODFixRunChoices(int32_t who, const CompType& fixComp);
