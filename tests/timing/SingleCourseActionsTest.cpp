// The racer pop-up's actions, the false start and finish with their undo,
// undo DNF and the lookup, on the screen's grids.
#include "timing/SingleCourseFixture.h"

#include "core/FalseTimeLists.h"

namespace {

// Drives the single-course timing screen through grid clicks and buttons, then checks the log, the
// grids, the competitors' results and the recorded scoreboard and printer output. A hook replaces
// the pop-up: it records the offered settings in shown and returns answer, so a test calls Choose
// and then clicks a row. Racers enter through StartAt and leave through FinishReceived, which here
// takes the racer in slot 10. Slots fill from 10 downwards and close up when one is freed, so the
// order of steps decides whom a later click hits. The last test checks ClampToWorkArea on plain
// rectangles.
class SingleCourseActionsTest : public SingleCourseFixture {
 protected:
  // The base SetUp replaces SingleCourseHooks and creates the screen, so the pop-up hook has to be
  // installed after it. Open comes last and clears the log and recorded calls once the form is
  // shown, which lets tests compare exact lines.
  void SetUp() override {
    SingleCourseFixture::SetUp();
    SingleCourseHooks.ShowTimingPopUp = [this](const TimingPopUpSettings& p) {
      shown.push_back(p);
      return answer;
    };
    Open();
  }
  // Chooses the entry on the pop-up of a click.
  void Choose(int32_t action) { answer = action; }
  // Joins the last n log lines with a bar, so one comparison checks both their text and their
  // order.
  QString LogTail(int n) const { return Log().mid(Log().size() - n).join(QLatin1Char('|')); }

  // Stays in force until the next Choose, so several clicks can repeat one action. The default
  // lets a test look at the offered settings without changing the race.
  int32_t answer = puCancel;
  std::vector<TimingPopUpSettings> shown;
};

// Bib 1 has nobody ahead to pass and bib 3 nobody behind, so each end of the queue loses one of
// the two passing entries. The remaining entry names the neighbour, which is bib 2 in both cases.
TEST_F(SingleCourseActionsTest, ThePopUpOffersWhatThePlaceAllows) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 1000);
  StartAt(QStringLiteral("3"), k10h + 2000);
  screen->OnCourseGridClick(11);  // slot 10: bib 1
  ASSERT_EQ(shown.size(), 1u);
  // A copy, because the next click appends to shown and may move its elements, which would leave a
  // reference dangling.
  TimingPopUpSettings p = shown.back();
  EXPECT_EQ(p.Caption, QStringLiteral("Bib - 1"));
  EXPECT_EQ(p.Top, 100);
  EXPECT_EQ(p.Left, 370);
  EXPECT_FALSE(p.PassedBibEnabled);
  EXPECT_TRUE(p.PassedByEnabled);
  EXPECT_EQ(p.PassedByCaption, QStringLiteral("&Was passed by bib 2"));
  EXPECT_TRUE(p.DSQEnabled);
  EXPECT_TRUE(p.SwapWithStartEnabled);
  EXPECT_FALSE(p.SwapWithFinisherEnabled) << "nobody finished yet";

  screen->OnCourseGridClick(7);  // slot 8: bib 3, the newest
  p = shown.back();
  EXPECT_TRUE(p.PassedBibEnabled);
  EXPECT_EQ(p.PassedBibCaption, QStringLiteral("&Passed bib 2"));
  EXPECT_FALSE(p.PassedByEnabled);

  screen->OnCourseGridClick(0);  // an empty slot opens nothing
  EXPECT_EQ(shown.size(), 2u);

  // Typing FA and leaving the grid puts a forerunner at the start without starting it.
  screen->StartGrid.SetCell(0, 1, QStringLiteral("FA"));
  screen->StartGridExit();
  screen->StartGridClick(3);
  p = shown.back();
  EXPECT_EQ(p.Top, 50);
  EXPECT_FALSE(p.DNFEnabled);
  EXPECT_FALSE(p.DSQEnabled);
  EXPECT_FALSE(p.EditEnabled) << "a forerunner is not edited";
  EXPECT_FALSE(p.SwapWithStartEnabled);
  screen->StartGridClick(0);
  EXPECT_EQ(shown.size(), 3u) << "column 0 is for typing a bib";
}

