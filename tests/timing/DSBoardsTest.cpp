// The public display boards without their windows: the finisher queue, the
// big-digit rows, the paged leader board with its colour fade, the posting
// board's bib order and pages, the clock text and the logo folder list.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "timing/DSBoards.h"
#include "devices/DSTimingQueue.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "platform/Clock.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

namespace {

// Ten o'clock in milliseconds since midnight, 10 x 3'600'000: the time SetUp puts on the test
// clock, from which many starts and finishes below are counted back.
constexpr int32_t k10h = 36'000'000;

// The boards read their racers, options, queue and clock from globals, so the fixture sets these
// before a test and resets them after it. A test fills the race with Add, calls the timer methods
// of ds by hand in place of real timers, and reads the labels and grids.
class DSBoardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    RaceOptions.SingleCourseOptionsRadio = 0;  // no final result
    InitTimingData(TimingHub.TimingData);
    // With 10 here a queued bib stays on view for 100 ticks, the count the queue test below relies
    // on.
    TimingHub.TimingData.SBDT = 10;
    DSTimingQueue = TDSTimingQueue{};
    // A queue that is not showing takes no bibs, so AddToQueue would do nothing without this.
    DSTimingQueue.Showing = true;
    SingleCourse.StartGrid.ClearRows(0);
    SingleCourse.OnCourseGrid.ClearRows(0);
    PBTeamInsteadOfClass = false;
    Fresh();
  }
  void TearDown() override {
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    DSTimingQueue = TDSTimingQueue{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    InitTimingData(TimingHub.TimingData);
    ClearTestClock();
    ErrorLogEnabled = false;
  }
  // Replaces the board by a new one, so its page and tick counts start over; tests call it again
  // after they have changed the race.
  void Fresh() {
    ds = std::make_unique<TDSTiming>();
    ds->FormCreate();
  }
  std::unique_ptr<TDSTiming> ds;
  // A competitor; each run is a result in ms (or -status for DNF, DNS, DSQ)
  // that finished `agoMs` before now.
  static int32_t Add(const QString& bib, const QString& last, std::initializer_list<int32_t> runs, int32_t agoMs = 600'000) {
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("Ann");
    c.LastName = last;
    c.Class = QStringLiteral("J1");
    c.Team = QStringLiteral("Ridge");
    for (int32_t ms : runs) {
      const int32_t i = AppendTimeRecord(c);
      TimeType& r = c.Results[size_t(i - 1)];
      if (ms < 0) {
        // -StatusDNF turns back into StatusDNF here; such a run starts a minute before ten and is
        // given no finish.
        r.Status = -ms;
        r.Start = k10h - 60'000;
        r.SystemStart = r.Start;
        continue;
      }
      r.Status = StatusTime;
      // A run of 61'230 with the default agoMs starts at 36'000'000 - 600'000 - 61'230 =
      // 35'338'770 and finishes at 35'400'000, which is 9:50.
      r.Start = k10h - agoMs - ms;
      r.SystemStart = r.Start;
      r.Finish = r.Start + ms;
    }
    return slot;
  }
  // Joins cells 1 to 8 of the row, hidden ones too, so an expected text needs its blanks.
  QString Digits(int row) const {
    QString t;
    for (int i = 1; i <= 8; ++i) t += ds->Digits[size_t(row)][size_t(i)].Text;
    return t;
  }
  bool RowShows(int row) const { return ds->Digits[size_t(row)][1].Visible; }
};

// The count is in half seconds, and each whole second past 60 adds 0x11 to the highest of the
// three bytes: 130 is 65 s, giving 5 x 0x11 = 0x55, and 149 is 74 whole seconds, giving 14 x 0x11
// = 0xEE. From 150 on the colour is white.
TEST(DSBoardRules, ColourFadesFromYellowToWhiteBetweenSixtyAndSeventyFiveSeconds) {
  const struct {
    int32_t halfSeconds;
    uint32_t colour;
  } cases[] = {{0, kDSYellow},     {119, kDSYellow}, {120, 0x00FFFF}, {122, 0x11FFFF},
               {130, 0x55FFFF},    {149, 0xEEFFFF},  {150, kDSWhite}, {99999, kDSWhite}};
  for (const auto& c : cases) EXPECT_EQ(DSFadeColour(c.halfSeconds), c.colour) << c.halfSeconds;
}

