// The time-of-day fix as a window: opened through the main window's hook,
// a line previewed by the mouse and applied by a click.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/TODFix.h"
#include "timing/ui/TODFix.h"

namespace {

// Sends a mouse event at x 100 and the given height straight to the widget and returns once it is
// handled. A move carries no button, so it counts as hovering; other types carry the left one. For
// a table the widget has to be the viewport, since that is where item views take mouse input.
void Mouse(QWidget* w, QEvent::Type type, int y) {
  QMouseEvent e(type, QPointF(100, y), w->mapToGlobal(QPointF(100, y)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Tests the time-of-day fix, which offers the lines of the timing log as start or finish of a run.
// The form outlives its closing, so it is deleted here before the fixture clears up; deleting a
// null pointer does no harm if none was made.
class TODFixWindowTest : public SingleCourseFixture {
 protected:
  void TearDown() override {
    delete TODFixForm;
    SingleCourseFixture::TearDown();
  }
};

TEST_F(TODFixWindowTest, AHoveredLineIsPreviewedAndAClickedOneApplied) {
  ClearLog();
  // These two log lines become rows 0 and 1 of the fix. The run below has just the start and
  // counts as not finished, so the second line can complete it.
  AddToLog(QStringLiteral("Start 10:00:00.000 bib 1    run 1"), false);
  AddToLog(QStringLiteral("Finish 10:00:42.500 bib 1    run 1"), false);
  TimeType run;
  run.Status = StatusDNF;
  run.Start = k10h;
  Race.Comps[1].Results.push_back(run);
  QTimer::singleShot(0, [] {
    TTODFixForm* f = TODFixForm;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Time Of Day Fix"));
    EXPECT_EQ(f->size(), QSize(496, 583));
    EXPECT_EQ(f->CompLabel->text(), QStringLiteral("Bib: 1   Ann Racer1"));
    EXPECT_EQ(f->StartLabel->text(), QStringLiteral("10:00:00.000"));
    EXPECT_FALSE(f->Up1Button->isEnabled());
    EXPECT_FALSE(f->Down100Button->isEnabled());
    EXPECT_EQ(f->PositionPanel->height(), 0);
    // The arrow marks the log line that matches the run's present start.
    EXPECT_EQ(f->TODGrid->model()->index(0, 0).data().toString(), QStringLiteral("   Start->>"));
    EXPECT_EQ(f->TODGrid->rowHeight(0), 18);
    EXPECT_EQ(f->TODGrid->columnWidth(1), 400);
    // Five pixels below the top of row 1 lies well inside a row 18 high, so the finish line is the
    // one hit.
    const int y = f->TODGrid->rowViewportPosition(1) + 5;
    // Hovering shows what the line would give without changing the run; the press that follows
    // puts the time in.
    Mouse(f->TODGrid->viewport(), QEvent::MouseMove, y);
    EXPECT_TRUE(f->Panel1->isVisibleTo(f));
    EXPECT_EQ(f->PLabel1->text(), QStringLiteral("This Finish creates a valid elapsed of"));
    EXPECT_EQ(f->Panel1->height(), 65);
    EXPECT_EQ(f->Panel1->x(), 280);
    Mouse(f->TODGrid->viewport(), QEvent::MouseButtonPress, y);
    EXPECT_EQ(f->FinishLabel->text(), QStringLiteral("10:00:42.500"));
    f->OKButton->click();
  });
  ASSERT_TRUE(TODFixHooks.TODFixButtonClick);
  TODFixHooks.TODFixButtonClick(1);
  // The finish is 42.5 s after the start, and with both times present the status goes from not
  // finished to a timed run.
  EXPECT_EQ(Race.Comps[1].Results[0].Finish, k10h + 42'500);
  EXPECT_EQ(Race.Comps[1].Results[0].Status, StatusTime);
}

TEST_F(TODFixWindowTest, TwoRunsAskForTheRunFirstAndNoneClosesTheFix) {
  ClearLog();
  AddToLog(QStringLiteral("Finish 10:00:42.500 bib 2    run 2"), false);
  // Two runs make the fix ask which one is meant. The second has a start and no finish, and the
  // single log line can supply it.
  Race.Comps[2].Results.resize(2);
  Race.Comps[2].Results[1].Start = k10h;
  Race.Comps[2].Results[1].Status = StatusDNF;
  QTimer::singleShot(0, [] {
    auto* choice = qobject_cast<TTODFixSelectRunForm*>(QApplication::activeModalWidget());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->windowTitle(), QStringLiteral("TOD Fix - Select Run"));
    // The dialog's height follows the number of runs: 22 for each of the two plus 66 gives 110.
    EXPECT_EQ(choice->height(), 22 * 2 + 66);
    EXPECT_EQ(choice->Panel1->text(), QStringLiteral("Ann Racer2"));
    const auto buttons = choice->RunRadio->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons[1]->text().startsWith(QStringLiteral("Run 2")));
    buttons[1]->click();
    // The fix opens after the choice is made, in an event loop of its own, so its steps need a
    // second timer set from within the first.
    QTimer::singleShot(0, [] {
      ASSERT_NE(TODFixForm, nullptr);
      EXPECT_EQ(TODFixForm->RunLabel->text(), QStringLiteral("Run 2"));
      // With one line in the log, a height of 5 falls in row 0, the finish at 10:00:42.500.
      Mouse(TODFixForm->TODGrid->viewport(), QEvent::MouseButtonPress, 5);
      TODFixForm->close();  // the close box keeps the fix like OK
    });
  });
  ShowTODFix(2, nullptr);
  EXPECT_EQ(Race.Comps[2].Results[1].Finish, k10h + 42'500);

  // Closing the choice without a run closes the fix without a change.
  QTimer::singleShot(0, [] {
    auto* choice = qobject_cast<TTODFixSelectRunForm*>(QApplication::activeModalWidget());
    ASSERT_NE(choice, nullptr);
    choice->reject();
  });
  // The finish is set back to 0 so that a change made in spite of the cancelled choice would show.
  Race.Comps[2].Results[1].Finish = 0;
  ShowTODFix(2, nullptr);
  EXPECT_EQ(Race.Comps[2].Results[1].Finish, 0);
  EXPECT_FALSE(TODFixForm->isVisible());
}

}  // namespace
