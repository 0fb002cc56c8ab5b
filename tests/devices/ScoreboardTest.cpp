// The scoreboard line as a peer sees it: every test captures the bytes that
// leave through the line's sink and compares them with the board's layout.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/Defaults.h"
#include "core/RaceFixture.h"
#include "core/Lib.h"
#include "devices/Scoreboard.h"
#include "platform/CodePage.h"
#include "platform/Clock.h"
#include "core/TimingScreens.h"

namespace {

// The length is passed because many messages hold zero bytes, where a plain C string would end.
// Literals such as "\x80" "054321" are split so that the digits are not read as part of the hex
// escape.
QByteArray Bytes(const char* s, int n) { return QByteArray(s, n); }

// Runs the global Scoreboard with its line replaced by a list. Results are queued by
// ResultToScoreboard and leave in CheckScoreboard, which Run calls as the clock moves; clears, and
// on some types the start of a clock, write at once. The hooks hold this, so TearDown must replace
// Scoreboard before the fixture is gone.
class ScoreboardTest : public RaceFixture {
 public:
  void SetUp() override {
    RaceFixture::SetUp();
    InitTimingData(Defaults.TimingData);
    SettingsControls = SettingsControlsType{};
    Scoreboard = TScoreboard{};
    // The hooks are set after the fresh TScoreboard is assigned, since the assignment wipes them.
    // The free space is read at each call, so a test can change it halfway.
    Scoreboard.hooks.BoardLine.FreeWriteBuffer = [this] { return free; };
    Scoreboard.hooks.BoardLine.Write = [this](const QByteArray& b) { sent << b; };
    for (TimingScreen s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DualDragCourse,
                           TimingScreen::XCTiming, TimingScreen::DifferentialShort})
      SetTimingScreenShowing(s, false);
    At(10, 0, 0);
  }
  void TearDown() override {
    ClearTestClock();
    Scoreboard = TScoreboard{};
    RaceFixture::TearDown();
  }
  // Always the same day, so a test can cross midnight by moving the clock forward, and a later
  // call can set it back.
  static void At(int h, int m, int s, int ms = 0) {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(h, m, s, ms)));
  }
  // The reset follows the new type and drops what the display held or had queued, so calling it
  // again with the same type gives a clean start.
  void Type(int t) {
    Defaults.TimingData.SBIndex = int8_t(t);
    Scoreboard.ResetScoreboardDisplays();
  }
  // Steps the clock by ms in 100 ms ticks of the hub.
  void Run(int ms) {
    // The clock moves before each check, so the first check sees 100 ms gone. A span that is not a
    // multiple of 100 is rounded up to the next tick.
    for (int t = 0; t < ms; t += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
  }
  // Joins the separate writes, so tests that count messages look at sent instead.
  QByteArray Take() {
    QByteArray all;
    for (const QByteArray& b : sent) all += b;
    sent.clear();
    return all;
  }
  int64_t free = 4096;
  QList<QByteArray> sent;
};

// From board to flag the fields are the arguments of ResultToScoreboard in their order. A timeMs
// of -1 stands for no time and gives blanks in the time's place.
struct ResultCase {
  const char* name;
  int type;
  std::function<void()> setup;
  int board;
  const char* bib;
  int rank;
  int timeMs;
  int course;
  bool flag;
  QByteArray expected;
};