// The steps build on one another: each relies on the slots and statuses left by the one before, so
// none can be moved or dropped alone.
TEST_F(SingleCourseActionsTest, EachActionLogsItsLineAndSetsTheStatuses) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 1000);
  const CompType& one = Comp(QStringLiteral("1"));
  const CompType& two = Comp(QStringLiteral("2"));

  Choose(puPassedBy);  // 1 in slot 10 was passed by 2 in slot 9
  screen->OnCourseGridClick(11);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1 was passed by bib 2"));
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
  EXPECT_EQ(Slot(9), QStringLiteral("1"));
  // The running clock follows the racer now in front: board 1, bib 2, counting from that bib's own
  // start, 36,000,000 + 1,000 ms or 10:00:01.
  EXPECT_EQ(calls.last(), QStringLiteral("Count 1 2 36001000"));
  Choose(puPassedBib);  // 1 in slot 9 passed 2 again
  screen->OnCourseGridClick(9);
  EXPECT_EQ(Log().last(), QStringLiteral("Bib 1 passed bib 2"));
  EXPECT_EQ(Slot(10), QStringLiteral("1"));

  // DSQ twice on the course: 4, then back to 3 while it runs.
  Choose(puDSQ);
  screen->OnCourseGridClick(11);
  EXPECT_EQ(one.Results[0].Status, StatusDSQ);
  EXPECT_EQ(Log().last(), QStringLiteral("DSQ to bib 1"));
  // The settings are recorded before the choice is carried out, so this second click still sees
  // the disqualified run and offers the undo.
  screen->OnCourseGridClick(11);
  EXPECT_EQ(shown.back().DSQCaption, QStringLiteral("Undo DS&Q"));
  EXPECT_EQ(one.Results[0].Status, StatusDNS);

  // Finishes bib 1 in slot 10 and moves bib 2 up into that slot, which is why the later click on
  // row 11 hits bib 2. The DSQ choice is still in force for the next two clicks.
  screen->FinishReceived(-1, k10h + 40'000);
  // DSQ twice on a finished racer: 4 and then 1.
  screen->FinishedGridClick(1);
  EXPECT_EQ(shown.back().Top, 250);
  EXPECT_EQ(one.Results[0].Status, StatusDSQ);
  screen->FinishedGridClick(1);
  EXPECT_EQ(one.Results[0].Status, StatusTime);
  EXPECT_EQ(screen->FinishedGrid.Row(), 0) << "the selection goes back to the header row";

  Choose(puDNF);
  screen->OnCourseGridClick(11);
  EXPECT_EQ(Log().last(), QStringLiteral("DNF bib 2 run 1"));
  EXPECT_EQ(two.Results[0].Status, StatusDNF);
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(Slot(10), QString());
  // port holds the bytes written to the timer since Open, so this shows that the DNF was also
  // printed.
  EXPECT_EQ(port.right(4), QByteArray("DTP\r"));
  EXPECT_TRUE(port.contains("DTP   1st Run   DNF\r"));

  Choose(puToDak);
  screen->FinishedGridClick(1);
  EXPECT_EQ(screen->BibToDak, QStringLiteral("1"));

  int32_t fixed = 0;
  SingleCourseHooks.TODFix = [&](int32_t who) { fixed = who; };
  Choose(puTODFix);
  // Taken by value, since one refers to the live record and would already show the new stamp after
  // the click.
  const int64_t before = one.ChangeStamp;
  screen->FinishedGridClick(1);
  EXPECT_EQ(fixed, 1);
  EXPECT_GT(one.ChangeStamp, before);

  int32_t edited = 0, newComps = 0;
  // With 12 coming back from the edit hook, the screen is expected to call the new competitor hook
  // once.
  SingleCourseHooks.EditCompetitor = [&](int32_t who) {
    edited = who;
    return 12;
  };
  SingleCourseHooks.NewCompButtonClick = [&] { ++newComps; };
  Choose(puEdit);
  screen->FinishedGridClick(1);
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(newComps, 1);
}

