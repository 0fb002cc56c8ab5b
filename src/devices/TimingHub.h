#pragma once
// The logic of the timing hub, headless: everything a timer impulse goes
// through between the timer line and the timing screen. The hub window
// (TTimingTestForm) holds the ports and controls and calls this; the timing
// screens call TimeAvailable, SetTimeAction, TimeQueueClear and TimerSet on
// the one instance TimingHub (or through the window, which forwards).
//
// The road of an impulse: ReceiveTimerData / ProcessTimerChar (a timer
// line, character by character) -> AddTimeImpulse (speed traps, then the
// showing screen's channel filter and the per-channel lockout) -> the time
// queue, which the showing screen polls with TimeAvailable. With no screen
// showing, or with a net-times timer, the impulse becomes a row of the times
// grid instead, and net times are read from there.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "devices/HubGrid.h"
#include "core/TimingData.h"

// One queued impulse.
struct TimeQueueType {
  int32_t Channel = 0;  // channel code of the screen that was showing
  int32_t TTime = 0;    // the timer's time of day, ms
  int32_t STime = 0;    // the PC's time of day when it was queued, ms
  QString Bib;          // from the timer line; empty when the timer sends none
  int64_t MicroTime = 0;
};

inline constexpr int kTimeQueueSize = 400;
// A receive event takes at most this many characters.
inline constexpr int kMaxCharsPerReceive = 10000;
// Nominal output buffer of a serial port: a device write must fit into what
// is left of it, or it is dropped.
inline constexpr int64_t kSerialOutputBufferSize = 4096;

// Columns of the times grid and of the speed grid.
enum TimesGridColumn { tgSeq = 0, tgInput = 1, tgFromTimer = 2, tgAction = 3, tgSystemTime = 4, tgBib = 5 };

class TTimingHub {
 public:
  TTimingHub();

  // ---- state (the hub's working copy of the timing settings first)
  TimingDataType TimingData;
  QString TimerInString;               // receive buffer, at most 50 characters
  QString RawDataText;                 // everything received, in display form
  std::array<int32_t, 7> LastTimeReceived{};  // [1..6] lockouts of the grid path
  int32_t TimeSequence = 0;            // number of the last times-grid row
  HubGrid TimesGrid;
  HubGrid SpeedGrid;
  bool PTBOpen = false;
  int32_t PTBHandle = 0;
  // "Common Start (either start triggers both)" of the hub window, for the dual screens.
  bool CommonStart = false;

  std::array<TimeQueueType, kTimeQueueSize + 1> TimeQueue;  // [1..400], circular
  int32_t TimeQueueIn = 1;
  int32_t TimeQueueOut = 1;
  std::array<int32_t, 9> LastQueueTime{};  // [1..8], 0 = none

  // ---- what the hub needs of the rest of the program. Unset hooks mean
  // "nothing there": no screen handlers, no port.
  struct Hooks {
    // Single-course screen, while it shows.
    std::function<void(int32_t, int32_t)> SpeedTrapStartReceived;
    std::function<void(int32_t, int32_t)> SpeedTrapEndReceived;
    // Dual drag screen, while it shows (trap number, microsecond stamp).
    std::function<void(int64_t, int64_t)> LeftSpeedTrapStartReceived;
    std::function<void(int64_t, int64_t)> LeftSpeedTrapEndReceived;
    std::function<void(int64_t, int64_t)> RightSpeedTrapStartReceived;
    std::function<void(int64_t, int64_t)> RightSpeedTrapEndReceived;
    // The timer's serial port: bytes it can take now (0 when closed), and a write.
    std::function<int64_t()> TimerFreeWriteBuffer;
    std::function<void(const QByteArray&)> TimerWrite;
    // The LAN timer's connection.
    std::function<bool()> LANTimerConnected;
    std::function<void(const QByteArray&)> LANTimerWrite;
    // The raw-data view: text received since the last call, in display form.
    std::function<void(const QString&)> RawData;
    // The diagnostics capture; called only while capture is on.
    std::function<void(const QString&)> AddToDiagnostics;
    // 0..98 for the REI stamps while the dual drag screen shows; null: random.
    std::function<int()> Jitter;
  } hooks;

  // Start-up: lockouts of the grid path, sequence and both grids reset.
  void InitializeGrids();