// Each expected digit row is eight characters long: 45. gets two blanks behind the point, where
// hundredths would stand, and 1:02:03.45 loses its hundredths. A bare DNS gives blanks, while a
// DNF padded to ten characters keeps its word and loses two blanks.
TEST(DSBoardRules, TextsOfPageLabelsDigitRowsRunningClockAndTwelveHourClock) {
  EXPECT_EQ(DSPageLabelText(1, 1), QStringLiteral(" Page 1 / 1"));
  EXPECT_EQ(DSPageLabelText(3, 12), QStringLiteral("Page 3/12"));
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{" 1:05.23", " 1:05.23"}, {"DNS", "        "}, {"45.", "   45.  "},
              {"", "        "},         {"1:02:03.45", "1:02:03."}, {"       DNF", "     DNF"}};
  for (const auto& r : rows) EXPECT_EQ(DSDigitRowText(QString::fromLatin1(r.in)), QString::fromLatin1(r.out)) << r.in;
  EXPECT_EQ(DSRunningText(0), QString());
  EXPECT_EQ(DSRunningText(45), QStringLiteral("   45."));
  EXPECT_EQ(DSRunningText(65).trimmed(), QStringLiteral("1:05."));
  // Midnight and noon both read 12, and 13:05 becomes 1:05 with a blank in front that keeps the
  // width at eight.
  const struct {
    QTime time;
    const char* text;
  } clocks[] = {{QTime(9, 5, 7), " 9:05:07"},   {QTime(12, 30, 0), "12:30:00"}, {QTime(0, 0, 5), "12:00:05"},
                {QTime(13, 5, 0), " 1:05:00"}, {QTime(23, 59, 59), "11:59:59"}};
  for (const auto& c : clocks)
    EXPECT_EQ(DSTimeOfDayText(c.time.msecsSinceStartOfDay()), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(DSBoardsTest, TheQueueHoldsTenShowsEachForTheDisplayTimeAndClosesGaps) {
  // The eleventh bib finds ten waiting and is dropped.
  for (int i = 1; i <= 11; ++i) DSTimingQueue.AddToQueue(QString::number(i));
  EXPECT_EQ(DSTimingQueue.NumInQueue(), 10);
  EXPECT_EQ(DSTimingQueue.Tick(), QStringLiteral("1"));
  // Tick returns a bib once, when it comes on view; the other 99 ticks return nothing, and the
  // hundredth takes bib 1 off the queue.
  for (int t = 2; t <= 100; ++t) EXPECT_EQ(DSTimingQueue.Tick(), QString()) << t;
  EXPECT_EQ(DSTimingQueue.Bibs.first(), QStringLiteral("2"));
  EXPECT_EQ(DSTimingQueue.Tick(), QStringLiteral("2"));
  // Removing one that waits only closes the gap; removing the one on view
  // shows the next at the next tick for the whole time.
  DSTimingQueue.RemoveFromQueue(QStringLiteral("5"));
  EXPECT_EQ(DSTimingQueue.NumInQueue(), 8);
  DSTimingQueue.RemoveFromQueue(QStringLiteral("2"));
  // The counter is back at 100, so bib 3 does not inherit the time bib 2 had used up.
  EXPECT_EQ(DSTimingQueue.QueueItemCounter, 100);
  EXPECT_EQ(DSTimingQueue.Tick(), QStringLiteral("3"));
  // Hidden: nothing joins or leaves.
  DSTimingQueue.Showing = false;
  DSTimingQueue.AddToQueue(QStringLiteral("20"));
  DSTimingQueue.RemoveFromQueue(QStringLiteral("3"));
  EXPECT_EQ(DSTimingQueue.Bibs, QStringList({"3", "4", "6", "7", "8", "9", "10"}));
}

TEST_F(DSBoardsTest, WithNoDisplayTimeQueuedFinishersLeaveOnePerTickUnseen) {
  TimingHub.TimingData.SBDT = 0;
  for (const char* b : {"1", "2", "3"}) DSTimingQueue.AddToQueue(QString::fromLatin1(b));
  // t is the number still queued before the tick: three bibs need three ticks, and none of these
  // returns a bib.
  for (int t = 3; t >= 1; --t) {
    EXPECT_EQ(DSTimingQueue.Tick(), QString());
    EXPECT_EQ(DSTimingQueue.NumInQueue(), t - 1);
  }
}

TEST_F(DSBoardsTest, AFinisherShowsRunsRanksAndWordsOnTheDigitRows) {
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined of 2 runs
  Add(QStringLiteral("7"), QStringLiteral("Berg"), {61'230, 62'000});
  Add(QStringLiteral("8"), QStringLiteral("Dahl"), {60'000, -StatusDNF});
  Add(QStringLiteral("9"), QStringLiteral("Eng"), {-StatusDNS});
  Add(QStringLiteral("F1"), QStringLiteral("Fore"), {50'000});
  // In row2digits a null pointer means row 2 must be hidden, and an empty text means its digits
  // are not compared because a word stands there. Row 3 is expected for bib 7 only, the one racer
  // with two finished runs, and its rank (1) in run 2 holds because bib 8's second run is a DNF.
  const struct {
    const char* bib;
    const char* name;
    bool row1, row3;
    const char* row2digits;
    const char* row2word;
    const char* rank2;
  } cases[] = {
      {"7", "7  Ann Berg", true, true, " 1:02.00", "", "(1)"},
      {"8", "8  Ann Dahl", true, false, "", "DNF", ""},
      {"9", "9  Ann Eng", false, false, "        ", "", ""},
      {"F1", "F1  Ann Fore", false, false, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bib);
    DSTimingQueue.AddToQueue(QString::fromLatin1(c.bib));
    ds->Timer1Timer();
    // Emptied after each case, so the next bib is first in the queue and shows at the next timer
    // call.
    DSTimingQueue.Clear();
    EXPECT_EQ(ds->NameLabel.Text, QString::fromLatin1(c.name));
    EXPECT_EQ(RowShows(1), c.row1);
    EXPECT_EQ(RowShows(3), c.row3);
    if (c.row2digits == nullptr) {
      EXPECT_FALSE(RowShows(2));
      continue;
    }
    EXPECT_EQ(ds->Word[2].Visible, *c.row2word != 0);
    if (ds->Word[2].Visible) {
      EXPECT_EQ(ds->Word[2].Text, QString::fromLatin1(c.row2word));
    }
    if (*c.row2digits != 0) {
      EXPECT_EQ(Digits(2), QString::fromLatin1(c.row2digits));
    }
    EXPECT_EQ(ds->Rank[2].Visible, *c.rank2 != 0);
    if (*c.rank2 != 0) {
      EXPECT_EQ(ds->Rank[2].Text, QString::fromLatin1(c.rank2));
    }
  }
}

TEST_F(DSBoardsTest, WithTheQueueEmptyTheRacerOnCourseShowsARunningClockElseTheNextStarter) {
  const int32_t slot = Add(QStringLiteral("4"), QStringLiteral("Lind"), {});
  CompType& c = Race.Comps[slot];
  const int32_t i = AppendTimeRecord(c);
  c.Results[size_t(i - 1)].Status = StatusDNF;
  // 65'400 ms before ten: the clock shows 65 whole seconds as 1:05. and leaves the hundredths
  // blank.
  c.Results[size_t(i - 1)].SystemStart = k10h - 65'400;
  SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QStringLiteral("4"));
  ds->Timer1Timer();
  EXPECT_EQ(ds->NameLabel.Text, QStringLiteral("4  Ann Lind"));
  EXPECT_EQ(Digits(2), QStringLiteral(" 1:05.  "));
  SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(9, 59, 40)));
  ds->Timer1Timer();
  EXPECT_EQ(Digits(2), QStringLiteral("   45.  "));
  // A racer started before midnight keeps a running clock after it.
  c.Results[size_t(i - 1)].SystemStart = 86'400'000 - 30'000;
  SetTestClock(QDateTime(QDate(2026, 12, 22), QTime(0, 0, 35)));
  ds->Timer1Timer();
  EXPECT_EQ(Digits(2), QStringLiteral(" 1:05.  "));

  // Nobody on course: the next starter when the start list's name matches.
  SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QString());
  Add(QStringLiteral("5"), QStringLiteral("Moe"), {});
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("5"));
  SingleCourse.StartGrid.SetCell(4, 1, QStringLiteral("Someone Else"));
  ds->Timer1Timer();
  // Bib 5 belongs to Ann Moe but the start list says Someone Else, so the board keeps the name it
  // had.
  EXPECT_EQ(ds->NameLabel.Text, QStringLiteral("4  Ann Lind"));
  SingleCourse.StartGrid.SetCell(4, 1, QStringLiteral("Ann Moe"));
  ds->Timer1Timer();
  EXPECT_EQ(ds->NameLabel.Text, QStringLiteral("5  Ann Moe"));
  EXPECT_FALSE(RowShows(2));
}

