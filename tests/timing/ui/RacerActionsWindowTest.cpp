// The single-course window's own action buttons: false start and its undo
// button, which shows only while there is something to take back and moves
// no other control.
#include <QPushButton>
#include <QTimer>

#include "core/FalseTimeLists.h"
#include "timing/SingleCourseFixture.h"
#include "timing/ui/SingleCourse.h"

namespace {

// Checks the false-start button and its undo on the single-course window, with one racer sent on
// course by hand. The fixture opens the window and stops its course timer, so the test calls the
// tick handlers itself. The on-course rows are cleared before the form is closed and deleted.
class RacerActionsWindowTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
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

TEST_F(RacerActionsWindowTest, AFalseStartShowsItsUndoForThirtySeconds) {
  TSingleCourseForm* f = SingleCourseForm;
  EXPECT_EQ(f->UndoFSButton->text(), QStringLiteral("Undo False Start"));
  EXPECT_EQ(f->UndoFFButton->text(), QStringLiteral("Undo False Finish"));
  EXPECT_EQ(f->SpeedButton3->text(), QStringLiteral("Lookup / Edit"));
  EXPECT_FALSE(f->UndoFSButton->isVisible());
  EXPECT_FALSE(f->FalseStartButton->geometry().intersects(f->UndoFSButton->geometry()));
  // Kept to prove that the undo button appears without shifting its neighbour.
  const QRect falseFinish = f->FalseFinishButton->geometry();
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("1"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  // This tick brings the controls up to date with the start, after which the false-start button
  // must be enabled.
  f->SingleCourseTimerTimer();
  ASSERT_TRUE(f->FalseStartButton->isEnabled());
  f->FalseStartButton->click();
  EXPECT_EQ(SingleCourse.OnCourseGrid.Cell(0, 11), QString());
  EXPECT_TRUE(f->UndoFSButton->isVisible());
  EXPECT_EQ(f->FalseFinishButton->geometry(), falseFinish);
  f->UndoFSButton->click();
  EXPECT_EQ(SingleCourse.OnCourseGrid.Cell(0, 11), QStringLiteral("1"));
  EXPECT_FALSE(f->UndoFSButton->isVisible());
  f->FalseStartButton->click();
  // Thirty calls stand for thirty seconds, after which the offer to undo must be gone.
  for (int i = 0; i < 30; ++i) f->SecondTimerTimer();
  EXPECT_FALSE(f->UndoFSButton->isVisible());
}

}  // namespace
