// The differential screen headless: the order and margin of two lane
// finishes, DNF and false finish, the three pairings, the polling tick with
// its running lead and display time, the scoreboards and frame 5.

#include <memory>

#include "core/CourseNames.h"
#include "core/Lib.h"
#include "timing/DifferentialShortFixture.h"

namespace {

// Drives the two-lane differential screen without a window. The tests feed lane finishes directly,
// or queue impulses in TimingHub and tick the screen's timer, then compare labels, the finished
// grid, the log and the recorded output calls. The first finish opens a running lead; the second,
// or a DNF, settles the pairing, writes a grid row and moves the waiting bibs up. The screen is
// built after the base fixture has set up and destroyed before the base tears down, so it never
// outlives the state it works on.
class DifferentialShortTest : public DifferentialShortFixture {
 public:
  void SetUp() override {
    DifferentialShortFixture::SetUp();
    screen = std::make_unique<TDifferentialShort>();
  }
  void TearDown() override {
    screen.reset();
    DifferentialShortFixture::TearDown();
  }
  // Opening writes its own log lines, so both records are emptied afterwards and a test sees only
  // what its own steps cause.
  void Open() {
    screen->FormShow();
    ClearLog();
    calls.clear();
  }
  void Bibs(const QString& left, const QString& right) { EnterBibs(*screen, left, right); }
  QString Cell(int col, int row) const { return screen->FinishedGrid.Cell(col, row); }

  std::unique_ptr<TDifferentialShort> screen;
};

TEST_F(DifferentialShortTest, OpeningShowsTheScreenAndLogsTheStart) {
  Open();
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DifferentialShort));
  EXPECT_TRUE(screen->ReadyVisible);
  EXPECT_EQ(screen->FinishedGrid.RowCount(), 2);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Bib"));
  EXPECT_EQ(Cell(9, 0), QStringLiteral("Time"));
  EXPECT_EQ(screen->LaneName(1), QStringLiteral("Left/Red"));
  EXPECT_EQ(screen->LaneName(2), QStringLiteral("Right/Blue"));
  // Open() has emptied the log, so the screen is shown a second time to get the opening lines back
  // for the check below.
  screen->FormShow();
  // An assertion that stops the test, because the next line indexes entry 1 of the log.
  ASSERT_GE(Log().size(), 2);
  EXPECT_TRUE(Log()[1].endsWith(QStringLiteral(" Starting Timing - Differential"))) << Log()[1].toStdString();
  screen->FormClose();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort));
}

// Channel 2 finishes the left lane and channel 4 the right one. The margin is the difference of
// the two times, 1234 ms, shown as 1.234.
TEST_F(DifferentialShortTest, MarginOfTwoFinishesNamesTheFirstAsWinner) {
  Open();
  Bibs(QStringLiteral("12"), QStringLiteral("14"));
  TimingHub.AddTimeImpulse(2, 2, 2, k10h, QString(), 0);
  TimingHub.AddTimeImpulse(4, 4, 4, k10h + 1234, QString(), 0);
  TimingHub.AddTimeImpulse(1, 1, 1, k10h + 2000, QString(), 0);  // not this screen's
  screen->DifferentialTimerTimer();
  // The channel 1 impulse is taken off the queue too, although it changes no result; otherwise it
  // would stay waiting.
  EXPECT_EQ(TimingHub.TimeQueueCount(), 0);
  EXPECT_EQ(screen->TimeLabel[1], QStringLiteral("Wins by 1.234"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("12"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("Eva Berg"));
  EXPECT_EQ(Cell(3, 2), QStringLiteral("U16"));
  EXPECT_EQ(Cell(4, 2), QStringLiteral("Wins by 1.234"));
  EXPECT_EQ(Cell(6, 2), QStringLiteral("14"));
  EXPECT_EQ(Cell(9, 2), QString());
  EXPECT_TRUE(Log().contains(QStringLiteral("Left/Red (12 Eva Berg U16) wins by 1.234 beating Right/Blue (14 Eva Lind U16)")))
      << Log().join('\n').toStdString();
  EXPECT_TRUE(Log().contains(QStringLiteral("Left/Red (12 Eva Berg  U16) Finish ") + MsToTimeText(k10h, 12, 3)));
  EXPECT_EQ(calls, QStringList{QStringLiteral("SB 1 [12] 0 1234 1 1")});
  EXPECT_TRUE(screen->ReadyVisible);
  // With the pairing settled the lane's STime is back at 0, the same state an undone DNF or a
  // false finish leaves.
  EXPECT_EQ(screen->STime[1], 0);
}

// With one lane finished, each tick shows the PC clock minus the finish time. The clock stands at
// 10:00:02.345 and the finish at 10:00:00, so 2.3 appears.
TEST_F(DifferentialShortTest, RunningLeadCountsWithOneDecimalFromThePcClock) {
  Open();
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
  screen->HandleLaneFinish(2, k10h, k10h);
  // Only the lane that has finished can have a false finish taken back.
  EXPECT_FALSE(screen->FalseFinishButtonEnabled[1]);
  EXPECT_TRUE(screen->FalseFinishButtonEnabled[2]);
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 2, 345)));
  screen->DifferentialTimerTimer();
  EXPECT_EQ(screen->TimeLabel[2], QStringLiteral("Wins by 2.3"));
  EXPECT_FALSE(screen->ReadyVisible);
}