TEST_F(DSBoardsTest, TheLeaderBoardPagesItsRankedFinishersAndFadesTheNewest) {
  ds->LeadersTimerTimer();
  EXPECT_EQ(ds->PageLabel.Text, QStringLiteral(" Page 1 / 1"));
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(ds->LeadersGrid.Cell(1, r), QString()) << r;

  // Results run from 60'100 to 61'100 in bib order, so rank, bib and slot are the same number, and
  // the default finish ten minutes ago leaves the rows white.
  for (int i = 1; i <= 11; ++i) Add(QString::number(i), QStringLiteral("R%1").arg(i), {60'000 + i * 100});
  Add(QStringLiteral("12"), QStringLiteral("Dnf"), {-StatusDNF});
  // Bib 3 came in 65 seconds ago.
  Race.Comps[3].Results[0].SystemStart = k10h - 65'000 - 60'300;
  Fresh();
  ds->LeadersTimerTimer();
  EXPECT_EQ(ds->PageLabel.Text, QStringLiteral(" Page 1 / 2"));
  EXPECT_EQ(ds->LeadersGrid.Cell(0, 1), QStringLiteral("1"));
  EXPECT_EQ(ds->LeadersGrid.Cell(1, 1), QStringLiteral("1"));
  EXPECT_EQ(ds->LeadersGrid.Cell(2, 1), QStringLiteral(" Ann R1"));
  EXPECT_EQ(ds->LeadersGrid.Cell(3, 1), QStringLiteral("1:00.10"));
  EXPECT_EQ(ds->LeadersGrid.CellColour(0, 1), kDSWhite);
  EXPECT_EQ(ds->LeadersGrid.CellColour(3, 3), 0x55FFFFu);
  // Page 1 stays 30 ticks, page 2 (one entry, nine empty rows) 12.
  int ticks = 1;
  while (ds->Paging.LeaderPage == 1) {
    ds->LeadersTimerTimer();
    ++ticks;
  }
  // The count began at 1 for the call above the loop: 30 ticks on page 1, and the 31st turns the
  // page.
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(ds->PageLabel.Text, QStringLiteral(" Page 2 / 2"));
  EXPECT_EQ(ds->LeadersGrid.Cell(1, 1), QStringLiteral("11"));
  EXPECT_EQ(ds->LeadersGrid.Cell(1, 2), QString());  // the DNF is not ranked
  ticks = 0;
  while (ds->Paging.LeaderPage == 2) {
    ds->LeadersTimerTimer();
    ++ticks;
  }
  // The tick that turned the page was the first on page 2; 11 more follow and the twelfth counted
  // here turns back.
  EXPECT_EQ(ticks, 12);
}

// The newest finisher fades 60 to 75 s after the finish, also when the
// finish and the clock lie on either side of midnight; a finish of the
// morning still reads as long ago late in the evening.
TEST_F(DSBoardsTest, TheLeaderFadeCountsAcrossMidnight) {
  constexpr int32_t kDay = 86'400'000;
  // systemStart plus result is the finish and may pass 86'400'000: a start at 23:59:40 with 55 s
  // ends at 86'435'000, 35 s into the new day, and 0:01:40 is 65 s after that. The last two cases
  // lie about 14 and 13 hours after their finish and must not wrap round to a recent one.
  const struct {
    const char* name;
    int32_t systemStart, result;
    QTime now;
    uint32_t colour;
  } cases[] = {
      {"65 s after a finish at 10:00", k10h - 60'000, 55'000, QTime(10, 1, 0), 0x55FFFFu},
      {"65 s after a finish at 23:59:55", kDay - 60'000, 55'000, QTime(0, 1, 0), 0x55FFFFu},
      {"80 s after a finish at 23:59:55", kDay - 60'000, 55'000, QTime(0, 1, 15), kDSWhite},
      {"65 s after a finish stored past midnight", kDay - 20'000, 55'000, QTime(0, 1, 40), 0x55FFFFu},
      {"10 s after a finish at 23:59:55", kDay - 60'000, 55'000, QTime(0, 0, 5), kDSYellow},
      {"the evening after a morning finish", 8 * 3'600'000, 55'000, QTime(22, 0, 0), kDSWhite},
      {"the afternoon after a finish stored past midnight", kDay - 20'000, 55'000, QTime(13, 0, 0), kDSWhite},
  };
  for (const auto& c : cases) {
    ClearRace(Race);
    const int32_t slot = Add(QStringLiteral("1"), QStringLiteral("Lind"), {c.result});
    TimeType& run = Race.Comps[slot].Results[0];
    run.Start = run.SystemStart = c.systemStart;
    run.Finish = c.systemStart + c.result;
    SetTestClock(QDateTime(QDate(2026, 12, 22), c.now));
    Fresh();
    ds->LeadersTimerTimer();
    ASSERT_EQ(ds->LeadersGrid.Cell(1, 1), QStringLiteral("1")) << c.name;
    EXPECT_EQ(ds->LeadersGrid.CellColour(3, 1), c.colour) << c.name;
  }
}

// A bib started again while its first run is still the next to finish:
// the clock counts that first run, the one in the slot shown.
TEST_F(DSBoardsTest, TheRunningClockFollowsTheRunInTheSlotShown) {
  const int32_t slot = Add(QStringLiteral("4"), QStringLiteral("Lind"), {});
  CompType& c = Race.Comps[slot];
  for (int32_t ago : {65'400, 20'000}) {
    const int32_t i = AppendTimeRecord(c);
    c.Results[size_t(i - 1)].Status = StatusUnderWaySingle;
    c.Results[size_t(i - 1)].Start = c.Results[size_t(i - 1)].SystemStart = k10h - ago;
  }
  // Without a run name the latest run counts, started 20 s ago; Run 1 picks the older start,
  // 65'400 ms ago, which reads 1:05.
  const struct {
    const char* runCell;
    const char* digits;
  } cases[] = {{"", "   20.  "}, {"Run 2", "   20.  "}, {"Run 1", " 1:05.  "}};
  for (const auto& k : cases) {
    SingleCourse.OnCourseGrid.SetCell(0, SingleCourse.NextToFinishRow(), QStringLiteral("4"));
    SingleCourse.OnCourseGrid.SetCell(1, SingleCourse.NextToFinishRow(), QString::fromLatin1(k.runCell));
    ds->Timer1Timer();
    EXPECT_EQ(Digits(2), QString::fromLatin1(k.digits)) << k.runCell;
  }
}

TEST_F(DSBoardsTest, ThePostingBoardListsBibsInItsOrderFiftyAPage) {
  // A text bib in a regular slot (forerunners have slots of their own).
  for (const char* b : {"1000", "7", "2500", "150", "0", "999", "12"}) Add(QString::fromLatin1(b), QStringLiteral("X"), {});
  Race.Comps[5].Bib = QStringLiteral("F1");
  QStringList order;
  for (int32_t slot : PostingBoardOrder()) order << Race.Comps[slot].Bib;
  // Bibs of one and two characters come first; those of three and four digits follow in text
  // order, so 1000 stands before 150 and 999 is last.
  EXPECT_EQ(order, QStringList({"7", "F1", "12", "1000", "150", "2500", "999"}));

  ClearRace(Race);
  for (int i = 1; i <= 120; ++i) Add(QString::number(i), QStringLiteral("X"), {});
  TDSPostingBoard board;
  board.FormCreate();
  board.FormShow();
  QList<int> stays;
  int ticks = 0, page = 1;
  // The limit of 200 ends the loop if a page never turns; three stays of 60, 60 and 30 ticks need
  // 151 calls.
  for (int t = 0; t < 200 && stays.size() < 3; ++t) {
    board.LeadersTimerTimer();
    if (board.Paging.LeaderPage != page) {
      stays << ticks;
      ticks = 0;
      page = board.Paging.LeaderPage;
    }
    ++ticks;
  }
  EXPECT_EQ(stays, QList<int>({60, 60, 30}));
  // The two credit pairs take turns every 30 seconds.
  board.FormShow();
  // 59 ticks are one short of the change, and the sixtieth call below makes it, so a tick stands
  // for half a second.
  for (int t = 1; t < 60; ++t) board.LeadersTimerTimer();
  EXPECT_TRUE(board.SKLabel.Visible && board.SKImage.Visible);
  EXPECT_FALSE(board.CreditLabel.Visible || board.CreditImage.Visible);
  board.LeadersTimerTimer();
  EXPECT_FALSE(board.SKLabel.Visible || board.SKImage.Visible);
  EXPECT_TRUE(board.CreditLabel.Visible && board.CreditImage.Visible);
  EXPECT_EQ(board.PageLabel.Text, QStringLiteral(" Page 1 / 3"));
  EXPECT_EQ(board.LeadersGrid.Cell(0, 1), QStringLiteral("1"));
  // A page has two halves of 25 racers, and the right half begins at column 11, so its first row
  // holds bib 26.
  EXPECT_EQ(board.LeadersGrid.Cell(11, 1), QStringLiteral("26"));
}

TEST_F(DSBoardsTest, ThePostingBoardBlanksARunUnderWayAndEveryDNS) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  const int32_t slot = Add(QStringLiteral("3"), QStringLiteral("Holm"), {-StatusDNF});
  Add(QStringLiteral("4"), QStringLiteral("Ivar"), {-StatusDNS});
  PBTeamInsteadOfClass = true;
  TDSPostingBoard board;
  board.FormCreate();
  // Bib 3 is on course again, so its DNF stays blank until the cell is cleared below.
  SingleCourse.OnCourseGrid.SetCell(0, 5, QStringLiteral("3"));
  board.LeadersTimerTimer();
  EXPECT_EQ(board.LeadersGrid.Cell(2, 0), QStringLiteral("Team"));
  EXPECT_EQ(board.LeadersGrid.Cell(2, 1), QStringLiteral("Ridge"));
  EXPECT_EQ(board.LeadersGrid.Cell(3, 1), QString());  // on course
  EXPECT_EQ(board.LeadersGrid.Cell(3, 2), QString());  // DNS
  SingleCourse.OnCourseGrid.SetCell(0, 5, QString());
  board.LeadersTimerTimer();
  EXPECT_EQ(board.LeadersGrid.Cell(3, 1), QStringLiteral("DNF"));
  EXPECT_EQ(board.LeadersGrid.Cell(0, 3), QString());
  Q_UNUSED(slot);

  // Under the dual-course screen the run columns are the courses.
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  board.LeadersTimerTimer();
  // Switched off before the checks, as TearDown turns off just the single-course screen and the
  // flag would reach later tests.
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  EXPECT_EQ(board.DSFormat, 2);
  EXPECT_EQ(board.LeadersGrid.Cell(3, 0), QStringLiteral("Red "));
  EXPECT_EQ(board.LeadersGrid.Cell(16, 0), QStringLiteral("Blue "));
  EXPECT_EQ(board.LeadersGrid.Cell(3, 1), QStringLiteral("DNF"));
}

TEST(DSBoardRules, TheLogoListTakesImageFilesOfTheFolderAlphabetically) {
  EXPECT_TRUE(ListLogoFiles(QStringLiteral("/nonexistent/logos")).isEmpty());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The ending is matched without regard to case, as b.PNG shows; tiff and txt are not taken, and
  // the folder sub.png is left out though its name fits.
  for (const char* name : {"b.PNG", "A.jpg", "c.tif", "d.txt", "e.tiff", "f.wmf"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QDir(dir.path()).mkdir(QStringLiteral("sub.png"));
  QStringList names;
  for (const QString& f : ListLogoFiles(dir.path())) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, QStringList({"A.jpg", "b.PNG", "c.tif", "f.wmf"}));
}

}  // namespace

namespace {

// The board's key must be the sort rule's key (the shown result read back)
// for every kind of result, race and option.
TEST_F(DSBoardsTest, TheLeaderKeyIsTheSortRulesKeyForEveryResult) {
  // The times include 1 and 9 ms, below one hundredth, and both sides of the hour, 3'599'999 and
  // 3'600'000, where a shown time gains its hours part.
  const int32_t times[] = {1, 9, 10, 59'999, 61'234, 3'599'999, 3'600'000, 3'661'237, 86'000'000};
  int n = 0;
  for (int32_t t : times) Add(QString::number(++n), QStringLiteral("T"), {t, t + 5});
  for (int32_t status : {StatusDNF, StatusDNS, StatusDSQ}) Add(QString::number(++n), QStringLiteral("S"), {-status, 70'000});
  Add(QString::number(++n), QStringLiteral("N"), {});
  const int32_t penalised = Add(QString::number(++n), QStringLiteral("P"), {30'000, 40'000});
  // 30'000 with -45'000 adds up to -15'000, a run whose total falls below zero.
  Race.Comps[penalised].Results[0].Penalty = -45'000;
  for (int32_t raceType : {kRaceTypeSingle, kRaceTypeDual})
    for (bool canoe : {false, true})
      for (int32_t method : {0, 1, 2, 3}) {
        RaceOptions.RaceTypeRadio = raceType;
        RaceOptions.CanoeSlalomCheckBox = canoe;
        RaceOptions.SingleCourseOptionsRadio = method;
        RaceOptions.DualCourseOptionsRadio = method;
        // No racer here has a third run, so run 3 covers a missing record for each of them.
        for (int32_t run : {1, 2, 3, kFinalRun})
          for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
            const CompType& c = Race.Comps[slot];
            EXPECT_EQ(DSLeaderKey(c, run, CalcResultTime(c, run)), RunTimeKey(c, run))
                << "type " << raceType << " canoe " << canoe << " method " << method << " run " << run << " slot " << slot;
          }
      }
}

}  // namespace
