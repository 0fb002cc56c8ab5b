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

// The form moved into the work area: a form that fits is pushed in from
// the right or bottom edge and then from the left or top edge; one at least
// as wide (high) as the area takes the area's left (top) edge.
QRect ClampToWorkArea(const QRect& form, const QRect& area);