TEST_F(ScoreboardTest, ResultMessagesOfEveryFamily) {
  auto none = [] {};
  // Types 19 and 23 show only competitors of the race.
  auto withBib7 = [] {
    // Add returns the competitor's place in Race.Comps, so this has to run after ClearRace for the
    // case.
    const int32_t slot = Add(QStringLiteral("7"), QStringLiteral("J1"));
    Race.Comps[slot].FirstName = QStringLiteral("Eva");
    Race.Comps[slot].LastName = QStringLiteral("Berg");
    Race.Comps[slot].Team = QStringLiteral("ORE");
  };
  // Boards without thousandths cut them off: 62345 ms is 10234 on type 12 and 1:02.34 on type 21.
  // RaceAmerica sends the digits backwards, 83450 ms as 054321, and zeros at ten minutes, where it
  // has no digit left. With the flag set, the ALGE digits move one place left and a 0 fills the
  // end: 12345 ms goes out as 1:23.450, and 5200 ms on course 2 as b:52.000. Phoenix sets the
  // point one digit early, so 12345 ms is 1.234.
  const QList<ResultCase> cases = {
      {"ALGE bib 7 rank 3", 2, none, 1, "7", 3, 62345, 0, false, Bytes("\r  7       : 1:02.345 3\r", 24)},
      {"ALGE short time", 2, none, 1, "12", 1, 5200, 0, false, Bytes("\r 12       :  : 5.200 1\r", 24)},
      {"ALGE no bib", 2, none, 1, "", 1, 5200, 0, false, Bytes("\r          :  : 5.200 1\r", 24)},
      {"ALGE flag red", 2, none, 1, "7", 0, 12345, 1, true, Bytes("\r  7       : 1:23.450  \r", 24)},
      {"ALGE flag blue", 2, none, 1, "7", 0, 5200, 2, true, Bytes("\r  7       : b:52.000  \r", 24)},
      {"ALGE dual screen", 2, [] { SetTimingScreenShowing(TimingScreen::DualCourse, true); }, 1, "7", 3, 62345, 1,
       false, Bytes("\r  7       :r1:02.345 3\r", 24)},
      {"ALGE canoe slalom", 2, [] { RaceOptions.CanoeSlalomCheckBox = true; }, 1, "7", 3, 62345, 0, false,
       Bytes("\r  7      :  :62.345 3\r", 23)},
      {"ALGE alternate", 2, [] { Defaults.TimingData.SBAlgeFormat = 1; }, 1, "7", 3, 62345, 0, false,
       Bytes("  7         1:02.34   \r", 23)},
      {"TAG 50x", 1, none, 1, "5", 2, 7300, 0, false, Bytes("\xFF??50???730  2\r", 15)},
      {"TAG 50x minutes", 1, none, 1, "123", 12, 83450, 0, false, Bytes("\xFF" "1230?12345 12\r", 15)},
      {"Southern Cross", 5, none, 1, "7", 3, 83450, 0, false,
       Bytes("\0S1  7     3       1023.45  \n\0", 30)},
      {"TAG CP705 single", 7, none, 1, "7", 3, 62345, 1, false, Bytes("A  7         1:02.345 3\r", 24)},
      {"TAG CP705 dual red", 7,
       [] {
         RaceOptions.RaceTypeRadio = kRaceTypeDual;
         SetTimingScreenShowing(TimingScreen::DualCourse, true);
       },
       1, "7", 3, 62345, 1, false, Bytes("A  7        \x0b" "1:02.345 3\r", 24)},
      {"Dual ALGE board 2", 9, none, 2, "7", 3, 62345, 0, false, Bytes("\rD  7       : 1:02.345 3\r", 25)},
      {"Dual ALGE drag", 9, [] { SetTimingScreenShowing(TimingScreen::DualDragCourse, true); }, 1, "7", 0, 45670, 0,
       false, Bytes("\rB  7       :  045.670 0\r", 25)},
      {"Phoenix A", 10, none, 1, "123", 0, 12345, 0, false, Bytes("\rA         1 23  1.234\r", 23)},
      {"Phoenix C", 14, none, 2, "7", 12, 72345, 0, false, Bytes("\rB         1 2  11.234\r", 23)},
      {"Electronumerics", 12, none, 1, "7", 0, 62345, 0, false, Bytes("#  710234\r", 10)},
      {"TAG 000 dual", 13, [] { SetTimingScreenShowing(TimingScreen::DualCourse, true); }, 1, "7", 0, 5200, 2, false,
       Bytes("\002L0\tA  72  520\t\r\n", 17)},
      {"RaceAmerica", 15, none, 1, "7", 0, 83450, 0, false, Bytes("\x80" "054321\r\n", 9)},
      {"RaceAmerica ten minutes", 15, none, 1, "7", 0, 623450, 0, false, Bytes("\x80" "000000\r\n", 9)},
      {"HL 980 low", 16, [] { Defaults.TimingData.TAG980intensity = 2; }, 1, "7", 0, 83450, 0, false,
       Bytes("\0021" "1 1:23.45\n", 12)},
      {"Dual HL 980 board 2", 26, none, 2, "7", 0, 5200, 0, false, Bytes("\00223    5.20\n", 12)},
      {"HL 980 no time", 16, none, 1, "7", 0, -1, 0, false, Bytes("\0021" "3        \n", 12)},
      {"Dual HL 980 board 2 no time", 26, none, 2, "7", 0, -1, 0, false, Bytes("\00223        \n", 12)},
      {"Text Output 1", 19, withBib7, 1, "7", 2, 62345, 0, false,
       "   7Eva Berg            ORE    1:02.34" + QByteArray(49 + 3, ' ') + "2J1   \r"},
      {"Text Output 1 no time", 19, withBib7, 1, "7", 0, -1, 0, false,
       "   7Eva Berg            ORE" + QByteArray(11 + 49 + 4, ' ') + "J1   \r"},
      {"Micrograph wide", 23, withBib7, 1, "7", 2, 62345, 0, false,
       Bytes("\x1b@S\0\0\0\0\0\x02" "2 \x03\x05"
             "\x1b@S\x1a\0\0\0\0\x02" "  7\x03" "D"
             "\x1b@S<\0\0\0\0\x02" "Eva Berg            \x03+"
             "\x1b@S\xc7\0\0\0\0\x02" "1:02.34\x03\\", 76)},
      {"Micrograph wide no time", 23, withBib7, 1, "7", 0, -1, 0, false,
       Bytes("\x1b@S\0\0\0\0\0\x02" "  \x03s"
             "\x1b@S\x1a\0\0\0\0\x02" "  7\x03" "D"
             "\x1b@S<\0\0\0\0\x02" "Eva Berg            \x03+"
             "\x1b@S\xc7\0\0\0\0\x02" "   \x03Z", 72)},
      {"Infomaster", 21, none, 1, "7", 0, 62345, 0, false, Bytes(" 1:02.34\r", 9)},
      {"Infomaster 3 lines", 22, none, 1, "7", 4, 5200, 0, false, Bytes("    5.20B  7 R 4        \r", 25)},
  };
  // The cases change race, options, screens and timing data, so each starts from fresh globals. A
  // new TScoreboard has no hooks, so they are attached again. The setup comes after Type because
  // it adjusts the defaults that were just loaded.
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRace(Race);
    Defaults.TimingData = TimingDataType{};
    InitTimingData(Defaults.TimingData);
    RaceOptions = RaceOptionsType{};
    for (TimingScreen s : {TimingScreen::DualCourse, TimingScreen::DualDragCourse}) SetTimingScreenShowing(s, false);
    Scoreboard = TScoreboard{};
    Scoreboard.hooks.BoardLine.FreeWriteBuffer = [this] { return free; };
    Scoreboard.hooks.BoardLine.Write = [this](const QByteArray& b) { sent << b; };
    Type(c.type);
    c.setup();
    Scoreboard.ResultToScoreboard(c.board, QString::fromLatin1(c.bib), c.rank, c.timeMs, c.course, c.flag);
    // The result is only in the queue until this check sends it.
    Scoreboard.CheckScoreboard();
    // Compared as hex so that a failure shows the control and zero bytes too.
    EXPECT_EQ(Take().toHex(' ').toStdString(), c.expected.toHex(' ').toStdString());
  }
}

