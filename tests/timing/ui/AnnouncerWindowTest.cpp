// The single-course announcer window mirroring the screen.
#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/SingleCourseAnnouncer.h"

namespace {

// Drives the announcer window through its display-menu hook and compares it with the SingleCourse
// state and the timing screen. Starts and finishes go into SingleCourse, SingleCourseTimerTimer
// then updates the timing screen, and the announcer's Timer1Timer brings the result over, so the
// mirror test calls the two ticks by hand in that order. A second test checks the layout at
// several sizes. Both windows live in global pointers, and TearDown deletes them before the base
// fixture is torn down.
class AnnouncerWindowTest : public SingleCourseFixture {
 protected:
  void TearDown() override {
    delete SingleCourseAnnouncerForm;
    if (SingleCourseForm != nullptr) {
      SingleCourse.OnCourseGrid.ClearRows(0);
      SingleCourseForm->close();
      delete SingleCourseForm;
    }
    SingleCourseFixture::TearDown();
  }
};

TEST_F(AnnouncerWindowTest, TheDisplayMenuShowsAndHidesItAndItMirrorsTheScreenWithinOneTick) {
  ASSERT_TRUE(DisplayWindowHooks.Announcer.Toggle);
  DisplayWindowHooks.Announcer.Toggle();
  ASSERT_NE(SingleCourseAnnouncerForm, nullptr);
  TSingleCourseAnnouncerForm* a = SingleCourseAnnouncerForm;
  EXPECT_TRUE(DisplayWindowHooks.Announcer.Showing());
  EXPECT_EQ(a->windowTitle(), QStringLiteral("Single Course Timing - Announcer Screen"));
  EXPECT_EQ(a->size(), QSize(1184, 761));
  // 761 - 490 is 271, and integer division drops the odd pixel, so the expected height is 135.
  EXPECT_EQ(a->FinishedGroupBox->height(), (761 - 490) / 2);
  EXPECT_GE(a->OnCourseGroupBox->height(), 350);
  // QRect::bottom() is the last row inside the box, so one more is the first row below it: the
  // boxes touch with neither gap nor overlap.
  EXPECT_EQ(a->FinishedGroupBox->y(), a->OnCourseGroupBox->geometry().bottom() + 1);
  EXPECT_EQ(a->StartGroupBox->height(), 79);
  EXPECT_EQ(a->LeadersGroupBox->geometry().bottom() + 1, a->StatusBar->y());
  EXPECT_EQ(a->OnCourseGrid->verticalHeader()->defaultSectionSize(), 26);
  EXPECT_EQ(a->OnCourseGrid->font().pixelSize(), 19);
  // No screen shown yet: its default widths, the extra width spread.
  const SingleCrsColWidthsDataType wide = SpreadColumnWidths(SingleCourse.ColWidthsDefault, 1184 - 600);
  EXPECT_EQ(a->StartGrid->columnWidth(4), wide[4]);
  EXPECT_GT(wide[4], 120);

  SingleCourseTiming1Click();
  // With the timer stopped, the timing screen moves on just when the test calls its tick.
  SingleCourseForm->SingleCourseTimer->stop();
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("2"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  SingleCourseForm->SingleCourseTimerTimer();
  a->Timer1Timer();
  EXPECT_EQ(a->OnCourse.Cell(0, 11), QStringLiteral("2"));
  // Cell takes column then row, while a Qt model index takes row then column: both lines read row
  // 11.
  EXPECT_EQ(a->OnCourseGrid->model()->index(11, 4).data().toString(), QStringLiteral("Ann Racer2"));
  SingleCourse.FinishReceived(-1, k10h + 30'000);
  SingleCourseForm->SingleCourseTimerTimer();
  a->Timer1Timer();
  EXPECT_EQ(a->OnCourse.Cell(0, 11), QString());
  EXPECT_EQ(a->Finished.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(a->FinishedGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  EXPECT_EQ(a->StatusPanel[2]->text(), SingleCourseForm->StatusPanel[2]->text());
  EXPECT_EQ(a->windowTitle(), SingleCourseForm->windowTitle());

  // The spread is the width less 600, which would be -40 here; the columns keep their default
  // widths instead of shrinking.
  a->resize(560, 600);
  EXPECT_EQ(a->StartGrid->columnWidth(4), SingleCourse.ColWidthsDefault[4]) << "narrower than 600: the defaults";
  DisplayWindowHooks.Announcer.Toggle();
  EXPECT_FALSE(DisplayWindowHooks.Announcer.Showing());
}

// Every slot of the racers on course shows at once, at the window's size and
// taller: the announcer reads them without scrolling.
TEST_F(AnnouncerWindowTest, EveryOnCourseSlotShowsWithoutAScrollBar) {
  DisplayWindowHooks.Announcer.Toggle();
  ASSERT_NE(SingleCourseAnnouncerForm, nullptr);
  TSingleCourseAnnouncerForm* a = SingleCourseAnnouncerForm;
  for (const QSize size : {QSize(1184, 761), QSize(1400, 900), QSize(1184, 600)}) {
    // Puts both dimensions in one number for the failure text: 1184 by 761 shows as 11840761.
    SCOPED_TRACE(size.width() * 10000 + size.height());
    a->resize(size);
    QApplication::processEvents();
    const QTableView* grid = a->OnCourseGrid;
    const int rows = grid->model()->rowCount();
    // Without this floor the checks below would say little about a grid with few rows.
    ASSERT_GE(rows, 13);
    // A maximum of 0 means there is nothing to scroll to.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
    const QRect last = grid->visualRect(grid->model()->index(rows - 1, 0));
    EXPECT_LE(last.bottom(), grid->viewport()->height() - 1);
    EXPECT_LE(grid->geometry().bottom(), a->OnCourseGroupBox->height() - 1);
    EXPECT_EQ(a->LeadersGroupBox->geometry().bottom() + 1, a->StatusBar->y());
  }
}

}  // namespace