// The run moves as a whole: bib 2 takes over the start time 10:00:00, bib 1 is left without a
// result, and the two trade places between slot 10 and the start.
TEST_F(SingleCourseActionsTest, SwapWithStartGivesTheStarterTheRunAndSendsTheOtherBack) {
  StartAt(QStringLiteral("1"), k10h);
  // No StartReceived follows, so bib 2 waits at the start and is there to swap with.
  screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
  screen->StartGridExit();
  Choose(puSwapWithStart);
  screen->OnCourseGridClick(11);
  EXPECT_EQ(Log().last(), QStringLiteral("Starter, bib 2 swapped with bib 1"));
  EXPECT_TRUE(Comp(QStringLiteral("1")).Results.empty());
  ASSERT_EQ(Comp(QStringLiteral("2")).Results.size(), 1u);
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Start, k10h);
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 11), QStringLiteral("Run 1"));
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("1"));
  EXPECT_EQ(screen->StartGrid.Cell(0, 1), QStringLiteral("1"));
}

// The 30.000 s go to bib 2, who never started, and bib 1 returns to the start. Its run has to
// vanish rather than be blanked, or its next start would be counted as a second run.
TEST_F(SingleCourseActionsTest, SwapWithTheFinisherFromTheStartRemovesTheFinishersRun) {
  StartAt(QStringLiteral("1"), k10h);
  screen->FinishReceived(-1, k10h + 30'000);
  screen->StartGrid.SetCell(0, 1, QStringLiteral("2"));
  screen->StartGridExit();
  Choose(puSwapWithFinisher);
  screen->StartGridClick(2);
  EXPECT_EQ(Log().last(), QStringLiteral("Finisher, bib 1 swapped with bib 2"));
  EXPECT_TRUE(Comp(QStringLiteral("1")).Results.empty()) << "no empty run is left behind";
  ASSERT_EQ(Comp(QStringLiteral("2")).Results.size(), 1u);
  EXPECT_EQ(RunTime(Comp(QStringLiteral("2")).Results[0]), 30'000);
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("2"));
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("1"));
  // Bib 1's next start is its first run again.
  screen->StartReceived(-1, k10h + 60'000, k10h + 60'000);
  EXPECT_EQ(Comp(QStringLiteral("1")).Results.size(), 1u);
}

// The finish time moves but each racer keeps its own start, so 10:00:30 less bib 2's start at
// 10:00:05 gives 25,000 ms, not bib 1's 30,000.
TEST_F(SingleCourseActionsTest, SwapWithTheFinisherOnCourseMovesTheFinish) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 5000);
  screen->FinishReceived(-1, k10h + 30'000);  // really bib 2's finish
  Choose(puSwapWithFinisher);
  screen->OnCourseGridClick(11);  // bib 2 is now in slot 10
  const CompType& one = Comp(QStringLiteral("1"));
  const CompType& two = Comp(QStringLiteral("2"));
  EXPECT_EQ(two.Results[0].Status, StatusTime);
  EXPECT_EQ(RunTime(two.Results[0]), 25'000);
  EXPECT_EQ(one.Results[0].Finish, 0);
  EXPECT_EQ(one.Results[0].Status, StatusDNF);
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("2"));
}

