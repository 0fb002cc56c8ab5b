#pragma once
// The serial timer line parsers. A timer sends one text line per impulse;
// the characters arrive one by one (from a serial port, the PTB library, a
// socket or a test), are collected in a buffer of at most 50 characters,
// and once a line is complete the input (or the bib of a net time) and the
// time of day are read from fixed positions that depend on the timer type.
//
// Positions count from 1. Formats that count from the end of the line read
// L-n, L being the buffer's length. Every read goes through one checked
// helper: a position outside the buffer raises ELinePositionError, which the
// parser catches and logs; the line then gives no impulse and the buffer
// keeps its text, so the 50-character limit drops the faulty text later.

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

inline constexpr int kTimerInStringMax = 50;

// A position of a timer line that lies outside the received text.
class ELinePositionError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// One impulse read from a line. For a net time, Input is the channel code
// (1000 + bib) and NetTime is set; TimeMs is then the net time, -1 a DNF.
struct ParsedImpulse {
  bool NetTime = false;
  int32_t Input = 0;
  int32_t TimeMs = 0;
  QString Bib;
  int64_t MicroTime = 0;
};

struct TimerParseOptions {
  int TimerType = 0;                    // row of SerialTimerTypes
  bool RaceTime2CaptureStarts = false;  // bibs from RaceTime2 lines
  bool DualDragShowing = false;         // REI stamps get a 0..98 us jitter
  // Diagnostics capture: null when capture is off.
  std::function<void(const QString&)> Diagnostics;
  // 0..98 for the REI jitter; null uses the program's random generator.
  std::function<int()> Jitter;
};

// One received character. Characters above code 150 are dropped (a wrong
// baud rate gives such bytes; they must never break a line). Returns true
// when the character completed a line that gives an impulse; the buffer is
// then emptied, as it is for lines the format rejects ("clear").
bool ParseTimerChar(QString& timerInString, QChar ch, const TimerParseOptions& options, ParsedImpulse& out);

// One whole line of a LAN timer (its line feed, and a CR before it, taken
// off), by LAN timer type: 1 CP 540/545, 2 its net times, 3 RTPro/REIPro.
// True when the line gives an impulse; a line outside its format gives
// none, and one too short for its positions is logged.
bool ParseLANTimerLine(const QString& line, int lanType, const TimerParseOptions& options, ParsedImpulse& out);

// Text with every character outside the plain printable set written as
// "{" + its code + "}", for the diagnostics lines.
QString EscapeControlChars(const QString& text);

// The display form of a received character for the raw-data view: plain
// characters show as themselves, a CR as a line break, 255 as nothing and
// anything else as "(" + code + ")".
QString RawDisplayForm(QChar ch);