// One screen serves all six cases in turn; each pairing is settled by its second finish, and
// Open() empties the recorded calls before the next. With one board a right winner goes out
// without a bib, with two boards it gets board 2.
TEST_F(DifferentialShortTest, ScoreboardOutputByWinnerBoardsAndType) {
  struct Case {
    int32_t firstLane, boards, type;
    QStringList expected;
  } cases[] = {
      {1, 1, 0, {QStringLiteral("SB 1 [12] 0 500 1 1")}},
      {1, 2, 0, {QStringLiteral("SB 1 [12] 0 500 1 1"), QStringLiteral("SB 2 [] 0 0 2 1")}},
      {1, 2, 18, {QStringLiteral("Reset C"), QStringLiteral("SB 1 [12] 0 500 1 1")}},
      {2, 1, 0, {QStringLiteral("SB 1 [] 0 500 2 1")}},
      {2, 2, 0, {QStringLiteral("SB 2 [14] 0 500 2 1")}},
      {2, 1, 18, {QStringLiteral("Reset B")}},
  };
  for (const Case& c : cases) {
    boards = c.boards;
    boardType = c.type;
    Open();
    Bibs(QStringLiteral("12"), QStringLiteral("14"));
    screen->HandleLaneFinish(c.firstLane, k10h, k10h);
    // 3 minus the lane gives the other one: 1 becomes 2 and 2 becomes 1. It comes 500 ms later, so
    // firstLane wins by 500.
    screen->HandleLaneFinish(3 - c.firstLane, k10h + 500, k10h + 500);
    EXPECT_EQ(calls, c.expected) << c.firstLane << " " << c.boards << " " << c.type;
  }
}

// Against a DNF there is no second time to subtract, so the winner gets the bare word Wins and
// nothing is sent to the scoreboard.
TEST_F(DifferentialShortTest, LeftDnfThenRightFinishWinsWithoutScoreboard) {
  Open();
  Bibs(QStringLiteral("12"), QStringLiteral("14"));
  screen->DNFButtonClick(1);
  EXPECT_EQ(screen->TimeLabel[1], Spaces(17) + QStringLiteral("DNF"));
  EXPECT_EQ(screen->DNFButtonCaption[1], QStringLiteral("Undo DNF"));
  screen->HandleLaneFinish(2, k10h, k10h);
  EXPECT_EQ(screen->TimeLabel[2], QStringLiteral("Wins"));
  EXPECT_EQ(Cell(9, 2), QStringLiteral("Wins"));
  EXPECT_EQ(Cell(4, 2), Spaces(17) + QStringLiteral("DNF"));
  EXPECT_TRUE(calls.isEmpty()) << calls.join('\n').toStdString();
  EXPECT_TRUE(Log().contains(QStringLiteral("Left/Red (12 Eva Berg  U16) DNF")));
}