// The undo restores the original start of 10:00:02, not the moment of the button press, and logs
// an ordinary start line after its own.
TEST_F(SingleCourseActionsTest, AFalseStartWithThreeOnCourseTakesTheNewestBackAndUndoesWithinThirtySeconds) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 1000);
  StartAt(QStringLiteral("3"), k10h + 2000);
  screen->FalseStartButtonClick();
  EXPECT_EQ(Log().last(), QStringLiteral("False start,  bib 3"));
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(Slot(9), QStringLiteral("2"));
  EXPECT_EQ(Slot(8), QString());
  EXPECT_TRUE(Comp(QStringLiteral("3")).Results.empty());
  EXPECT_EQ(screen->StartBibKeep, QStringLiteral("3"));
  EXPECT_EQ(FalseStartList.Count, 1);

  screen->Showing = true;
  // Each call stands for one second. After 29 the start can still be restored; in the second round
  // 30 calls empty the list by themselves, before undo is pressed.
  for (int i = 0; i < 29; ++i) screen->SecondTimerTimer();
  screen->UndoFSButtonClick();
  EXPECT_EQ(LogTail(2), QStringLiteral("Undo false start|Start 10:00:02.000 bib 3    run 1"));
  EXPECT_EQ(Slot(8), QStringLiteral("3"));
  EXPECT_EQ(Comp(QStringLiteral("3")).Results[0].SystemStart, k10h + 2000);
  EXPECT_EQ(FalseStartList.Count, 0);

  // After 30 s there is nothing left to take back.
  screen->FalseStartButtonClick();
  for (int i = 0; i < 30; ++i) screen->SecondTimerTimer();
  EXPECT_EQ(FalseStartList.Count, 0);
  screen->UndoFSButtonClick();
  EXPECT_EQ(Slot(8), QString());
}