TEST_F(ScoreboardTest, RunningAndClearMessages) {
  struct Case {
    int type;
    QByteArray running;  // 83 s after the start
    QByteArray clear;
  };
  // A running time keeps the places of a result but leaves out or blanks the part below the
  // second: type 12 sends 123 and two blanks where a result has 12345. Type 15 fills those places
  // with zeros instead, so 1:23 goes out backwards as 000321.
  const QList<Case> cases = {
      {2, Bytes("\r  7       : 1:23.\r", 19), Bytes("          :  :  .   \r", 21)},
      {1, Bytes("\xFF???0?123??000\r", 15), Bytes("\xFF?????????????\r", 15)},
      {7, Bytes("A  7         1:23.     \r", 24), Bytes("A                      \r", 24)},
      {8, Bytes("\002L0\tA  7\t    1:23.   \t\r\n", 24), Bytes("\002L0\tA   \t     :  .   \t\r\n", 24)},
      {9, Bytes("\rB  7       : 1:23.\r", 20), Bytes("B          :  :  .   \r", 22)},
      {12, Bytes("#  7123  \r", 10), Bytes("#        \r", 10)},
      {13, Bytes("\002L0\tA  7 123  \t\r\n", 17), Bytes("\002L0\tA         \t\r\n", 17)},
      {15, Bytes("\x80" "000321\r\n", 9), Bytes("\x80" "000000\r\n", 9)},
      {16, Bytes("\002" "13 1:23   \n", 12), QByteArray()},
      {21, Bytes(" 1:23.  \r", 9), Bytes("        \r", 9)},
      {0, Bytes("\r  7       : 1:23.\r", 19), Bytes("\0S1                         \n\0", 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Type(c.type);
    const int32_t start = NowMs();
    // The start lies 83 s back, so the first check already has 1:23 to show.
    Scoreboard.ScoreboardCountFrom(1, QStringLiteral("7"), start - 83000);
    Scoreboard.CheckScoreboard();
    EXPECT_EQ(Take().toHex(' ').toStdString(), c.running.toHex(' ').toStdString());
    Scoreboard.ClearScoreboardCount(1);
    // Type 16 is cleared by nine messages, numbered 1 to 9, so its expected text is built here and
    // the table leaves it empty.
    if (c.type == 16) {
      QByteArray nine;
      for (int n = 1; n <= 9; ++n) nine += "\002" + QByteArray::number(n) + "1        \n";
      EXPECT_EQ(Take(), nine);
    } else {
      EXPECT_EQ(Take().toHex(' ').toStdString(), c.clear.toHex(' ').toStdString());
    }
    EXPECT_EQ(Scoreboard.SBDisplay[1].CurrentMode, kSBCleared);
  }
}

TEST_F(ScoreboardTest, MicrogateFrameOfAr) {
  // The last byte is a checksum over the bytes before it, with 128 taken off whenever the sum
  // passes 127: 27 + 65 = 92, + 114 = 206, less 128 = 78, + 3 = 81, which is 0x51.
  EXPECT_EQ(ToCp1252(MicrotabFrame(QStringLiteral("Ar"))).toHex(' '), QByteArray("1b 41 72 03 51"));
  // A body with a byte above 127 keeps the running sum below 255.
  const QByteArray f = ToCp1252(MicrographField(199, 16, QStringLiteral("x")));
  int s = 0;
  for (int i = 0; i < f.size() - 1; ++i) {
    // The cast matters because char may be signed, and 0xC7 would then lower the sum. 128 comes
    // off at most once per byte: after ESC, @ and S the sum is 46, and 199 makes it 245, then 117.
    s += uint8_t(f[i]);
    if (s > 127) s -= 128;
  }
  EXPECT_EQ(uint8_t(f.back()), s);
  // The first coordinate, 199, is the 0xC7 right after @S.
  EXPECT_EQ(f.mid(1, 4), QByteArray("@S\xC7\0", 4));
}

TEST_F(ScoreboardTest, MicrotabMessagesAndResetFlags) {
  Type(17);
  // An empty operator message resets the display and sends an empty text.
  Scoreboard.SendMicrotabOperatorMessage(QString());
  const QByteArray msg = Take();
  EXPECT_TRUE(msg.startsWith(QByteArray("\x1b" "Ar\x03Q")));
  EXPECT_EQ(msg.mid(5, 10), QByteArray("\x1b" "AO00090" "01"));
  // The operator text leaves the display marked for a reset, which the next start of a clock
  // carries out.
  EXPECT_TRUE(Scoreboard.DisplayResetNeeded[1]);
  // The next running time resets the display first.
  Scoreboard.ScoreboardCountFrom(1, QStringLiteral("7"), NowMs() - 5000);
  // The reset goes out with the start itself; the running time waits for the next check.
  EXPECT_EQ(Take(), QByteArray("\x1b" "Ar\x03Q"));
  EXPECT_FALSE(Scoreboard.DisplayResetNeeded[1]);
  Scoreboard.CheckScoreboard();
  EXPECT_EQ(Take(), ToCp1252(MicrotabFrame(QStringLiteral("AS007     :05") + QString(11, QLatin1Char(' ')))));
}

TEST_F(ScoreboardTest, Display2TwoBoardsKeepTheirOwnFlags) {
  Type(18);
  SettingsControls.MicrotabWidth = QStringLiteral("2");
  Scoreboard.SendMicrotabOperatorMessage(QStringLiteral("Hello"));
  // The text is filled up with blanks to the width of eight: five letters and three blanks.
  EXPECT_EQ(Take(), ToCp1252(MicrotabFrame(QStringLiteral("BO00180") + QStringLiteral("01Hello   "))));
  EXPECT_TRUE(Scoreboard.DisplayResetNeeded[1]);
  EXPECT_FALSE(Scoreboard.DisplayResetNeeded[2]);
  // Board 2 runs: display C shows its time without a reset.
  Scoreboard.ScoreboardCountFrom(2, QStringLiteral("8"), NowMs() - 1000);
  Scoreboard.CheckScoreboard();
  const QByteArray c = Take();
  // Only display C's time is in the output. A reset taken from board 1's flag would have added a
  // frame in front of it.
  EXPECT_EQ(c, ToCp1252(Display2TimeText(QLatin1Char('C'), QStringLiteral("8     :01"))));
}

TEST_F(ScoreboardTest, MicrographRowsOfTheTwoBoardTypes) {
  // Type 24, board 2: time line at row 32, name line at row 48.
  EXPECT_EQ(ToCp1252(MicrographTimeLine(24, 2, "1", "x", "")).mid(1, 5), QByteArray("@S\0\0\x20", 5));
  EXPECT_EQ(ToCp1252(MicrographNameLine(2, "")).mid(1, 5), QByteArray("@S\0\0\x30", 5));
  // Type 25, board 2: row 16.
  EXPECT_EQ(ToCp1252(MicrographTimeLine(25, 2, "1", "x", "")).mid(1, 5), QByteArray("@S\0\0\x10", 5));
}

TEST_F(ScoreboardTest, ResultsAreHeldAndQueued) {
  Type(12);
  // SBDT is the hold in seconds. The first result is shown at 0 s and the second queued at 3 s; it
  // must be absent at 9.9 s and shown by 10.1 s. If the hold ran from its arrival it would come at
  // 13 s.
  Defaults.TimingData.SBDT = 10;
  Scoreboard.ResultToScoreboard(1, "1", 1, 10000, 0, false);
  Scoreboard.CheckScoreboard();
  EXPECT_EQ(Take(), QByteArray("#  1 1000\r"));
  Run(3000);
  Scoreboard.ResultToScoreboard(1, "2", 2, 20000, 0, false);
  Run(6900);  // 9.9 s after the first was shown
  EXPECT_TRUE(Take().isEmpty());
  Run(200);  // the second shows SBDT after the first, not when it came
  EXPECT_EQ(Take(), QByteArray("#  2 2000\r"));
  Run(10100);  // hold over, nobody on course: cleared
  EXPECT_EQ(Take(), QByteArray("#        \r"));
  EXPECT_EQ(Scoreboard.SBDisplay[1].CurrentMode, kSBCleared);
}

TEST_F(ScoreboardTest, TheTwentyFirstQueuedResultIsDropped) {
  Type(12);
  Defaults.TimingData.SBDT = 3;
  for (int i = 1; i <= 21; ++i) Scoreboard.ResultToScoreboard(1, QString::number(i), 0, 1000 * i, 0, false);
  // The queue takes twenty and refuses the next one. The list below ends with bib 20, so the
  // newest result is lost, not the oldest.
  EXPECT_EQ(Scoreboard.SBDisplay[1].NumInQueue, 20);
  QList<QByteArray> shown;
  // 775 ticks are 77.5 s, enough for twenty holds of 3 s, even with a tick lost at each change,
  // and the clear that follows.
  for (int i = 0; i < 25 * 31; ++i) {
    Run(100);
    for (const QByteArray& b : sent) shown << b;
    sent.clear();
  }
  ASSERT_EQ(shown.size(), 21);  // twenty results, then the clear
  EXPECT_EQ(shown[0], QByteArray("#  1  100\r"));
  EXPECT_EQ(shown[19], QByteArray("# 20 2000\r"));
  EXPECT_EQ(shown[20], QByteArray("#        \r"));
}

TEST_F(ScoreboardTest, AStartDuringAHoldRunsFromItsStartWhenTheHoldEnds) {
  Type(12);
  Defaults.TimingData.SBDT = 10;
  Scoreboard.ResultToScoreboard(1, "1", 1, 10000, 0, false);
  Scoreboard.CheckScoreboard();
  Take();
  const int32_t start = NowMs();
  Scoreboard.ScoreboardCountFrom(1, "9", start);
  // The start is only remembered: the mode stays held and nothing is written over the result on
  // show.
  EXPECT_EQ(Scoreboard.SBDisplay[1].CurrentMode, kSBHeld);
  Run(9900);
  EXPECT_TRUE(Take().isEmpty());
  Run(200);  // hold over at 10.1 s: the clock starts and shows 10 s
  EXPECT_EQ(Take(), QByteArray("#  9 10  \r"));
  EXPECT_EQ(Scoreboard.SBDisplay[1].CurrentMode, kSBRunning);
  Run(1000);
  EXPECT_EQ(Take(), QByteArray("#  9 11  \r"));
}

TEST_F(ScoreboardTest, AnEndOfRunDuringAHoldClearsAfterTheHold) {
  Type(12);
  Scoreboard.ResultToScoreboard(1, "1", 1, 10000, 0, false);
  Scoreboard.CheckScoreboard();
  Take();
  Scoreboard.ScoreboardCountFrom(1, "9", NowMs());
  // This takes back the start stored during the hold. Otherwise bib 9's clock would appear at its
  // end, as in the test above.
  Scoreboard.ClearScoreboardCount(1);
  // SBDT keeps its default here, and the two steps rely on that being ten seconds: quiet at 9.9 s,
  // cleared by 10.1 s.
  Run(9900);
  EXPECT_TRUE(Take().isEmpty());
  Run(200);
  EXPECT_EQ(Take(), QByteArray("#        \r"));
}

TEST_F(ScoreboardTest, BoardTwoOfAOneBoardTypeIsBoardOne) {
  Type(12);
  Scoreboard.ResultToScoreboard(2, "1", 1, 10000, 0, false);
  // Read before any check, while the result still waits in a queue. Type 12 has a single board, so
  // the call for board 2 lands in board 1's queue.
  EXPECT_EQ(Scoreboard.SBDisplay[1].NumInQueue, 1);
  EXPECT_EQ(Scoreboard.SBDisplay[2].NumInQueue, 0);
}

TEST_F(ScoreboardTest, DragEntrySpeedIsHeldEightSeconds) {
  Type(12);
  Defaults.TimingData.SBDT = 3;
  SetTimingScreenShowing(TimingScreen::DualDragCourse, true);
  // Called before the results, this makes the hold eight seconds although SBDT is 3: the second
  // result is still missing after 7.9 s and is out by 8.1 s.
  Scoreboard.SBDataSpeedNumForDragRacing(1, 1);
  Scoreboard.ResultToScoreboard(1, "1", 0, 45000, 0, false);
  Scoreboard.ResultToScoreboard(1, "1", 0, 46000, 0, false);
  Scoreboard.CheckScoreboard();
  Take();
  Run(7900);
  EXPECT_TRUE(Take().isEmpty());
  Run(200);
  EXPECT_FALSE(Take().isEmpty());
}

TEST_F(ScoreboardTest, HoldAndClockKeepGoingOverMidnight) {
  Type(12);
  Defaults.TimingData.SBDT = 10;
  At(23, 59, 55);
  Scoreboard.ResultToScoreboard(1, "1", 1, 10000, 0, false);
  Scoreboard.ResultToScoreboard(1, "2", 2, 20000, 0, false);
  Scoreboard.CheckScoreboard();
  EXPECT_EQ(Take(), QByteArray("#  1 1000\r"));
  Run(10100);  // 00:00:05.1: the second shows after its ten seconds, not a day later
  EXPECT_EQ(Take(), QByteArray("#  2 2000\r"));
  // A clock started before midnight counts on after it.
  At(23, 59, 59);
  // Removes the result still on show, so that the clock below starts at once and not after a hold.
  // Take then throws away the clear message.
  Scoreboard.ClearScoreboard(1);
  Take();
  // The start lies 70 s back at 23:59:59, so 1:11 falls due just as the day changes, when NowMs
  // drops back to 0.
  Scoreboard.ScoreboardCountFrom(1, "3", NowMs() - 70000);
  Run(2000);  // 00:00:01
  const QByteArray all = Take();
  EXPECT_TRUE(all.endsWith("#  3111  \r")) << all.toStdString();
}

TEST_F(ScoreboardTest, RunningTimeIsSentOncePerSecondAlsoAfterAnHour) {
  Type(21);
  Scoreboard.ScoreboardCountFrom(1, "3", NowMs() - 3'600'500);
  Run(5000);
  // The ticks run from 3600.6 s to 3605.5 s after the start, so six different whole seconds come
  // up, 3600 to 3605, with one message for each.
  EXPECT_EQ(sent.size(), 6);
}

TEST_F(ScoreboardTest, KestruneDigitsOneEvery200Ms) {
  Type(3);
  // After a reset every digit differs: ten blanks, rightmost first.
  Run(3000);
  // At one digit every 200 ms the ten take about two seconds; the third second shows that nothing
  // more follows. A message is 0, the digit's place counted from the right, the character and a
  // carriage return.
  ASSERT_EQ(sent.size(), 10);
  EXPECT_EQ(sent[0], QByteArray("00 \r"));
  EXPECT_EQ(sent[9], QByteArray("09 \r"));
  sent.clear();
  // A result whose text differs only in the last character: one message for digit 0.
  Scoreboard.SBDisplay[1].Sent = QStringLiteral("  1 1 1234");
  Scoreboard.SBDisplay[1].ToSend = QStringLiteral("  1 1 1235");
  Run(1000);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], QByteArray("005\r"));
  // Result layout of bib 7, rank 3, 1:02.34 and the letter codes.
  sent.clear();
  Scoreboard.ResultToScoreboard(1, "7", 3, 62345, 0, false);
  Scoreboard.CheckScoreboard();
  // Three places for the bib, two for the rank and five for the time, without colon or point.
  EXPECT_EQ(Scoreboard.SBDisplay[1].ToSend, QStringLiteral("  7 310234"));
  Scoreboard.SBDisplay[1].Sent = QStringLiteral("          ");
  Scoreboard.SBDisplay[1].ToSend = QStringLiteral("        Rp");
  sent.clear();
  Run(300);
  // The p stands rightmost, so it goes out first, as place 0, and is sent as the code 0xF3 instead
  // of its own letter.
  EXPECT_EQ(sent.value(0), QByteArray("00\xF3\r"));
}