TEST_F(DifferentialShortTest, DnfOnBothLanesAndUndo) {
  Open();
  screen->DNFButtonClick(1);
  // The same button toggles: the second click undoes the DNF and reopens the lane.
  screen->DNFButtonClick(1);
  EXPECT_EQ(screen->STime[1], 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Left/Red Undo DNF"));
  screen->DNFButtonClick(1);
  // The second DNF completes the pairing without a winner. The row is still written, so the count
  // goes from 2 to 3.
  screen->DNFButtonClick(2);
  EXPECT_EQ(screen->FinishedGrid.RowCount(), 3) << "recorded with no winner";
  EXPECT_EQ(Cell(4, 2), Spaces(17) + QStringLiteral("DNF"));
  EXPECT_EQ(Cell(9, 2), Spaces(6) + QStringLiteral("DNF"));
}

TEST_F(DifferentialShortTest, SecondLeftFinishIsIgnoredAndLogged) {
  Open();
  screen->HandleLaneFinish(1, k10h, k10h);
  screen->HandleLaneFinish(1, k10h + 700, k10h + 700);
  EXPECT_EQ(screen->TTime[1], k10h) << "the first finish stands";
  // No bib was entered, so the log line carries the first course's name in the brackets instead of
  // the racer.
  QString course;
  Course1Name(course);
  EXPECT_EQ(Log().last(), QStringLiteral("Left/Red (") + course + QStringLiteral(") Finish ") +
                              MsToTimeText(k10h + 700, 12, 3) + QStringLiteral(" ignored"));
  screen->FalseFinishButtonClick(1);
  EXPECT_EQ(screen->STime[1], 0);
  EXPECT_EQ(Log().last(), QStringLiteral("Left/Red False Finish"));
}

// Level 0 is the pairing being timed, levels 1 and 2 wait. When the second lane finishes, each
// lane's fields move up one level and the last one empties.
TEST_F(DifferentialShortTest, ThreePairingsMoveUpAndTheGridKeepsTheNewestInRowTwo) {
  Open();
  screen->BibEdit[1][0] = QStringLiteral("12");
  screen->BibEdit[2][0] = QStringLiteral("14");
  screen->UpdateNextRows();
  EXPECT_TRUE(screen->Next1Visible);
  EXPECT_FALSE(screen->Next2Visible);
  screen->BibEdit[1][1] = QStringLiteral("20");
  screen->BibEdit[2][1] = QStringLiteral("21");
  screen->UpdateNextRows();
  EXPECT_TRUE(screen->Next2Visible);
  EXPECT_EQ(screen->CompNextLabel[1][1], QStringLiteral("Eva Holm"));
  screen->BibEdit[1][2] = QStringLiteral("99");
  // Leaving the level 0 fields is what takes the typed bibs over for the race to come.
  screen->BibEditExit(1, 0);
  screen->BibEditExit(2, 0);
  screen->HandleLaneFinish(1, k10h, k10h);
  screen->HandleLaneFinish(2, k10h + 10, k10h + 10);
  EXPECT_EQ(screen->BibEdit[1][0], QStringLiteral("20"));
  EXPECT_EQ(screen->BibEdit[1][1], QStringLiteral("99"));
  EXPECT_EQ(screen->BibEdit[2][1], QString());
  EXPECT_EQ(screen->BibEdit[1][2], QString());
  EXPECT_TRUE(screen->Next2Visible) << "an unknown bib is still text";
  // With a display time of 0 the next tick ends the pause and puts the new pairing on the labels.
  screen->DisplayTimeText = QStringLiteral("0");
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 1)));
  screen->DifferentialTimerTimer();
  EXPECT_EQ(screen->PauseTime, 0);
  EXPECT_EQ(screen->BibLabel[1], QStringLiteral("20")) << "the new pairing shows after the display time";
  screen->HandleLaneFinish(2, k10h + 5000, k10h + 5000);
  screen->HandleLaneFinish(1, k10h + 5100, k10h + 5100);
  // The empty grid has 2 rows and the first result makes 3. The second goes into row 2 above a
  // blank row 3 and pushes the older one to row 4, which makes 5.
  EXPECT_EQ(screen->FinishedGrid.RowCount(), 5);
  EXPECT_EQ(Cell(1, 2), QStringLiteral("20"));
  EXPECT_EQ(Cell(9, 2), QStringLiteral("Wins by 0.100"));
  EXPECT_EQ(Cell(1, 4), QStringLiteral("12"));
  EXPECT_EQ(Cell(1, 3), QString());
  EXPECT_EQ(screen->BibEdit[1][0], QStringLiteral("99"));
  EXPECT_FALSE(screen->Next2Visible) << "the first waiting fields are empty now";
}