// FA to FJ fill ten slots. FJ is taken back, FK starts and is taken back too, then FL fills the
// course again. Undo must then leave both listed entries alone rather than drop one it cannot
// place.
TEST_F(SingleCourseActionsTest, UndoFalseStartNeedsRoomOnCourse) {
  for (int i = 0; i < 10; ++i) StartAt(QStringLiteral("F") + QChar('A' + i), k10h + i * 1000);
  screen->FalseStartButtonClick();
  EXPECT_EQ(Log().last(), QStringLiteral("False start,  bib FJ"));
  StartAt(QStringLiteral("FK"), k10h + 20'000);  // nine on course again plus one
  screen->FalseStartButtonClick();
  StartAt(QStringLiteral("FL"), k10h + 21'000);
  ASSERT_EQ(FalseStartList.Count, 2);
  EXPECT_FALSE(screen->OnCourseGrid.Cell(1, 1).isEmpty());
  screen->UndoFSButtonClick();
  EXPECT_EQ(FalseStartList.Count, 2) << "slot 2 is taken";
}

// Bib 2 starts on an empty course and takes slot 10; bib 1 started earlier, so its return pushes
// bib 2 to slot 9. The undo repeats the finish with its recorded time 10:00:30, so the finish and
// elapsed lines are logged anew.
TEST_F(SingleCourseActionsTest, AFalseFinishPutsTheRacerBackAndItsUndoFinishesItAgain) {
  StartAt(QStringLiteral("1"), k10h);
  screen->FinishReceived(-1, k10h + 30'000);
  StartAt(QStringLiteral("2"), k10h + 35'000);
  screen->FalseFinishButtonClick();
  EXPECT_EQ(Log().last(), QStringLiteral("False finish, bib 1"));
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(Slot(9), QStringLiteral("2"));
  const CompType& one = Comp(QStringLiteral("1"));
  EXPECT_EQ(one.Results[0].Finish, 0);
  EXPECT_EQ(one.Results[0].Status, StatusDNS);
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QString());
  screen->UndoFFButtonClick();
  EXPECT_EQ(LogTail(3), QStringLiteral("Undo false finish|Finish 10:00:30.000 bib 1    run 1|Elapsed bib 1 run 1        30.00"));
  EXPECT_EQ(one.Results[0].Status, StatusTime);
  EXPECT_EQ(Slot(10), QStringLiteral("2"));
}

// Bib 1 finishes before ten forerunners fill the course, so it has no slot to return to. The
// unchanged log size shows that not even a refusal is logged.
TEST_F(SingleCourseActionsTest, AFalseFinishWithTenOnCourseIsIgnored) {
  StartAt(QStringLiteral("1"), k10h);
  screen->FinishReceived(-1, k10h + 30'000);
  for (int i = 0; i < 10; ++i) StartAt(QStringLiteral("F") + QChar('A' + i), k10h + 40'000 + i * 1000);
  const int before = Log().size();
  screen->FalseFinishButtonClick();
  EXPECT_EQ(Log().size(), before);
  EXPECT_EQ(screen->FinishedGrid.Cell(0, 1), QStringLiteral("1"));
}

// Bib 2's start at 10:00:01 lies between bib 1 at 10:00:00 and bib 3 at 10:00:02, so bib 3 has to
// give up slot 9 and move to slot 8.
TEST_F(SingleCourseActionsTest, UndoDnfPutsTheRacerBackBetweenThoseWhoStartedBeforeAndAfter) {
  StartAt(QStringLiteral("1"), k10h);
  StartAt(QStringLiteral("2"), k10h + 1000);
  StartAt(QStringLiteral("3"), k10h + 2000);
  screen->DnfCompetitor(QStringLiteral("2"));
  EXPECT_EQ(Slot(9), QStringLiteral("3"));
  // The answer is scripted before the click, because the question is asked inside TrashGridClick.
  DialogScript::ExpectMessage(QStringLiteral("Bib 2\r\rUndo DNF and put back on course ?"), mrNo);
  screen->TrashGridClick(1);
  EXPECT_EQ(Slot(9), QStringLiteral("3"));
  DialogScript::ExpectMessage(QStringLiteral("Bib 2\r\rUndo DNF and put back on course ?"), mrYes);
  screen->TrashGridClick(1);
  EXPECT_EQ(Slot(10), QStringLiteral("1"));
  EXPECT_EQ(Slot(9), QStringLiteral("2"));
  EXPECT_EQ(Slot(8), QStringLiteral("3"));
  EXPECT_EQ(screen->OnCourseGrid.Cell(1, 9), QStringLiteral("Run 1"));
  EXPECT_EQ(Log().last(), QStringLiteral("Undo DNF bib 2"));
  EXPECT_EQ(Comp(QStringLiteral("2")).Results[0].Status, StatusDNS);
  EXPECT_EQ(screen->TrashGrid.Cell(0, 1), QString());
  screen->TrashGridClick(0);  // the header row: nothing
}

// The name is matched as first name plus last name without regard to case: the fixture calls this
// racer Ann Racer3. The three racers differ only in the last digit, so that digit picks the
// competitor.
TEST_F(SingleCourseActionsTest, TheLookupFindsABibThenTheBeginningOfAName) {
  int32_t edited = 0;
  SingleCourseHooks.EditCompInMainGrid = [&](int32_t who) { edited = who; };
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Name to Find and Edit/View"), QStringLiteral("2"));
  screen->SpeedButton3Click();
  EXPECT_EQ(edited, 2);
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Name to Find and Edit/View"), QStringLiteral("ann racer3"));
  screen->SpeedButton3Click();
  EXPECT_EQ(edited, 3);
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Name to Find and Edit/View"), QStringLiteral("Zed"));
  DialogScript::ExpectMessage(QStringLiteral("Zed\r\rBib or Name not found"));
  screen->SpeedButton3Click();
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Name to Find and Edit/View"), std::nullopt);
  screen->SpeedButton3Click();
  // No input is scripted this time: an empty race is reported before any text is asked for.
  ClearRace(Race);
  DialogScript::ExpectMessage(QStringLiteral("Find\r\rNo competitors in race yet!"));
  screen->SpeedButton3Click();
}

TEST(ClampToWorkAreaTest, KeepsTheFormInsideTheArea) {
  const QRect area(1920, 0, 1280, 1000);  // a second monitor
  // In the second case 3300 + 134 passes the right edge at 3200, so x becomes 3066, and y becomes
  // 1000 - 219 = 781. The fourth form is larger than the area: aligning its right edge would give
  // 3200 - 2000 = 1200, left of the area, so the left and top edges win and the size is kept.
  struct Case {
    QRect form, expected;
  } cases[] = {
      {QRect(2000, 100, 134, 219), QRect(2000, 100, 134, 219)},
      {QRect(3300, 950, 134, 219), QRect(3200 - 134, 1000 - 219, 134, 219)},
      {QRect(100, -50, 134, 219), QRect(1920, 0, 134, 219)},
      {QRect(2500, 300, 2000, 1200), QRect(1920, 0, 2000, 1200)},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampToWorkArea(c.form, area), c.expected) << c.form.x() << "," << c.form.y();
}

}  // namespace