TEST_F(ScoreboardTest, SouthernCrossShowsTheBibWhenTheClockStarts) {
  Type(6);
  Scoreboard.ScoreboardCountFrom(2, "42", NowMs());
  // Written by the start itself, with no check in between, and board 2 is named by the S2.
  EXPECT_EQ(Take(), QByteArray("\0S2 42                      \n\0", 30));
  Run(3000);  // no running time on these boards
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(ScoreboardTest, TextOutputRepeatsItsLineEverySecond) {
  Type(19);
  const int32_t slot = Add("7", "U16");
  Race.Comps[slot].FirstName = "Ann";
  Race.Comps[slot].LastName = "Berg";
  Race.Comps[slot].Team = "NOR";
  Scoreboard.ResultToScoreboard(1, "7", 3, 62345, 0, false);
  Run(3000);
  ASSERT_GE(sent.size(), 2);
  // Four places for the bib, twenty for the name, three for the team and eleven for the time, then
  // 49 blanks, four for the rank, five for the class and the carriage return: 97 in all.
  EXPECT_EQ(sent[0].size(), 97);
  EXPECT_EQ(sent[0], sent[1]);
  EXPECT_EQ(sent[0].mid(0, 27), QByteArray("   7Ann Berg            NOR"));
  EXPECT_EQ(sent[0].mid(87, 9), QByteArray("   3U16  "));
  // A name with a character outside the code page keeps the columns.
  Type(19);
  sent.clear();
  // Qt stores this character as two UTF-16 units, but it leaves as a single question mark. The
  // name has to be filled up by the characters sent, or the columns behind it would shift.
  Race.Comps[slot].FirstName = QStringLiteral("Ann\U0001F600");
  Scoreboard.ResultToScoreboard(1, "7", 3, 62345, 0, false);
  Scoreboard.CheckScoreboard();
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent[0].size(), 97);
  EXPECT_EQ(sent[0].mid(0, 38), QByteArray("   7Ann? Berg           NOR    1:02.34"));
  EXPECT_EQ(sent[0].mid(87, 9), QByteArray("   3U16  "));
  Race.Comps[slot].FirstName = "Ann";
  // A bib that is not in the race queues an empty line: nothing goes out.
  Type(19);
  sent.clear();
  Scoreboard.ResultToScoreboard(1, "99", 1, 1000, 0, false);
  Scoreboard.CheckScoreboard();
  EXPECT_TRUE(sent.isEmpty());
}

