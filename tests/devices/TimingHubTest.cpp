/*
 * Drives a TTimingHub without hardware and checks where each impulse ends up. Input comes as timer
 * bytes through ReceiveTimerData, which parses them, or directly through AddTimeImpulse. With a
 * timing screen showing, its channels go to a queue read by TimeAvailable; without one they become
 * rows of the times grid, as net times do even with a screen. Speed trap inputs go to a second
 * grid and to hooks, and printer output leaves through hooks that the tests record. Screens, race
 * settings, clock and error log are globals, so the fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/TimerLines.h"
#include "devices/TimingHub.h"
#include "platform/Clock.h"
#include "platform/PTBDevice.h"
#include "core/TimingScreens.h"

namespace {
// Ten hours in milliseconds, which is also the time of day of the test clock. A system time taken
// during a test therefore equals this value.
constexpr int32_t k10h = 36'000'000;

// Gives each test a new hub with a serial timer of type 1 on port 3, no screen showing and no
// speed traps.
class TimingHubTest : public ::testing::Test {
 protected:
  // The order matters: InitTimingData sets up the new hub's timing data first, and UseSerialTimer
  // then puts the timer and its input maps on top.
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    ErrorLogText.clear();
    SettingsControls = SettingsControlsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    Race.Intermediates.NumST = 0;
    hub = std::make_unique<TTimingHub>();
    InitTimingData(hub->TimingData);
    UseSerialTimer(1);
  }
  // Screens left showing would send the next test's impulses to the queue instead of the grid, so
  // the five that these tests turn on are turned off. A test that shows another screen must add it
  // here.
  void TearDown() override {
    RaceOptions = RaceOptionsType{};
    Race.Intermediates.NumST = 0;
    for (auto s : {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DualDragCourse,
                   TimingScreen::XCTiming, TimingScreen::DifferentialShort})
      SetTimingScreenShowing(s, false);
    ClearTestClock();
    ErrorLogText.clear();
  }
  // Choosing a timer sets the default input maps again, so a test that changes an input assignment
  // does so after this call. Port 0 means that no port is set.
  void UseSerialTimer(int index, int port = 3) {
    hub->TimingData.SerialLAN = kConnectSerial;
    hub->TimingData.Index = int8_t(index);
    hub->TimingData.Port = int8_t(port);
    SetDefaultInputMaps(hub->TimingData);
  }
  // Latin-1 keeps one byte per character, so the positions built by TimerLine arrive unchanged.
  void Feed(const QString& line) { hub->ReceiveTimerData(line.toLatin1()); }
  // The outcome of one TimeAvailable call. ttime is the timer's time and stime the computer's,
  // both in milliseconds; when ok is false the other values, apart from seq, are not meaningful.
  struct Taken {
    bool ok = false;
    int32_t seq = 0, channel = 0, ttime = 0, stime = 0;
    QString bib;
    int64_t micro = 0;
  };
  // seq goes in and comes out: pass the last grid row already handled, 0 to start, and get the row
  // just taken. An impulse from the queue has no row and returns -1.
  Taken Take(int raceType, int32_t seq = 0) {
    Taken t;
    t.seq = seq;
    t.ok = hub->TimeAvailable(raceType, t.seq, t.channel, t.ttime, t.stime, t.bib, t.micro);
    return t;
  }
  // Column first, then row. Row 0 is the header, so the first impulse is in row 1.
  QString Cell(int col, int row) const { return hub->TimesGrid.Cell(col, row); }
  std::unique_ptr<TTimingHub> hub;
};

TEST_F(TimingHubTest, S4LineReachesTheQueueOfTheShowingScreen) {
  UseSerialTimer(6);
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  Feed(QStringLiteral("K03 12:34:56.789\r"));  // input 4 -> dual channel 3
  const Taken t = Take(2);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(3, t.channel);
  EXPECT_EQ(45'296'789, t.ttime);
  // The system time comes from the test clock, not from the 12:34:56.789 in the line.
  EXPECT_EQ(k10h, t.stime);
  EXPECT_EQ(-1, t.seq);
  // Taking an impulse removes it from the queue.
  EXPECT_FALSE(Take(2).ok);
  // On the single-course screen input 4 feeds no channel: nothing is queued.
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  Feed(QStringLiteral("K03 12:34:56.789\r"));
  EXPECT_FALSE(Take(1).ok);
}

TEST_F(TimingHubTest, FinishLockoutTakesAnImpulseExactlyTheDelayLater) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // The first two numbers are the channels for the single and the dual course, the third is the
  // timer's input; the time, the bib and the microsecond stamp follow. Channel 2 is the finish
  // here, with a lockout of 2,500 ms: 2,499 is refused and 2,500 is taken.
  hub->AddTimeImpulse(2, 2, 2, k10h, QString(), 0);
  hub->AddTimeImpulse(2, 2, 2, k10h + 2499, QString(), 0);
  hub->AddTimeImpulse(2, 2, 2, k10h + 2500, QString(), 0);
  // A start 1 s after a finish on the other channel passes its own lockout.
  hub->AddTimeImpulse(1, 1, 1, k10h + 3500, QString(), 0);
  std::vector<int32_t> times;
  // Empties the queue in the order of arrival, so the comparison checks the order as well as the
  // choice.
  for (Taken t = Take(1); t.ok; t = Take(1)) times.push_back(t.ttime);
  EXPECT_EQ((std::vector<int32_t>{k10h, k10h + 2500, k10h + 3500}), times);
}

TEST_F(TimingHubTest, TheLockoutSpansMidnight) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  struct Case {
    int32_t first, second;
    int queued;
  };
  // The day has 86,400,000 ms. From 86,399,800 to 200 is 400 ms, inside the lockout of 2,500; to
  // 2,400 it is 2,600 ms, outside. The last pair steps back by nearly a day, which must not be
  // taken for a short step across midnight.
  const Case cases[] = {
      {86'399'800, 200, 1},             // 23:59:59.800 and 00:00:00.200: one impulse
      {k10h - 200, k10h + 200, 1},      // the same pair at 10:00
      {86'399'800, 2'400, 2},           // 2.6 s apart across midnight
      {200, 86'399'800, 2},             // an earlier time: the timer was reset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    // Clears the lockouts along with the queue, so no case is measured against the time of the one
    // before.
    hub->TimeQueueClear();
    hub->AddTimeImpulse(2, 2, 2, c.first, QString(), 0);
    hub->AddTimeImpulse(2, 2, 2, c.second, QString(), 0);
    EXPECT_EQ(c.queued, hub->TimeQueueCount());
  }
  // The times grid of the hub takes its lockout the same way.
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  hub->AddTimeImpulse(2, 2, 2, 86'399'800, QString(), 0);
  hub->AddTimeImpulse(2, 2, 2, 200, QString(), 0);
  // A locked-out impulse is not dropped from the grid: it gets its row with this label, where the
  // queue would simply not take it.
  EXPECT_EQ(QStringLiteral("Ignored/Ignored"), Cell(tgAction, 2));
}

TEST_F(TimingHubTest, AClearedBufferTakesTheFirstLineAfterAReconnect) {
  UseSerialTimer(24);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // The text fills positions 1 to 28: bib at 4, input at 14, time at 17. Blanks and the CR
  // complete the 31.
  const QString finish = TimerLine(31).Put(1, "TN 0011      01 10:00:05.432").Text();
  // Left in front of the line, the half line pushes "TN" out of the buffer.
  Feed(finish.left(23));
  // 23 + 31 = 54 characters, 4 more than the buffer holds, so the oldest 4 drop out.
  Feed(finish);
  EXPECT_EQ(0, hub->TimeQueueCount());
  Feed(finish.left(23));
  // Same half line as before, but now removed before the whole line comes. After a reconnect this
  // call has to precede the first new byte.
  hub->ClearTimerInString();
  Feed(finish);
  const Taken t = Take(1);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(36'005'432, t.ttime);
  EXPECT_EQ(QStringLiteral("11"), t.bib) << "the timer's zeros are no part of the bib";
}

TEST_F(TimingHubTest, LockoutsFollowTheSettingsAndAnEarlierTimeIsTaken) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub->TimingData.Delay[1][1] = 100;  // start lockout, odd channels
  hub->AddTimeImpulse(3, 0, 3, k10h, QString(), 0);
  // Refused, and it must not move the lockout either: counted from here, the next impulse would be
  // only 50 ms later and would be refused too.
  hub->AddTimeImpulse(3, 0, 3, k10h + 50, QString(), 0);   // inside 100 ms
  hub->AddTimeImpulse(3, 0, 3, k10h + 100, QString(), 0);  // on the boundary
  // Five seconds back cannot be a bounce of the same impulse, so the lockout does not hold it up.
  // Three of the four are queued.
  hub->AddTimeImpulse(3, 0, 3, k10h - 5000, QString(), 0);  // earlier: taken
  EXPECT_EQ(3, hub->TimeQueueCount());
}

// The channels a screen accepts, in rising order, because they are offered and taken in that
// order.
struct FilterCase {
  TimingScreen screen;
  int raceType;
  std::vector<int32_t> queued;  // of channels 1..9 offered
};

TEST_F(TimingHubTest, EachScreenQueuesOnlyItsChannels) {
  const std::vector<FilterCase> cases = {
      {TimingScreen::SingleCourse, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {TimingScreen::XCTiming, 1, {1, 2}},
      {TimingScreen::DualCourse, 2, {1, 2, 3, 4}},
      {TimingScreen::DualDragCourse, 2, {1, 2, 3, 4}},
      {TimingScreen::DifferentialShort, 2, {2, 4}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(int(c.screen));
    hub->TimeQueueClear();
    SetTimingScreenShowing(c.screen, true);
    // The channels are 10 s apart, well beyond the lockouts, so a gap in the result can come only
    // from the screen's filter. Channel 9 belongs to none of these screens.
    for (int32_t ch = 1; ch <= 9; ++ch) hub->AddTimeImpulse(ch, ch, ch, k10h + ch * 10'000, QString(), 0);
    std::vector<int32_t> got;
    for (Taken t = Take(c.raceType); t.ok; t = Take(c.raceType)) got.push_back(t.channel);
    EXPECT_EQ(c.queued, got);
    // Only one screen may show at a time here, or its channels would mix with those of the next
    // case.
    SetTimingScreenShowing(c.screen, false);
  }
  EXPECT_EQ(0, hub->TimeSequence) << "queued impulses never become grid rows";
}

TEST_F(TimingHubTest, AFullQueueRefusesTheNewImpulseAndKeepsTheWaitingOnes) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // Turns through channels 3 to 8, 10 s apart, so no impulse is lost to a lockout. The bib carries
  // the running number, by which the order is checked below. The queue holds 399, so the one with
  // number 399 is refused.
  for (int i = 0; i < 400; ++i) hub->AddTimeImpulse(3 + i % 6, 0, 3, k10h + i * 10'000, QString::number(i), 0);
  EXPECT_EQ(399, hub->TimeQueueCount());
  EXPECT_TRUE(ErrorLogText.startsWith(QStringLiteral("TimingTest 3 Time queue full"))) << ErrorLogText.toStdString();
  for (int i = 0; i < 399; ++i) {
    const Taken t = Take(1);
    ASSERT_TRUE(t.ok) << i;
    // Numbers 0 to 398 come out in order: a full queue gives up the newcomer, never an impulse
    // that was already waiting.
    EXPECT_EQ(QString::number(i), t.bib);
  }
  EXPECT_FALSE(Take(1).ok);
  // The refused impulse did not lock its channel.
  hub->AddTimeImpulse(3 + 399 % 6, 0, 3, k10h + 399 * 10'000, QString(), 0);
  EXPECT_TRUE(Take(1).ok);
}

TEST_F(TimingHubTest, ClearEmptiesTheQueueAndTheLockouts) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub->AddTimeImpulse(1, 1, 1, k10h, QString(), 0);
  hub->TimeQueueClear();
  EXPECT_FALSE(Take(1).ok);
  // Only 10 ms after the start before the clearing, so it passes only if the lockout went with the
  // queue.
  hub->AddTimeImpulse(1, 1, 1, k10h + 10, QString(), 0);
  EXPECT_TRUE(Take(1).ok);
}

TEST_F(TimingHubTest, WithoutAScreenImpulsesBecomeGridRowsWithTheirLockouts) {
  Feed(TimerLine(31).Put(1, "T ").Put(13, " 1").Put(16, "10:00:05.123456").Text());
  EXPECT_EQ(1, hub->TimeSequence);
  // The header and one row.
  EXPECT_EQ(2, hub->TimesGrid.RowCount());
  EXPECT_EQ(QStringLiteral("1"), Cell(tgSeq, 1));
  EXPECT_EQ(QStringLiteral("1 / 1"), Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("10:00:05.123"), Cell(tgFromTimer, 1));
  // A row waits with blanks around the slash until SetTimeAction or a reader of net times replaces
  // the text.
  EXPECT_EQ(QString(11, QLatin1Char(' ')) + QLatin1Char('/'), Cell(tgAction, 1));
  EXPECT_EQ(QStringLiteral("10:00:00"), Cell(tgSystemTime, 1));
  // One second later is still inside the start lockout. The impulse counts in the sequence and
  // gets row 2, marked as ignored, and the grid's current row moves to it.
  hub->AddTimeImpulse(1, 1, 1, 36'005'123 + 1000, QString(), 0);
  EXPECT_EQ(QStringLiteral("Ignored/Ignored"), Cell(tgAction, 2));
  EXPECT_EQ(2, hub->TimesGrid.Row());
  // Both channels 0: nothing at all.
  hub->AddTimeImpulse(0, 0, 9, k10h, QString(), 0);
  EXPECT_EQ(2, hub->TimeSequence);
}

// Net times stay in the grid even while a screen is showing. The reader walks the rows after the
// given sequence number and marks the one it takes, so two things prevent a second delivery: the
// number and the mark.
TEST_F(TimingHubTest, NetTimesAreReadFromTheGridOnceEach) {
  UseSerialTimer(22);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  Feed(TimerLine(31).Put(1, "R ").Put(7, "   42").Put(16, "00:01:23.450").Text());
  // The channel 1042, which is 1000 plus the bib, is shown as E and the bib.
  EXPECT_EQ(QStringLiteral("E42"), Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("1:23.450"), Cell(tgFromTimer, 1));
  Taken t = Take(1, 0);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(1042, t.channel);
  EXPECT_EQ(83'450, t.ttime);
  EXPECT_EQ(k10h, t.stime);
  EXPECT_EQ(1, t.seq);
  // This mark keeps the row from being delivered again when a reader starts over from 0.
  EXPECT_EQ(QStringLiteral("used"), Cell(tgAction, 1));
  EXPECT_FALSE(Take(1, t.seq).ok);

  // A line that starts with TA needs no time: its time field is blank here, and the result is DNF
  // with -1 as the time.
  Feed(TimerLine(31).Put(1, "TA").Put(7, "    7").Text());
  EXPECT_EQ(QStringLiteral("DNF"), Cell(tgFromTimer, 2));
  t = Take(1, t.seq);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(1007, t.channel);
  EXPECT_EQ(-1, t.ttime);
  EXPECT_EQ(2, t.seq);

  // Starting again from 0 after every row was taken delivers nothing twice.
  for (int mode : {1, 2}) {
    const Taken again = Take(mode, 0);
    EXPECT_FALSE(again.ok) << mode;
    EXPECT_EQ(2, again.seq) << mode;
  }
}

TEST_F(TimingHubTest, NetTimesSkipTakenRowsAndHonourTheHalves) {
  UseSerialTimer(25);
  // Without a screen, channels above 1000 go into the grid as net times, here in rows 1 to 3.
  for (int bib : {5, 6, 7}) hub->AddTimeImpulse(1000 + bib, 1000 + bib, 1000 + bib, 60'000 + bib, QString(), 0);
  // Any label set from outside counts as taken, not just the word that the reader itself writes.
  hub->SetTimeAction(2, QStringLiteral("Bib 6 done"));
  Taken t = Take(1, 0);
  EXPECT_EQ(1005, t.channel);
  t = Take(1, t.seq);  // row 2 is labelled: skipped
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(1007, t.channel);
  EXPECT_EQ(3, t.seq);
}

TEST_F(TimingHubTest, SetTimeActionLabelsOnlyAnExistingRow) {
  hub->AddTimeImpulse(1, 1, 1, k10h, QString(), 0);
  const QString before = Cell(tgAction, 1);
  // -1 is the number that queued impulses come with, so it must change nothing, just like 7, which
  // lies past the last row.
  hub->SetTimeAction(-1, QStringLiteral("x"));
  hub->SetTimeAction(7, QStringLiteral("x"));
  EXPECT_EQ(before, Cell(tgAction, 1));
  hub->SetTimeAction(1, QStringLiteral("Start 12"));
  EXPECT_EQ(QStringLiteral("Start 12"), Cell(tgAction, 1));
}

// Each kind of connection looks at its own field: Port for serial, LANTimerIndex for LAN,
// USBTimerIndex for USB. That is why the switch to USB reads as not set although the LAN index is
// still 3.
TEST_F(TimingHubTest, TimerSetByConnectionKind) {
  EXPECT_TRUE(hub->TimerSet());
  hub->TimingData.Port = 0;
  EXPECT_FALSE(hub->TimerSet());
  hub->TimingData.SerialLAN = kConnectLAN;
  EXPECT_FALSE(hub->TimerSet());
  hub->TimingData.LANTimerIndex = 3;
  EXPECT_TRUE(hub->TimerSet());
  hub->TimingData.SerialLAN = kConnectUSB;
  EXPECT_FALSE(hub->TimerSet());
  hub->TimingData.USBTimerIndex = 1;
  EXPECT_TRUE(hub->TimerSet());
  EXPECT_EQ(QStringLiteral("Timer: USB, ALGE Timy\r"), hub->TimerDescription());
}

TEST_F(TimingHubTest, ReceiveEventStopsAfter10000Characters) {
  // One more than the limit. The return value counts all bytes received, while only the first
  // 10,000 reach the raw text and the excess is logged; exactly 10,000 raises no entry.
  QByteArray burst(10'001, 'x');
  EXPECT_EQ(10'001, hub->ReceiveTimerData(burst));
  EXPECT_EQ(10'000, hub->RawDataText.size());
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("Possible infinite loop stopped!")));
  ErrorLogText.clear();
  EXPECT_EQ(10'000, hub->ReceiveTimerData(QByteArray(10'000, 'x')));
  EXPECT_TRUE(ErrorLogText.isEmpty());
}

TEST_F(TimingHubTest, RawDataShowsTheDisplayForm) {
  QString shown;
  // The hook gets the display text piece by piece, and the pieces joined must equal RawDataText.
  hub->hooks.RawData = [&](const QString& s) { shown += s; };
  // Five plain bytes and two high ones: CR becomes a line break, the line feed (10), byte 200 its
  // code, and 255 nothing.
  hub->ReceiveTimerData(QByteArray("T 1\r\n") + char(200) + char(255));
  EXPECT_EQ(QStringLiteral("T 1\r\n(10)(200)"), hub->RawDataText);
  EXPECT_EQ(hub->RawDataText, shown);
}

// ---------------------------------------------------------------- speed traps

struct TrapCalls {
  // One entry per hook call, in order: S or E for start or end, with L or R in front for the left
  // or right course, then the trap number and the time, as in "S1 36000000".
  QStringList calls;
  // The hooks keep a pointer to this object, so no impulse may be added to the hub after it is
  // gone.
  void Install(TTimingHub& hub) {
    hub.hooks.SpeedTrapStartReceived = [this](int32_t n, int32_t t) { calls << QStringLiteral("S%1 %2").arg(n).arg(t); };
    hub.hooks.SpeedTrapEndReceived = [this](int32_t n, int32_t t) { calls << QStringLiteral("E%1 %2").arg(n).arg(t); };
    // The hooks for the two courses take 64 bits because they carry microseconds: 36,000,000,123
    // does not fit into 32.
    hub.hooks.LeftSpeedTrapStartReceived = [this](int64_t n, int64_t t) { calls << QStringLiteral("LS%1 %2").arg(n).arg(t); };
    hub.hooks.LeftSpeedTrapEndReceived = [this](int64_t n, int64_t t) { calls << QStringLiteral("LE%1 %2").arg(n).arg(t); };
    hub.hooks.RightSpeedTrapStartReceived = [this](int64_t n, int64_t t) { calls << QStringLiteral("RS%1 %2").arg(n).arg(t); };
    hub.hooks.RightSpeedTrapEndReceived = [this](int64_t n, int64_t t) { calls << QStringLiteral("RE%1 %2").arg(n).arg(t); };
  }
};

TEST_F(TimingHubTest, SpeedTrapRowAndCallOnlyWithinTheRacesTraps) {
  TrapCalls trap;
  trap.Install(*hub);
  Race.Intermediates.NumST = 1;
  // Trap 1 starts at input 3. The impulse below has 0 as its single-course channel, so it serves
  // the trap alone.
  hub->TimingData.STStart[1] = 3;
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub->AddTimeImpulse(0, 3, 3, k10h, QString(), 0);
  EXPECT_EQ(QStringList{QStringLiteral("S1 36000000")}, trap.calls);
  EXPECT_EQ(QStringLiteral("Speed 1 Start"), hub->SpeedGrid.Cell(tgAction, 1));
  EXPECT_EQ(QStringLiteral("3"), hub->SpeedGrid.Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("10:00:00.000"), hub->SpeedGrid.Cell(tgFromTimer, 1));
  Race.Intermediates.NumST = 0;
  // With no traps in the race the assignment to input 3 remains but calls no hook. The impulse
  // still gets its row in the speed grid.
  hub->AddTimeImpulse(0, 3, 3, k10h + 5000, QString(), 0);
  EXPECT_EQ(1, trap.calls.size());
  EXPECT_EQ(3, hub->SpeedGrid.RowCount());
  EXPECT_EQ(QStringLiteral("2"), hub->SpeedGrid.Cell(tgSeq, 2));
}

TEST_F(TimingHubTest, OneInputCanEndOneTrapAndStartTheNext) {
  TrapCalls trap;
  trap.Install(*hub);
  Race.Intermediates.NumST = 2;
  hub->TimingData.STEnd[1] = 5;
  hub->TimingData.STStart[2] = 5;
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub->AddTimeImpulse(0, 0, 5, k10h, QString(), 0);
  // The end of trap 1 is reported before the start of trap 2, and the single impulse fills two
  // rows in the same order.
  EXPECT_EQ((QStringList{QStringLiteral("E1 36000000"), QStringLiteral("S2 36000000")}), trap.calls);
  EXPECT_EQ(QStringLiteral("Speed 1 End"), hub->SpeedGrid.Cell(tgAction, 1));
  EXPECT_EQ(QStringLiteral("Speed 2 Start"), hub->SpeedGrid.Cell(tgAction, 2));
}

TEST_F(TimingHubTest, DualTrapsGoOnlyToTheDragScreenWithTheMicroStamp) {
  TrapCalls trap;
  trap.Install(*hub);
  // The left and right assignments apply to a dual race, so the race type has to be changed from
  // the fixture's single.
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  Race.Intermediates.NumST = 1;
  hub->TimingData.DSTLSt[1] = 6;
  hub->TimingData.DSTRFini[1] = 7;
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  // On the ordinary dual screen the row gets its label, but no hook is called.
  hub->AddTimeImpulse(0, 0, 6, k10h, QString(), 36'000'000'123LL);
  EXPECT_TRUE(trap.calls.isEmpty());
  EXPECT_EQ(QStringLiteral("LSpeed 1 Start"), hub->SpeedGrid.Cell(tgAction, 1));
  SetTimingScreenShowing(TimingScreen::DualCourse, false);
  SetTimingScreenShowing(TimingScreen::DualDragCourse, true);
  // On the drag screen the hook receives the microsecond stamp, the last argument, and not the
  // milliseconds.
  hub->AddTimeImpulse(0, 0, 7, k10h, QString(), 36'000'000'456LL);
  EXPECT_EQ(QStringList{QStringLiteral("RE1 36000000456")}, trap.calls);
  EXPECT_EQ(QStringLiteral("RSpeed 1 End"), hub->SpeedGrid.Cell(tgAction, 2));
}

TEST_F(TimingHubTest, SingleCourseStartsAndFinishesAreLeftToTheScreensTrapCheck) {
  TrapCalls trap;
  trap.Install(*hub);
  Race.Intermediates.NumST = 1;
  // Input 2 is also the finish channel. For an impulse that has such a channel the hub neither
  // calls the hook nor labels a row, so the trap is not handled twice.
  hub->TimingData.STStart[1] = 2;
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  hub->AddTimeImpulse(2, 2, 2, k10h, QString(), 0);
  EXPECT_TRUE(trap.calls.isEmpty());
  EXPECT_EQ(QString(), hub->SpeedGrid.Cell(tgAction, 1));
}

// ------------------------------------------------------------- timer printers

struct PortSink {
  // The free space that the hub is told about. It starts as the whole output buffer, and tests
  // lower it to make a write fail to fit.
  int64_t free = kSerialOutputBufferSize;
  QList<QByteArray> written;
  // Both hooks refer to this object, so it has to live as long as the hub writes.
  void Install(TTimingHub& hub) {
    hub.hooks.TimerFreeWriteBuffer = [this] { return free; };
    hub.hooks.TimerWrite = [this](const QByteArray& b) { written << b; };
  }
};

TEST_F(TimingHubTest, PrinterLinesByteForByte) {
  PortSink port;
  port.Install(*hub);
  struct Case {
    int index;
    QString text;
    QByteArray bytes;
  };
  // The four hex digits after the tab add up the bytes between "#" and the tab. For "PL AB" that
  // is 50 + 4C + 20 + 41 + 42 = 13F, so 013F. The row of 120 characters shows that a Timy line is
  // cut to 99.
  const std::vector<Case> cases = {
      {24, QStringLiteral("AB"), QByteArray("#PL AB\t013F\r\n")},
      {25, QStringLiteral("AB"), QByteArray("#PL AB\t013F\r\n")},
      {15, QStringLiteral("12 Hansen  1:02.34"), QByteArray("DTP12 Hansen  1:02.34\r")},
      {21, QString(120, QLatin1Char('x')), QByteArray("DTP") + QByteArray(99, 'x') + "\r"},
      {18, QStringLiteral("Bib 7"), QByteArray("\x19") + "Bib 7\r\n"},
      {24, QStringLiteral("\xC5sa"), QByteArray("#PL \xC5sa\t") + "0255\r\n"},
      // The checksum is the sum of the bytes sent: Š is 0x8A, Ž 0x8E, € 0x80.
      {24, QStringLiteral("12  Šimon Žan"), QByteArray("#PL 12  \x8Aimon \x8E" "an\t") + "0519\r\n"},
      {24, QStringLiteral("€") + QString(24, QLatin1Char(' ')),
       QByteArray("#PL \x80") + QByteArray(24, ' ') + "\t043C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    UseSerialTimer(c.index);
    ASSERT_TRUE(hub->IsAPrintingTimer());
    port.written.clear();
    hub->SendToPrinter(c.text);
    ASSERT_EQ(1, port.written.size());
    EXPECT_EQ(c.bytes, port.written.first());
  }
  // The REI2 skips an empty line; the others send it.
  UseSerialTimer(18);
  port.written.clear();
  hub->SendToPrinter(QString());
  EXPECT_TRUE(port.written.isEmpty());
  UseSerialTimer(15);
  // The REI2 call before wrote nothing, so the first entry checked below comes from this call.
  hub->SendToPrinter(QString());
  EXPECT_EQ(QByteArray("DTP\r"), port.written.value(0));
}

TEST_F(TimingHubTest, PrinterLineThatDoesNotFitTheOutputBufferIsDropped) {
  PortSink port;
  port.Install(*hub);
  UseSerialTimer(15);
  // The line has exactly 8 bytes and 8 are free, which is refused: a printer line needs one byte
  // more than its own length.
  port.free = 4 + 4;  // "DTP" + 4 characters + CR needs more than 8
  hub->SendToPrinter(QStringLiteral("ABCD"));
  EXPECT_TRUE(port.written.isEmpty());
  port.free = 9;
  hub->SendToPrinter(QStringLiteral("ABCD"));
  EXPECT_EQ(1, port.written.size());
  UseSerialTimer(24);
  // 13 bytes free for a line of 13, refused in the same way. The count of 1 below is still the
  // line from the Timy.
  port.free = QByteArray("#PL AB\t013F\r\n").size();  // the line must be shorter than the free space
  hub->SendToPrinter(QStringLiteral("AB"));
  EXPECT_EQ(1, port.written.size());
}

TEST_F(TimingHubTest, AWriteToTheTimerPortIsDroppedWhenItDoesNotFit) {
  PortSink port;
  port.Install(*hub);
  port.free = 0;
  EXPECT_FALSE(hub->WriteToTimerPort(QByteArray(1, char(17))));
  // Unlike a printer line, a direct write may fill the free space exactly: one byte goes into one
  // free byte.
  port.free = 1;
  EXPECT_TRUE(hub->WriteToTimerPort(QByteArray(1, char(17))));
  EXPECT_EQ(QList<QByteArray>{QByteArray(1, char(17))}, port.written);
}

TEST_F(TimingHubTest, NothingIsPrintedWithTimerPrintingOff) {
  PortSink port;
  port.Install(*hub);
  UseSerialTimer(24);
  // SetUp makes these settings anew for the next test, so the switch need not be turned on again
  // here.
  SettingsControls.TimerPrinterChecked = false;
  hub->SendToPrinter(QStringLiteral("AB"));
  EXPECT_TRUE(port.written.isEmpty());
}

TEST_F(TimingHubTest, PrintingTimers) {
  UseSerialTimer(1);
  EXPECT_FALSE(hub->IsAPrintingTimer());
  UseSerialTimer(15, 0);  // a Timy without a port
  EXPECT_FALSE(hub->IsAPrintingTimer());
  hub->TimingData.SerialLAN = kConnectUSB;
  hub->TimingData.USBTimerIndex = 1;
  // Being a Timy is not enough to print: the kind of connection decides as well.
  EXPECT_TRUE(hub->TIMY());
  EXPECT_FALSE(hub->IsAPrintingTimer()) << "a Timy on USB has no printer the program can reach";
  hub->TimingData.SerialLAN = kConnectLAN;
  hub->TimingData.LANTimerIndex = 2;
  EXPECT_TRUE(hub->CP540());
  QList<QByteArray> lan;
  hub->hooks.LANTimerConnected = [] { return true; };
  hub->hooks.LANTimerWrite = [&](const QByteArray& b) { lan << b; };
  // Over LAN the line ends with the tab, without the checksum and the CR and LF that the serial
  // line has.
  hub->SendToPrinter(QStringLiteral("AB"));
  EXPECT_EQ(QList<QByteArray>{QByteArray("#PL AB\t")}, lan);
}

// ---------------------------------------------------------------------- PTB

TEST_F(TimingHubTest, PTBMessagesAreParsedAsTAGLinesAndItsPrinterGets24Characters) {
  // The simulator stands in for the device behind the global PTB functions. It is a local object,
  // so the previous device is put back before the test ends.
  PTBSimulator sim;
  sim.PresentPorts = {4};
  PTBDevice* old = SetPTBDevice(&sim);
  UseSerialTimer(16, 4);
  hub->PTBHandle = PTB_Open(4);
  ASSERT_NE(0, hub->PTBHandle);
  PTB_EnableMessage(hub->PTBHandle, -1);
  hub->PTBOpen = true;
  // The CR is cut off because a PTB message ends with a NUL instead. The hub must supply the line
  // end itself, which is why the raw text below shows a line break.
  const QString line = TimerLine(31).Put(1, "T ").Put(13, " 2").Put(16, "10:00:05.123456").Text().chopped(1);
  sim.Messages << line.toLatin1() + QByteArray(1, '\0');
  hub->PollPTBMessages();
  EXPECT_EQ(QStringLiteral("2 / 2"), Cell(tgInput, 1));
  EXPECT_EQ(QStringLiteral("10:00:05.123"), Cell(tgFromTimer, 1));
  EXPECT_EQ(line + QStringLiteral("\r\n"), hub->RawDataText);

  hub->SendToPrinter(QStringLiteral("123456789012345"));
  ASSERT_EQ(1, sim.PrinterLines.size());
  // 15 characters are filled up with 9 blanks to 24, and a NUL follows as byte 25.
  EXPECT_EQ(QByteArray("123456789012345         ") + QByteArray(1, '\0'), sim.PrinterLines.first());
  // The printer's bytes are code page 1252 too, and a character outside it
  // is one byte, so the line keeps its length.
  hub->SendToPrinter(QStringLiteral("€ Šimon \U0001F600 x"));
  ASSERT_EQ(2, sim.PrinterLines.size());
  // 11 bytes and 13 blanks make 24. The emoji takes two units in a QString but becomes a single
  // "?"; counting units would leave the line one blank short.
  EXPECT_EQ(QByteArray("\x80 \x8Aimon ? x") + QByteArray(13, ' ') + QByteArray(1, '\0'), sim.PrinterLines.last());

  sim.Messages << QByteArray("x");
  // A message is waiting but fetching it fails, which must end up in the error log.
  sim.FailGetMessage = true;
  hub->PollPTBMessages();
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("PTB_GetMessage failed.")));
  SetPTBDevice(old);
}

// Without a simulator there is no device: opening returns the handle 0, and no messages are
// counted for it.
TEST(PTBDevice, NotPresentByDefault) {
  EXPECT_EQ(0, PTB_Open(1));
  EXPECT_EQ(0, PTB_GetMessageCount(0));
  // Starts with content to show that a failed fetch empties the buffer, so a caller cannot read an
  // old message again.
  QByteArray m("x");
  EXPECT_FALSE(PTB_GetMessage(0, m));
  EXPECT_TRUE(m.isEmpty());
}
}  // namespace