TEST_F(DifferentialShortTest, BibKeysAndFrameFive) {
  Open();
  EXPECT_EQ(screen->BibEditKeyPress(1, 0, QLatin1Char('a')), QLatin1Char('A'));
  EXPECT_TRUE(screen->PressEnterVisible);
  EXPECT_EQ(screen->BibEditKeyPress(1, 0, QLatin1Char('-')), QChar());
  // Start values that no lane or level has, so the checks pass only if the hook was really called.
  int32_t focusLane = 0, focusLevel = -1;
  DifferentialShortHooks.FocusBibField = [&](int32_t lane, int32_t level) {
    focusLane = lane;
    focusLevel = level;
  };
  screen->BibEdit[1][0] = QStringLiteral("12");
  EXPECT_EQ(screen->BibEditKeyPress(1, 0, QLatin1Char('\r')), QChar());
  EXPECT_EQ(screen->BibLabel[1], QStringLiteral("12"));
  EXPECT_EQ(screen->ActiveCourse, 2);
  EXPECT_EQ(focusLane, 2);
  // Enter on the right lane goes back to the left one at the same level.
  screen->BibEditKeyPress(2, 2, QLatin1Char('\r'));
  EXPECT_EQ(focusLane, 1);
  EXPECT_EQ(focusLevel, 2);
  screen->DakWinsButtonClick(1);
  screen->DakTimerTimer();
  EXPECT_TRUE(calls.isEmpty()) << "sent only when checked";
  screen->DakSendChecked = true;
  screen->DakTimerTimer();
  ASSERT_EQ(calls.size(), 1);
  const QString frame = screen->DakFrame5();
  EXPECT_EQ(frame.size(), 100);
  // The 100 characters are 5 for the bib, 20 for the name and 15 blanks on the left, 40 for the
  // empty right lane, then 10 for each lane's result.
  EXPECT_EQ(frame, PadRight(QStringLiteral("12"), 5) + PadRight(QStringLiteral("Eva Berg  U16"), 20) + Spaces(15) +
                       Spaces(40) + PadRight(QStringLiteral("Wins"), 10) + Spaces(10));
  EXPECT_EQ(calls[0], QStringLiteral("Dak 5 [") + frame + QLatin1Char(']'));
}
}  // namespace

namespace {
// The name is compared with its case: "Red" makes the left lane red, while "red" is treated like
// any other name and makes it blue. Showing the screen again applies the changed option.
TEST_F(DifferentialShortTest, LaneColoursFollowTheFirstCourseNameExactly) {
  const struct {
    const char* course1;
    const char* left;
    const char* right;
  } cases[] = {{"Red", "Left/Red", "Right/Blue"}, {"red", "Left/Blue", "Right/Red"}, {"Blue", "Left/Blue", "Right/Red"}};
  for (const auto& c : cases) {
    RaceOptions.Course1Edit = QString::fromLatin1(c.course1);
    screen->FormShow();
    EXPECT_EQ(screen->LaneName(1), QString::fromLatin1(c.left)) << c.course1;
    EXPECT_EQ(screen->LaneName(2), QString::fromLatin1(c.right)) << c.course1;
  }
}
}  // namespace