// A write must be smaller than the free space, so a message of just that size is dropped and not
// kept for later. With SharesTimerPort true the bytes take the timer's line and its free space
// instead, so the ten bytes free on the board's line no longer matter.
TEST_F(ScoreboardTest, FullBufferDropsAndSharedTimerPortTakesTheBytes) {
  Type(12);
  free = 10;  // the message is 10 bytes: not less than the free buffer
  Scoreboard.ClearScoreboard(1);
  EXPECT_TRUE(sent.isEmpty());
  QList<QByteArray> timer, ptb;
  Scoreboard.hooks.SharesTimerPort = [] { return true; };
  Scoreboard.hooks.TimerLine.FreeWriteBuffer = [] { return int64_t(4096); };
  Scoreboard.hooks.TimerLine.Write = [&](const QByteArray& b) { timer << b; };
  Scoreboard.hooks.PTBWriteToLine = [&](const QByteArray& b) {
    ptb << b;
    return true;
  };
  Scoreboard.ClearScoreboard(1);
  EXPECT_EQ(timer.value(0), QByteArray("#        \r"));
  Defaults.TimingData.Index = 16;
  // With this timer the text goes through PTBWriteToLine, cut to 24 characters and closed by a
  // zero byte: 30 characters become 25 bytes.
  Scoreboard.SendToScoreboard(QString(30, QLatin1Char('x')));
  ASSERT_EQ(ptb.size(), 1);
  EXPECT_EQ(ptb[0], QByteArray(24, 'x') + QByteArray(1, '\0'));
  EXPECT_TRUE(sent.isEmpty());
}