  // ---- impulse intake and the time queue
  void AddTimeImpulse(int32_t SingleChannel, int32_t DualChannel, int32_t RawInput, int32_t TimeMs,
                      const QString& Bib, int64_t MicroTime);
  bool TimeAvailable(int32_t RaceType, int32_t& TSequence, int32_t& Channel, int32_t& TTime, int32_t& STime,
                     QString& Bib, int64_t& MicroTime);
  void SetTimeAction(int32_t TimeSequence, const QString& s);
  void TimeQueueClear();
  bool TimerSet() const;
  bool IsNetTimesOnlyTimer() const;
  void TimeQueueAdd(int32_t Channel, int32_t TimeMs, const QString& Bib, int64_t MicroTime);
  bool TimeQueueNotEmpty() const;
  void TimeQueueGet(int32_t& Channel, int32_t& TTime, int32_t& STime, QString& Bib, int64_t& MicroTime);
  // Impulses waiting in the queue.
  int TimeQueueCount() const;

  // ---- timer lines
  // One receive event of the timer's port: takes at most 10000 characters;
  // a 10001st is dropped and logged. Returns how many bytes were taken (the
  // caller gives the rest to the next event).
  int ReceiveTimerData(const QByteArray& data);
  void ProcessTimerChar(QChar Ch);
  // The timer's port opened or closed, or its type or connection changed:
  // half a line left by a pulled cable or another timer must not spoil the
  // first line that follows.
  void ClearTimerInString();
  // The PTB 605 ver 13's messages, read on each 100 ms tick.
  void PollPTBMessages();

  // ---- LAN, USB and library timers
  // One line of the LAN timer (its line feed and a CR before it taken off),
  // parsed by LANTimerIndex. Shown in the raw data first.
  void ParseLANTimerLine(const QString& Line);
  // Bytes from the LAN timer's connection: complete lines are parsed, the
  // rest waits in LANLineBuffer for the next bytes.
  void ReceiveLANTimerData(const QByteArray& data);
  // The connection those bytes came over has ended and its last bytes are
  // in: a line it cut off is dropped (one line of the error log), so that
  // it never joins the first line of the next connection.
  void EndLANTimerConnection();
  QByteArray LANLineBuffer;
  // One line from the USB Timy (the USB form hands on every line that does
  // not begin "TIMY").
  void USBTimyTimeReceived(const QString& s);
  // Summit SRT1000: the next record of the library. False when none came;
  // DeviceNum is 0 when the record's time text did not read as a time.
  bool CheckKeyPads(int32_t& DeviceNum, int32_t& InputNum, int32_t& Time);
  // Every 100 ms with timer type 19: one record into the queue.
  void PollSummitTimers();

  // ---- device commands of the option forms
  // Clears the timer's memory: through the PTB library when it is open,
  // else a "C" on the timer's serial port.
  void ClearTimerMemory();
  // Sets the timer's clock to hour:minute of today, taken at the next input:
  // through the PTB library when it is open, else "BDMY" + dd.mm.yy + " " +
  // hh + "h" + mm + CR on the timer's serial port. False when nothing went.
  bool SendTimerClock(const QDate& today, int32_t hour, int32_t minute);
  static QByteArray TimerClockText(const QDate& today, int32_t hour, int32_t minute);
  // The ALGE S4's code to leave the current baud rate ("4800" or "2400"):
  // 138 from 4800, else 137, then a CR. False when nothing went.
  bool SwitchS4Baud(const QString& currentBaud);
  // Summit timers: the text (at most 200 characters) in a zeroed buffer.
  static void SyncTimers(int32_t Method, const QString& Time);

  // ---- speed traps and timer printers
  void CheckTimeForSpeedTrap(int32_t Channel, int32_t TTime, int64_t MicroT);
  bool IsAPrintingTimer() const;
  bool TIMY() const;
  bool REI2() const;
  bool CP540() const;
  void SendToPrinter(const QString& s);
  static QString CP540Checksum(const QString& text);

  // Bytes for the timer's serial port (a screen's XON): written when they fit
  // into the port's free output buffer, dropped otherwise.
  bool WriteToTimerPort(const QByteArray& bytes);

  // "Timer: Serial, " + type name + CR and the like, for the error-log upload.
  QString TimerDescription() const;

 private:
  void appendRaw(const QString& text);
  void addGridRow(int32_t SingleChannel, int32_t DualChannel, int32_t TimeMs, const QString& Bib);
  void addSpeedGridRow(int32_t Channel, int32_t TTime, const QString& text);
  bool writeIfFits(const QByteArray& bytes, int64_t needed);
};

extern TTimingHub TimingHub;
