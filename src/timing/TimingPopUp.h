#pragma once
// What a timing screen asks of the racer pop-up (TTimingPopUpForm): the
// caption, which entries are enabled and their texts, and where it opens.
// The screen prepares one of these, the window shows it modally and the
// chosen entry comes back as a puAction number.

#include <QRect>
#include <QString>
#include <cstdint>

// The pop-up's answers; 8 is kept for a change-run entry that none offers.
enum TimingPopUpAction : int32_t {
  puCancel = 0,
  puDNF = 1,
  puEdit = 2,
  puPassedBib = 3,
  puPassedBy = 4,
  puSwapWithStart = 5,
  puSwapWithFinisher = 6,
  puDSQ = 7,
  puChangeRun = 8,
  puToDak = 9,
  puTODFix = 10,
};

struct TimingPopUpSettings {
  QString Caption;
  bool DNFEnabled = true;
  bool EditEnabled = true;
  bool PassedBibEnabled = false;
  bool PassedByEnabled = false;
  bool SwapWithStartEnabled = false;
  bool SwapWithFinisherEnabled = false;
  bool DSQEnabled = false;
  bool TODFixEnabled = false;
  bool ToDakVisible = true;
  QString PassedBibCaption = QStringLiteral("&Passed bib . . .");
  QString PassedByCaption = QStringLiteral("&Was passed by . . .");
  QString DSQCaption = QStringLiteral("DS&Q");
  // From the timing screen's top-left corner.
  int32_t Left = 0;
  int32_t Top = 0;
};

// What the interval pop-up (TIntervalPopUpForm) offers for a racer's
// intermediates 1..6 and speed traps 1..3, and what was chosen.
struct IntervalPopUpSettings {
  QString Caption;
  int32_t Left = 0, Top = 0;  // from the screen's top-left corner
  bool FalseIntEnabled[7] = {false, true, true, true, true, true, true};
  bool IntMissedEnabled[7] = {false, true, true, true, true, true, true};
  QString IntMissedCaption[7];
  bool FalseSpeedEnabled[4] = {false, true, true, true};
};
struct IntervalPopUpChoice {
  int32_t puAction = 0;  // 1 false intermediate, 2 missed, 3 false speed
  int32_t puInt = 0;     // 1..6
  int32_t puSpeed = 0;   // 1..3
};
// The captions of the missed entries as the form has them, and their undo.
QString IntMissedCaption(int n, bool undo);

// The form moved into the work area: a form that fits is pushed in from
// the right or bottom edge and then from the left or top edge; one at least
// as wide (high) as the area takes the area's left (top) edge.
QRect ClampToWorkArea(const QRect& form, const QRect& area);