// The steps are called by hand with their number, so no time has to pass. A step sends its
// messages and also returns them with the delay until the next one, and both depend on the board
// type.
TEST_F(ScoreboardTest, TestPatternStepsAndTimes) {
  Type(15);
  Scoreboard.StartTest();
  SBTestStep s = Scoreboard.TestStep(0);
  EXPECT_EQ(s.DelayMs, 3000);
  EXPECT_EQ(Take(), QByteArray("\x80" "654321\r\n"));
  Scoreboard.TestStep(1);
  EXPECT_EQ(Take(), QByteArray("\x80" "111111\r\n"));
  Scoreboard.TestStep(10);
  EXPECT_EQ(Take(), QByteArray("\x80" "000000\r\n"));
  Type(19);
  s = Scoreboard.TestStep(0);
  EXPECT_EQ(ToCp1252(s.Messages[0]).size(), 97);
  Type(20);
  s = Scoreboard.TestStep(0);
  EXPECT_EQ(ToCp1252(s.Messages[0]).size(), 81);
  Type(4);
  s = Scoreboard.TestStep(13);
  EXPECT_EQ(s.DelayMs, 333);
  EXPECT_EQ(s.Messages, QStringList({"031\r", "136\r"}));
  Type(17);
  EXPECT_EQ(Scoreboard.TestStep(0).DelayMs, 30000);
  EXPECT_EQ(Scoreboard.TestStep(1).DelayMs, 5000);
  Scoreboard.StopTest();
  EXPECT_FALSE(Scoreboard.TestingScoreboard);
}

