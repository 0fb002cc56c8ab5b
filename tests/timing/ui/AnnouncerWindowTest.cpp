// The single-course announcer window mirroring the screen.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/SingleCourseAnnouncer.h"

namespace {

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
  EXPECT_EQ(a->FinishedGroupBox->height(), (761 - 490) / 2);
  EXPECT_EQ(a->OnCourseGroupBox->height(), 350);
  EXPECT_EQ(a->StartGroupBox->height(), 79);
  EXPECT_EQ(a->LeadersGroupBox->geometry().bottom() + 1, a->StatusBar->y());
  EXPECT_EQ(a->OnCourseGrid->verticalHeader()->defaultSectionSize(), 26);
  EXPECT_EQ(a->OnCourseGrid->font().pixelSize(), 19);
  // No screen shown yet: its default widths, the extra width spread.
  const SingleCrsColWidthsDataType wide = SpreadColumnWidths(SingleCourse.ColWidthsDefault, 1184 - 600);
  EXPECT_EQ(a->StartGrid->columnWidth(4), wide[4]);
  EXPECT_GT(wide[4], 120);

  SingleCourseTiming1Click();
  SingleCourseForm->SingleCourseTimer->stop();
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("2"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  SingleCourseForm->SingleCourseTimerTimer();
  a->Timer1Timer();
  EXPECT_EQ(a->OnCourse.Cell(0, 11), QStringLiteral("2"));
  EXPECT_EQ(a->OnCourseGrid->model()->index(11, 4).data().toString(), QStringLiteral("Ann Racer2"));
  SingleCourse.FinishReceived(-1, k10h + 30'000);
  SingleCourseForm->SingleCourseTimerTimer();
  a->Timer1Timer();
  EXPECT_EQ(a->OnCourse.Cell(0, 11), QString());
  EXPECT_EQ(a->Finished.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(a->FinishedGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  EXPECT_EQ(a->StatusPanel[2]->text(), SingleCourseForm->StatusPanel[2]->text());
  EXPECT_EQ(a->windowTitle(), SingleCourseForm->windowTitle());

  a->resize(560, 600);
  EXPECT_EQ(a->StartGrid->columnWidth(4), SingleCourse.ColWidthsDefault[4]) << "narrower than 600: the defaults";
  DisplayWindowHooks.Announcer.Toggle();
  EXPECT_FALSE(DisplayWindowHooks.Announcer.Showing());
}

}  // namespace
