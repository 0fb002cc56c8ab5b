// The interval pop-up and the intermediate settings dialog as windows.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/MouseClick.h"
#include "timing/ui/EditIntervalMinTimes.h"
#include "timing/ui/IntervalPopUp.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TimingPopUp.h"

namespace {


// Opens the single-course screen for a race with two intermediates and works its interval pop-up
// and its settings dialog. Both hold up the caller while they are open, so each test first sets a
// zero timer whose function runs inside the window's event loop, checks it and closes it. The
// results are then read from the race, the log and the labels of the screen. The number of
// intermediates is set before the screen opens, and the course is emptied before it closes, since
// a racer on course would stop it from closing.
class SplitsWindowTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    Race.Intermediates.NumIntermediates = 2;
    SingleCourseTiming1Click();
    ASSERT_NE(SingleCourseForm, nullptr);
    SingleCourseForm->SingleCourseTimer->stop();
  }
  void TearDown() override {
    SingleCourse.OnCourseGrid.ClearRows(0);
    SingleCourseForm->close();
    delete SingleCourseForm;
    SingleCourseFixture::TearDown();
  }
};

TEST_F(SplitsWindowTest, ADetailRowClickOpensTheIntervalPopUpForTheRacerAbove) {
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("1"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  // Only intermediate 2 gets a time, 9 s after the start. Intermediate 1 stays without a value, so
  // its button in the pop-up must be disabled while that of number 2 works.
  SingleCourse.IntermediateReceived(-1, k10h + 9000, 2);
  SingleCourseForm->SingleCourseTimerTimer();
  EXPECT_TRUE(SingleCourseForm->IntermediatesMinTimesButton->isVisible());
  EXPECT_EQ(SingleCourseForm->IntermediatesMinTimesLabel1->text(), QStringLiteral("Int: none,none"));
  QTimer::singleShot(0, [] {
    ASSERT_NE(IntervalPopUpForm, nullptr);
    EXPECT_EQ(IntervalPopUpForm->windowTitle(), QStringLiteral("Bib - 1 Int/Sp"));
    EXPECT_FALSE(IntervalPopUpForm->FalseIntLabel[1]->isEnabled()) << "intermediate 1 has no value";
    EXPECT_TRUE(IntervalPopUpForm->FalseIntLabel[2]->isEnabled());
    EXPECT_FALSE(IntervalPopUpForm->FalseIntLabel[3]->isEnabled());
    EXPECT_FALSE(IntervalPopUpForm->FalseSpeedLabel[1]->isEnabled());
    Click(IntervalPopUpForm->FalseIntLabel[2]);
  });
  QTableView* grid = SingleCourseForm->OnCourseGrid;
  // Row 12 is the last of the thirteen on-course rows and holds the racer's details, not a bib, so
  // the pop-up has to find the racer from the row above. The timer's function has run by the time
  // emit returns.
  emit grid->clicked(grid->model()->index(12, 2));
  EXPECT_EQ(Comp(QStringLiteral("1")).Results[0].Int2, 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1    false interval 2 run 1"));
}

TEST_F(SplitsWindowTest, TheSettingsDialogEditsTheRacesMinimumsAndSpeeds) {
  // One speed trap and two intermediates decide which fields can be edited: the third interval and
  // the second speed are disabled. The arrays of fields count from 1.
  Race.Intermediates.NumST = 1;
  Race.Intermediates.STSpeedUnits = 1;
  Race.Intermediates.IntermediateMinTime2 = 12;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TEditIntervalMinTimesForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Intermediate / Speed Trap Timing Setting"));
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog->Edit[2]->text(), QStringLiteral("12"));
    EXPECT_TRUE(dialog->Edit[2]->isEnabled());
    EXPECT_FALSE(dialog->Edit[3]->isEnabled());
    EXPECT_FALSE(dialog->MinSpeedEdit[2]->isEnabled());
    EXPECT_EQ(dialog->UnitsLabel->text(), QStringLiteral("KM per hour"));
    EXPECT_FALSE(dialog->MinTimeEdit[1]->isVisibleTo(dialog));
    // An emptied field is stored as 0, which the screen shows as "none". The minimum speed is left
    // alone and the maximum set to 130, so the second label reads 0-130.
    dialog->Edit[1]->setText(QStringLiteral("20"));
    dialog->Edit[2]->clear();
    dialog->MaxSpeedEdit[1]->setText(QStringLiteral("130"));
    // The page is changed before accepting, so that the next opening can show it was remembered.
    dialog->PageControl1->setCurrentIndex(1);
    dialog->accept();
  });
  SingleCourseForm->IntermediatesMinTimesButton->click();
  EXPECT_EQ(Race.Intermediates.IntermediateMinTime1, 20);
  EXPECT_EQ(Race.Intermediates.IntermediateMinTime2, 0);
  EXPECT_EQ(Race.Intermediates.STMaxSpeed1, 130);
  EXPECT_EQ(SingleCourseForm->IntermediatesMinTimesLabel1->text(), QStringLiteral("Int: 20,none"));
  EXPECT_EQ(SingleCourseForm->IntermediatesMinTimesLabel2->text(), QStringLiteral("Spd: 0-130"));
  // The page shown last comes back; Cancel keeps the race's values.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TEditIntervalMinTimesForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 1);
    // The 5 typed here must be dropped by Cancel, leaving the 20 accepted before.
    dialog->Edit[1]->setText(QStringLiteral("5"));
    dialog->reject();
  });
  SingleCourseForm->IntermediatesMinTimesButton->click();
  EXPECT_EQ(Race.Intermediates.IntermediateMinTime1, 20);
}

}  // namespace
