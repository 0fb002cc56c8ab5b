// Pictures of the timing windows for a look by eye: run with
// --gtest_also_run_disabled_tests under Xvfb; the PNGs go to
// $NORRVIK_SHOTS (default the temp folder).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TimingPopUp.h"
#include "timing/ui/DakCompSelect.h"
#include "timing/ui/SingleCourseAnnouncer.h"
#include "timing/ui/TODFix.h"
#include "timing/TODFix.h"
#include "core/TimingLog.h"
#include "core/Lib.h"
#include <QMouseEvent>
#include <QTableView>
#include "timing/ui/IntervalPopUp.h"
#include "timing/ui/EditIntervalMinTimes.h"
#include <QTabWidget>

namespace {

// The name comes without folder or extension, so "SingleCourse" becomes <folder>/SingleCourse.png.
// Saving a pixmap creates no directories, so a folder named in the variable has to exist
// beforehand.
QString ShotPath(const QString& name) {
  const QString dir = qEnvironmentVariableIsSet("NORRVIK_SHOTS") ? qEnvironmentVariable("NORRVIK_SHOTS") : QDir::tempPath();
  return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The pending show, layout and paint events run first; without that, a window shown a moment ago
// could be grabbed before its layout has settled. grab() renders the widget itself, so the picture
// has no title bar or window frame.
void Shot(QWidget* w, const QString& name) {
  QApplication::processEvents();
  w->grab().save(ShotPath(name));
}

class WindowShotsTest : public SingleCourseFixture {};

// The polling timer is stopped so that the rows change just when the test calls the tick. Three
// start impulses arrive at 0, 5 and 8 seconds with one bib in the start grid, and the intermediate
// is stamped 15 seconds after the first start. The tick runs again after the second resize, before
// the wide picture is taken.
TEST_F(WindowShotsTest, DISABLED_SingleCourse) {
  Race.Intermediates.NumIntermediates = 2;
  Race.Intermediates.NumST = 1;
  SingleCourseTiming1Click();
  ASSERT_NE(SingleCourseForm, nullptr);
  SingleCourseForm->SingleCourseTimer->stop();
  SingleCourseForm->resize(1000, 700);
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("1"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  SingleCourse.StartReceived(-1, k10h + 5000, k10h + 5000);
  SingleCourse.StartReceived(-1, k10h + 8000, k10h + 8000);
  SingleCourse.FalseStartButtonClick();
  AdvanceTestClock(20'000);
  SingleCourse.IntermediateReceived(-1, k10h + 15'000, 1);
  SingleCourseForm->SingleCourseTimerTimer();
  SingleCourseForm->SyncControls();
  Shot(SingleCourseForm, QStringLiteral("SingleCourse"));
  SingleCourseForm->resize(1400, 860);
  SingleCourseForm->SingleCourseTimerTimer();
  Shot(SingleCourseForm, QStringLiteral("SingleCourseWide"));
  ToggleSingleCourseAnnouncer();
  SingleCourseAnnouncerForm->Timer1Timer();
  Shot(SingleCourseAnnouncerForm, QStringLiteral("Announcer"));
  delete SingleCourseAnnouncerForm;
  SingleCourse.OnCourseGrid.ClearRows(0);
  SingleCourseForm->close();
  delete SingleCourseForm;
}

TEST_F(WindowShotsTest, DISABLED_TimingPopUp) {
  TTimingPopUpForm form;
  TimingPopUpSettings s;
  s.Caption = QStringLiteral("Bib - 12");
  s.PassedBibEnabled = true;
  s.PassedBibCaption = QStringLiteral("&Passed bib 123");
  s.PassedByCaption = QStringLiteral("&Was passed by bib . . .");
  s.DSQEnabled = true;
  s.SwapWithStartEnabled = true;
  form.Prepare(s, nullptr);
  form.show();
  Shot(&form, QStringLiteral("TimingPopUp"));
}

TEST_F(WindowShotsTest, DISABLED_IntervalPopUpAndSettings) {
  Race.Intermediates.NumIntermediates = 3;
  Race.Intermediates.NumST = 2;
  TIntervalPopUpForm popUp;
  IntervalPopUpSettings s;
  s.Caption = QStringLiteral("Bib - 12 Int/Sp");
  // The captions are indexed from 1, and entry 2 alone gets the other form of its text.
  for (int n = 1; n <= 6; ++n) s.IntMissedCaption[n] = IntMissedCaption(n, n == 2);
  s.FalseIntEnabled[5] = s.FalseIntEnabled[6] = s.IntMissedEnabled[6] = false;
  s.FalseSpeedEnabled[3] = false;
  popUp.Prepare(s, nullptr);
  popUp.show();
  Shot(&popUp, QStringLiteral("IntervalPopUp"));
  TEditIntervalMinTimesForm dialog;
  dialog.show();
  Shot(&dialog, QStringLiteral("EditIntervalMinTimes1"));
  // Page indexes count from 0, so this brings up the second page for the second picture.
  dialog.PageControl1->setCurrentIndex(1);
  Shot(&dialog, QStringLiteral("EditIntervalMinTimes2"));
}

// The log gets 40 lines seven seconds apart, starts on even and finishes on odd numbers, with bibs
// running 1, 2, 3, 1 and so on.
TEST_F(WindowShotsTest, DISABLED_TODFix) {
  ClearLog();
  for (int i = 0; i < 40; ++i)
    AddToLog(QStringLiteral("%1 %2 bib %3    run 1")
                 .arg(i % 2 == 0 ? QStringLiteral("Start") : QStringLiteral("Finish"))
                 .arg(MsToTimeText(k10h + i * 7000, 12, 3).trimmed())
                 .arg(i % 3 + 1),
             false);
  TimeType run;
  run.Status = StatusDNF;
  // This is the time of the log line with i = 2, a start: 2 * 7000 = 14'000 ms after ten o'clock.
  run.Start = k10h + 14'000;
  Race.Comps[1].Results.push_back(run);
  TTODFixForm form;
  form.Who = 1;
  form.show();
  // Four pixels below the top edge of row 7, so the pointer lands inside that row and not on its
  // border.
  const int y = form.TODGrid->rowViewportPosition(7) + 4;
  QMouseEvent move(QEvent::MouseMove, QPointF(100, y), form.TODGrid->viewport()->mapToGlobal(QPointF(100, y)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // An item view takes its mouse events through the viewport, so the move is sent there, in
  // viewport coordinates.
  QApplication::sendEvent(form.TODGrid->viewport(), &move);
  Shot(&form, QStringLiteral("TODFix"));
  form.hide();
}

TEST_F(WindowShotsTest, DISABLED_DakCompSelect) {
  TDakCompSelectForm d;
  d.SetItemIndex(3);
  d.show();
  Shot(&d, QStringLiteral("DakCompSelect"));
}

}  // namespace
