#pragma once
// The dual "rolling" drag-race screen, headless. Two lanes timed as the two
// courses of the dual-course screen, whose lists, start rows, racer actions,
// false-time lists and trash it shares; what differs is here: each car rolls
// through a first speed trap ending at the start line, runs to the finish
// and passes a second trap ending there. The E.T. runs from the end of the
// first trap to the finish; the entry and exit speeds go to the boards.
//
// The screen writes nothing to the timing log but its race summary, and
// leaves the boards' running clocks alone: the boards show speeds here.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "timing/DualCourse.h"

struct DualDragCourseHooksType : DualCourseHooksType {
  // After a speed went to a board: which speed it was (1 entry, 2 exit).
  std::function<void(int32_t, int32_t)> SBDataSpeedNumForDragRacing;
};
extern DualDragCourseHooksType DualDragCourseHooks;
DualDragCourseHooksType DefaultDualDragCourseHooks();

// The racer kept for each start-grid row, [1..10]; the start grids have one
// racer row, so [1] is the racer at the start.
using StartBibKeepType = std::array<QString, 11>;

class TDualDragCourse : public TDualCourse {
 public:
  TDualDragCourse();
  ~TDualDragCourse() override;

  // ---- state
  StartBibKeepType LeftStartBibKeep, RightStartBibKeep;
  QString& StartBibKeep(int32_t course) override { return (course == 1 ? LeftStartBibKeep : RightStartBibKeep)[1]; }
  // PC time (ms of the day) of a lane's last finish; 0 when none waits for
  // the race summary.
  int32_t LeftFinishStamp = 0, RightFinishStamp = 0;
  int32_t& FinishStamp(int32_t course) { return course == 1 ? LeftFinishStamp : RightFinishStamp; }
  // A first-trap end no car of the lane could take yet (µs); 0 when none.
  int64_t LeftEarlyInt64Hold = 0, RightEarlyInt64Hold = 0;
  int64_t& EarlyInt64Hold(int32_t course) { return course == 1 ? LeftEarlyInt64Hold : RightEarlyInt64Hold; }
  // "Copies to print": 0 "1 Copy", 1 "2 Copies", -1 nothing chosen.
  int32_t PrintingRadioGroup = 1;

  // ---- grids
  int ColumnCount() const override { return 6; }
  QString ColumnSample(int col) const override;
  QString ColumnText(int col, const CompType& comp) const override;
  void SetDefaultColWidths() override;
  void SetGridHeadings() override;
  void ShowCompInGrid(TextGrid& grid, int row, const QString& bib) override;

  // ---- lifecycle
  void FormCreate();
  void FormShow() override;
  bool FormClose() override;
  void SecondTimerTimer() override;

  // ---- impulses
  void StartImpulse(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t micro) override;
  void FinishImpulse(int32_t course, int32_t seq, int32_t timerTime, int64_t micro) override;
  void DragStartReceived(int32_t course, int32_t seq, int32_t timerTime, int32_t systemTime, int64_t micro);
  void DragFinishReceived(int32_t course, int32_t seq, int32_t timerTime, int64_t micro);
  void LeftDragStartReceived(int32_t seq, int32_t t, int32_t s, int64_t micro) { DragStartReceived(1, seq, t, s, micro); }
  void RightDragStartReceived(int32_t seq, int32_t t, int32_t s, int64_t micro) { DragStartReceived(2, seq, t, s, micro); }
  void LeftDragFinishReceived(int32_t seq, int32_t t, int64_t micro) { DragFinishReceived(1, seq, t, micro); }
  void RightDragFinishReceived(int32_t seq, int32_t t, int64_t micro) { DragFinishReceived(2, seq, t, micro); }

  // ---- speed traps (trap number, microsecond stamp)
  void SpeedTrapStartReceived(int32_t course, int64_t trap, int64_t micro);
  void SpeedTrapEndReceived(int32_t course, int64_t trap, int64_t micro);
  void LeftSpeedTrapStartReceived(int64_t trap, int64_t micro) { SpeedTrapStartReceived(1, trap, micro); }
  void LeftSpeedTrapEndReceived(int64_t trap, int64_t micro) { SpeedTrapEndReceived(1, trap, micro); }
  void RightSpeedTrapStartReceived(int64_t trap, int64_t micro) { SpeedTrapStartReceived(2, trap, micro); }
  void RightSpeedTrapEndReceived(int64_t trap, int64_t micro) { SpeedTrapEndReceived(2, trap, micro); }

  // ---- race summary, once a second
  void DragRaceSummary();
  // The speed as a board takes it: hundredths followed by a zero.
  static int32_t BoardSpeedValue(double speed);

 private:
  // The cars on a lane's course with their lane runs, next to finish first.
  struct Car {
    QString bib;
    CompType* comp = nullptr;
    TimeType* run = nullptr;
  };
  std::vector<Car> carsOnCourse(int32_t course);
  void speedToBoard(int32_t course, const QString& bib, double speed, int32_t number);
  void installTrapHooks(bool on);
  bool trapHooks_ = false;
};

extern TDualDragCourse DualDragCourse;
// Whether a bib is on course on the dual screen that shows, dual course or
// drag: the competitor editor leaves such a racer's runs alone.
bool DualScreensBibOnCourse(const QString& bib);
// The two-lane screens' on-course test as the competitor editor asks it
// (false while neither shows), installed by their windows.
extern std::function<bool(const QString& bib)> DualCourseBibOnCourse;
