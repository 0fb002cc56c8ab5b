// The racer pop-up as a window: what it shows, what each way of closing it
// answers, and a click on the single-course screen that runs its action.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/MouseClick.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/TimingPopUp.h"

namespace {

// Runs `f` on the pop-up once it is open (its modal loop is running).
void WhenOpen(const std::function<void(TTimingPopUpForm*)>& f) {
  QTimer::singleShot(0, [f] {
    ASSERT_NE(TimingPopUpForm, nullptr);
    ASSERT_TRUE(TimingPopUpForm->isVisible());
    f(TimingPopUpForm);
  });
}


class TimingPopUpTest : public SingleCourseFixture {
 protected:
  void TearDown() override {
    delete TimingPopUpForm;
    SingleCourseFixture::TearDown();
  }
};

TEST_F(TimingPopUpTest, EachWayOfClosingGivesItsAction) {
  TimingPopUpSettings s;
  s.Caption = QStringLiteral("Bib - 7");
  s.DSQEnabled = true;
  s.DSQCaption = QStringLiteral("Undo DS&Q");
  s.ToDakVisible = false;
  WhenOpen([](TTimingPopUpForm* f) {
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Bib - 7"));
    EXPECT_EQ(f->size(), QSize(180, 219));
    EXPECT_FALSE(f->PassedBibLabel->isEnabled());
    EXPECT_TRUE(f->DSQLabel->isEnabled());
    EXPECT_EQ(f->DSQLabel->text(), QStringLiteral("Undo DS&Q"));
    EXPECT_EQ(f->DNFLabel->width(), f->DSQLabel->width()) << "DNF takes the row of the hidden Comp to Dak";
    EXPECT_EQ(f->DSQLabel->geometry().top(), 158);
    Click(f->DSQLabel);
  });
  EXPECT_EQ(ShowTimingPopUp(s, nullptr), puDSQ);

  WhenOpen([](TTimingPopUpForm* f) {
    Click(f->PassedBibLabel);
    f->close();
  });
  EXPECT_EQ(ShowTimingPopUp(s, nullptr), puCancel) << "a disabled entry does nothing; the close box cancels";

  WhenOpen([](TTimingPopUpForm* f) { Click(f->CancelLabel); });
  EXPECT_EQ(ShowTimingPopUp(s, nullptr), puCancel);

  s.ToDakVisible = true;
  WhenOpen([](TTimingPopUpForm* f) {
    EXPECT_LT(f->DNFLabel->width(), f->DSQLabel->width());
    // The letter of "DN&F" chooses it.
    QEnterEvent in(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(f->EditLabel, &in);
    EXPECT_TRUE(f->EditLabel->font().bold());
    QEvent out(QEvent::Leave);
    QApplication::sendEvent(f->EditLabel, &out);
    EXPECT_FALSE(f->EditLabel->font().bold());
    QApplication::sendEvent(f->ToDak, &in);
    EXPECT_FALSE(f->ToDak->font().bold());
    f->activateWindow();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
    QApplication::sendEvent(f, &key);
  });
  EXPECT_EQ(ShowTimingPopUp(s, nullptr), puDNF);
}

// The caption is the one place that names the racer: the title bar has the
// close box alone, as the design's dialog border, and beside the buttons a
// window manager may add anyway (an icon, minimise, maximise and close of
// about 18 pixels each) a four-figure bib still has room.
TEST_F(TimingPopUpTest, TheCaptionNamingTheRacerHasRoomInTheTitleBar) {
  TTimingPopUpForm f;
  const Qt::WindowFlags flags = f.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  for (Qt::WindowType extra : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
    EXPECT_FALSE(flags.testFlag(extra)) << int(extra);
  QFont title = QApplication::font();
  title.setBold(true);
  EXPECT_GE(f.width(), QFontMetrics(title).horizontalAdvance(QStringLiteral("Bib - 1234")) + 4 * 18 + 2 * 8);
  EXPECT_EQ(f.height(), 219);
  // The entries keep the design's places.
  EXPECT_EQ(f.CancelLabel->geometry().topLeft(), QPoint(8, 4));
}

TEST_F(TimingPopUpTest, AClickOnARacerOnCourseRunsTheChosenAction) {
  SingleCourseTiming1Click();
  ASSERT_NE(SingleCourseForm, nullptr);
  SingleCourseForm->SingleCourseTimer->stop();
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("2"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  SingleCourseForm->SingleCourseTimerTimer();
  bool timerStopped = false;
  WhenOpen([&](TTimingPopUpForm* f) {
    timerStopped = !SingleCourseForm->SingleCourseTimer->isActive();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Bib - 2"));
    EXPECT_EQ(f->pos(), SingleCourseForm->frameGeometry().topLeft() + QPoint(370, 100));
    Click(f->DNFLabel);
  });
  QTableView* grid = SingleCourseForm->OnCourseGrid;
  SingleCourseForm->SingleCourseTimer->start();
  emit grid->clicked(grid->model()->index(11, 3));
  EXPECT_TRUE(timerStopped) << "the screen does not poll while the pop-up is open";
  EXPECT_TRUE(SingleCourseForm->SingleCourseTimer->isActive());
  EXPECT_EQ(SingleCourse.TrashGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(SingleCourse.OnCourseGrid.Cell(0, 11), QString());
  SingleCourseForm->close();
  delete SingleCourseForm;
}

}  // namespace
