#pragma once
// The wired scoreboard line of the timing hub, headless: one or two boards
// of one of 27 board types on one serial line. The timing screens hand it
// results, starts and ends of runs; the hub's 100 ms tick (CheckScoreboard)
// moves each board from state to state and sends what is due. Every byte
// leaves through SendToScoreboard, which hands it to the sink the hub
// installs (its scoreboard port, or the timer's port when the board shares
// it, or the PTB line): tests install their own sinks and read the bytes.
//
// Board times are milliseconds of the day. Every "how long since" is taken
// modulo one day, so a race that runs over midnight keeps its boards alive.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "core/Lib.h"
#include "core/TimingData.h"

inline constexpr int kSBTypeCount = 27;  // board types 0..26
inline constexpr int kSBQueueSize = 20;

// CurrentMode of a board.
inline constexpr int32_t kSBRunning = 2;
inline constexpr int32_t kSBHeld = 3;
inline constexpr int32_t kSBCleared = 4;

// The board type list of the hub, in item order.
const QStringList& SBTypeNames();
int32_t NumberOfBoardsOf(int32_t type);
// The line speeds the type offers (empty for "none"), its parity letter and data bits.
QList<int32_t> SBBaudChoices(int32_t type);
QChar SBParityOf(int32_t type);
int32_t SBDataBitsOf(int32_t type);

// now - then, modulo one day, in -12 h .. +12 h: a moment a little in the
// future gives a small negative number, one just before midnight a small
// positive one.
int32_t MsOfDayDiff(int32_t now, int32_t then);
// A moment of the day for a field where 0 means "none": taken modulo one
// day, with midnight itself kept as 86,400,000.
int32_t MsOfDayStamp(int64_t ms);

// A time split for a board: H, M, S, F (ms). In seconds mode M carries the
// hundreds and S the tens and units of the seconds.
struct SBTimeParts {
  int32_t H = 0, M = 0, S = 0, F = 0;
};
SBTimeParts SplitBoardTime(int32_t t, bool secondsMode);

// ---- Microgate encoders that only build text
// ESC + body + ETX + the check character.
QString MicrotabFrame(const QString& body);
QString Display2Frame(const QString& body);
QString MicrotabTimeText(const QString& text);
QString Display2TimeText(QChar letter, const QString& text);
QString MicrographTextLine(int32_t n, const QString& text);
QString MicrographField(int32_t x, int32_t y, const QString& text);
// Type 24 puts board 2's time line on line 3.
QString MicrographTimeLine(int32_t type, int32_t board, const QString& bib, const QString& time, const QString& rank);
QString MicrographNameLine(int32_t line, const QString& name);
// Only type 23 carries the name.
QString MicrographWideLine(int32_t type, int32_t line, int32_t rank, const QString& bib, const QString& name,
                           const QString& time, bool running);
// The six characters reversed, or "000000" when t is not six long.
QString ReverseSixDigits(const QString& t);

struct SBDisplayType {
  QString ToSend;  // Kestrune boards: the ten characters to show
  QString Sent;    // Kestrune boards: the ten characters the board shows
  int32_t LastSend = 0;
  std::array<QString, kSBQueueSize + 1> Queue;  // [1..20], [1] is next
  int32_t NumInQueue = 0;
  int32_t CurrentMode = 0;
  int32_t RunningStart = 0;       // 0 = nothing pending
  int32_t TimeOfLastDisplay = 0;  // 0 = nothing shown yet
  int32_t LastAlgeSend = 0;       // 0 = send the next running message at once
  int32_t RunningTime = 0;        // 0 = no one on course
  int32_t DragRacingSpeedNum = 0;
};

// Where the bytes go. FreeWriteBuffer answers 0 for a closed port.
struct ScoreboardSink {
  std::function<int64_t()> FreeWriteBuffer;
  std::function<void(const QByteArray&)> Write;
};

// One step of the test pattern of the test button.
struct SBTestStep {
  QStringList Messages;  // sent in order
  QStringList Labels;    // what each board should show
  int32_t DelayMs = 0;   // until the next step
};

class TScoreboard {
 public:
  TScoreboard();

  // The hub's working copy of the timing settings; the hold time SBDT is
  // always read from the stored settings (Defaults.TimingData).
  TimingDataType* TimingData;

  std::array<SBDisplayType, 3> SBDisplay;  // [1..2]
  std::array<QString, 3> OnCourseBib;      // [1..2]
  QString RTNMScoreboardString;
  bool TestingScoreboard = false;
  // Microgate displays that show a scrolling message: [1] A/B, [2] C.
  std::array<bool, 3> DisplayResetNeeded{};

  struct Hooks {
    ScoreboardSink BoardLine;  // the scoreboard port
    ScoreboardSink TimerLine;  // the timer's port
    // The scoreboard port list shows the timer's port.
    std::function<bool()> SharesTimerPort;
    // The PTB line: false when the device is not open.
    std::function<bool(const QByteArray&)> PTBWriteToLine;
    // The cross-country screen's character for canoe-slalom results.
    std::function<QChar()> CanoeSlalomScoreboardChar;
    // The custom scoreboard: whether its port is open or UDP is on, the
    // competitor and time it shows, and its clear output.
    std::function<bool()> CustomScoreboardActive;
    std::function<void(int32_t slot, int32_t timeMs)> CustomScoreboardTime;
    std::function<void()> CustomScoreboardClear;
  } hooks;

  int32_t BoardType() const;
  int32_t NumberOfBoards() const;

  void ResultToScoreboard(int32_t Board, const QString& Bib, int32_t Rank, int32_t TimeMs, int32_t Course, bool Flag);
  void ScoreboardCountFrom(int32_t Board, const QString& Bib, int32_t StartMs);
  void ClearScoreboardCount(int32_t Board);
  void SBDataSpeedNumForDragRacing(int32_t Board, int32_t N);
  void CheckScoreboard();
  void ClearScoreboards();
  void ClearScoreboard(int32_t Board);
  void ResetScoreboardDisplays();
  void ShowRunningTime(int32_t Board);
  void SendToScoreboard(const QString& Text);
  void CountFrom(int32_t ElapsedMs);
  void SendSouthernCrossBib(int32_t Board, const QString& Bib);

  // Microgate encoders that send or keep the reset flags.
  QString MicrotabMessage(const QString& text);
  void MicrotabReset();
  QString Display2Message(QChar letter, const QString& text);
  void MicrogateReset2(QChar letter);

  // The operator's free texts (the hub's buttons after their dialogs).
  void SendMicrotabOperatorMessage(const QString& answer);
  void SendMicrographOperatorText(const std::array<QString, 5>& lines);  // [1..4]

  // The test pattern, one step at a time: the hub's timer calls TestStep
  // and waits DelayMs before the next. Step numbers count from 0.
  void StartTest();
  SBTestStep TestStep(int32_t step);
  void StopTest();
  // Board labels the test panel shows (two for the two-board types and 11).
  int32_t TestLabelCount() const;

  // The result message of the board type, as queued (some types send at once).
  QString BuildResultMessage(int32_t Board, const QString& Bib, int32_t Rank, int32_t TimeMs, int32_t Course,
                             bool Flag);

 private:
  void showRunning(int32_t board, int32_t elapsed);
  void kestruneUpdate(int32_t board);
  void startClock(int32_t board);
  bool secondsModeForResults() const;
  QString courseCode(int32_t course) const;
  QString microgateWidth() const;
  QString microgatePause() const;
  void setResetFlag(QChar letter, bool value);
  bool resetFlag(QChar letter) const;
};

extern TScoreboard Scoreboard;