TEST_F(ScoreboardTest, CustomScoreboardFollowsBoardOne) {
  Type(12);
  const int32_t slot = Add("7");
  QList<std::pair<int, int>> times;
  int clears = 0;
  Scoreboard.hooks.CustomScoreboardActive = [] { return true; };
  Scoreboard.hooks.CustomScoreboardTime = [&](int32_t s, int32_t t) { times << std::pair<int, int>(s, t); };
  Scoreboard.hooks.CustomScoreboardClear = [&] { ++clears; };
  Scoreboard.ResultToScoreboard(1, "7", 1, 12345, 0, false);
  ASSERT_EQ(times.size(), 1);
  // The hook gets the competitor's slot in the race, not the bib, and the result with its
  // thousandths. It is called straight from ResultToScoreboard, without waiting for a check.
  EXPECT_EQ(times[0], (std::pair<int, int>(slot, 12345)));
  Scoreboard.ClearScoreboard(1);
  EXPECT_EQ(clears, 1);
  times.clear();
  Scoreboard.ScoreboardCountFrom(1, "7", NowMs() - 4500);
  Run(2100);  // two seconds after the start of the clock, whole seconds
  ASSERT_FALSE(times.isEmpty());
  // The clock stands at 4.5 + 2.1 = 6.6 s, and a running time is handed over cut to the second.
  EXPECT_EQ(times.back(), (std::pair<int, int>(slot, 6000)));
}

TEST_F(ScoreboardTest, LineSettingsOfTheTypes) {
  EXPECT_EQ(SBTypeNames().size(), kSBTypeCount);
  EXPECT_EQ(SBTypeNames()[13], QStringLiteral("TAG Heuer mode \"000\""));
  // The list is indexed by the type number, so its order must match the numbers used for SBIndex.
  EXPECT_EQ(SBBaudChoices(12), QList<int32_t>({1200}));
  EXPECT_EQ(SBParityOf(11), QLatin1Char('E'));
  EXPECT_EQ(SBDataBitsOf(12), 7);
  int two = 0;
  // The comparison is made first and adds 1 for each type with two boards.
  for (int t = 0; t < kSBTypeCount; ++t) two += NumberOfBoardsOf(t) == 2;
  EXPECT_EQ(two, 10);
  // The difference is taken the short way round the day: 1000 less (kMsPerDay - 1000) is 2000 -
  // kMsPerDay, and a day added gives 2000. The sign still tells which time is the later one.
  EXPECT_EQ(MsOfDayDiff(1000, kMsPerDay - 1000), 2000);
  EXPECT_EQ(MsOfDayDiff(kMsPerDay - 1000, 1000), -2000);
}

}  // namespace
